// Plays through the sound server with PulseAudio's client library on its own threaded main loop
// (PipeWire's server speaks the same protocol). One connection serves every play; a connection
// the server dropped is made anew at the next play, so sound comes back whenever the server does.
#include "platform/sound/SoundOutput.h"

#include <pulse/pulseaudio.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/sound/WaveStream.h"

namespace zs {
namespace {
// Microseconds of sound the server is asked to hold ahead of what is heard: it carries the sound
// over a machine so busy that the client's thread waits half a second to be run.
constexpr pa_usec_t kBufferUs = 1000 * PA_USEC_PER_MSEC;
// A play the server has not taken by then (it hangs, or answers too slowly to be of use) is
// lost and goes on silently.
constexpr pa_usec_t kStartTimeoutUs = 3000 * PA_USEC_PER_MSEC;

class PulsePlay;

// The program's one connection to the sound server and the main loop that runs every play's
// callbacks. Everything here runs on the loop's thread or under its lock.
class ServerLink {
  public:
    // Made at the first play; null once the program is ending or when no loop can run.
    static ServerLink* Get() {
        if (!link_ && !ended_) {
            auto* link = new ServerLink;
            if (!link->loop_ || pa_threaded_mainloop_start(link->loop_) < 0) {
                if (link->loop_) pa_threaded_mainloop_free(link->loop_);
                delete link;
                ended_ = true;  // no thread can run here: every play goes silent
                return nullptr;
            }
            link_ = link;
            qAddPostRoutine(&ServerLink::AtExit);
        }
        return link_;
    }
    static ServerLink* Running() { return link_; }

    pa_threaded_mainloop* Loop() const { return loop_; }
    pa_mainloop_api* Api() const { return pa_threaded_mainloop_get_api(loop_); }

    // Takes a new play: it starts at once on a ready connection, else when the connection is.
    void Want(const std::shared_ptr<PulsePlay>& play);
    // The play has let go of its stream: the link lets go of the play, out of any callback.
    void Forget(PulsePlay* play);

  private:
    ServerLink() : loop_(pa_threaded_mainloop_new()) {
        if (loop_) pa_threaded_mainloop_set_name(loop_, "sound output");
    }

    void Connect();
    void DropContext();
    static void OnContextState(pa_context* context, void* self);
    static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void OnReap(pa_mainloop_api*, void* play);

    // At the end of the program: the loop's thread is stopped, which waits for nothing the
    // server does, then whatever is left is let go without a word to the server.
    static void AtExit();

    static inline ServerLink* link_ = nullptr;
    static inline bool ended_ = false;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;                             // connected, and the server's own rate known
    int serverRate_ = 0;                             // the rate of the server's default sink
    std::vector<std::shared_ptr<PulsePlay>> plays_;  // every play not yet let go
};

// A play: its stream on the server, the file it is fed from and what has been heard of it.
class PulsePlay final : public SoundOutput {
  public:
    PulsePlay(ServerLink* link, const QString& path, const WavInfo& info, int fromMs)
        : link_(link), path_(path), info_(info), startMs_(fromMs) {}

    int HeardMs() override {
        Locked lock;
        if (lock) Update();
        return startMs_ + static_cast<int>(heardUs_ / PA_USEC_PER_MSEC);
    }

    bool Ended() override {
        Locked lock;
        if (lock) Update();
        return fileEndUs_ != PA_USEC_INVALID && heardUs_ >= fileEndUs_;
    }

    bool Lost() override { return lost_.load(); }

    void Release(bool cut) override {
        Locked lock;
        // Uncut, a play goes on until its last frame has been heard (Feed).
        if (lock && (cut || !stream_)) Finish();
    }

    // On the loop: the connection is ready; the play's stream is made and connected.
    void Connect(pa_context* context, int serverRate) {
        if (finished_ || stream_) return;
        rate_ = OutputSampleRate(info_.sampleRate, serverRate, static_cast<int>(PA_RATE_MAX));
        channels_ = std::min(info_.channels, static_cast<int>(PA_CHANNELS_MAX));
        const pa_sample_spec format = {PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(rate_),
                                       static_cast<uint8_t>(channels_)};
        pa_channel_map map;
        pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_WAVEEX);
        const int64_t startFrame = static_cast<int64_t>(startMs_) * info_.sampleRate / 1000;
        source_ = std::make_unique<WaveStream>(path_, info_, rate_, channels_, startFrame);
        stream_ =
            pa_stream_new(context, QFileInfo(path_).fileName().toUtf8().constData(), &format, &map);
        if (!stream_) return Fail();
        pa_stream_set_state_callback(stream_, &PulsePlay::OnState, this);
        pa_stream_set_write_callback(stream_, &PulsePlay::OnWrite, this);
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kBufferUs, &format));
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        // The buffer stays in the server's stream, which drops it at a stop; the server tells the
        // time of what is heard between its reports without a round trip.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
            Fail();
    }

    // On the loop: the play is waited for from now on (see kStartTimeoutUs).
    void StartClock(pa_mainloop_api* api) {
        timeval at;
        pa_timeval_add(pa_gettimeofday(&at), kStartTimeoutUs);
        timeout_ = api->time_new(api, &at, &PulsePlay::OnTimeout, this);
    }

    // On the loop: nothing more of the play will be heard.
    void Fail() {
        if (finished_) return;
        lost_.store(true);
        Finish();
    }

    // Lets go of the stream at once, what the server holds of it included, and of the play out
    // of any callback (ServerLink::Forget). Safe to call more than once.
    void Finish() {
        if (finished_) return;
        Silence();
        link_->Forget(this);
    }

    // No callback reaches the play any more, and the server drops its stream.
    void Silence() {
        finished_ = true;
        if (timeout_) {
            link_->Api()->time_free(timeout_);
            timeout_ = nullptr;
        }
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
        }
    }

    // Out of every callback: the stream and the file go.
    void Reap() {
        if (stream_) pa_stream_unref(std::exchange(stream_, nullptr));
        source_.reset();
    }

  private:
    // The loop's lock, unless the program is ending and the loop is gone.
    class Locked {
      public:
        Locked() : link_(ServerLink::Running()) {
            if (link_) pa_threaded_mainloop_lock(link_->Loop());
        }
        ~Locked() {
            if (link_) pa_threaded_mainloop_unlock(link_->Loop());
        }
        explicit operator bool() const { return link_ != nullptr; }

      private:
        ServerLink* link_;
    };

    // What has been heard: the server's time of the stream, never beyond what it was given, and
    // never going back.
    void Update() {
        if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) return;
        pa_usec_t at = 0;
        if (pa_stream_get_time(stream_, &at) < 0) return;
        at = std::min(at, WrittenUs());
        if (fileEndUs_ != PA_USEC_INVALID) at = std::min(at, fileEndUs_);
        heardUs_ = std::max(heardUs_, at);
    }

    pa_usec_t WrittenUs() const { return writtenFrames_ * PA_USEC_PER_SEC / rate_; }

    static void OnState(pa_stream* stream, void* self) {
        auto* play = static_cast<PulsePlay*>(self);
        switch (pa_stream_get_state(stream)) {
            case PA_STREAM_READY:
                if (play->timeout_) {
                    play->link_->Api()->time_free(play->timeout_);
                    play->timeout_ = nullptr;
                }
                break;
            case PA_STREAM_FAILED:
                play->Fail();
                break;
            case PA_STREAM_TERMINATED:
                play->Finish();
                break;
            default:
                break;
        }
    }

    static void OnWrite(pa_stream*, size_t bytes, void* self) {
        static_cast<PulsePlay*>(self)->Feed(bytes);
    }

    // Hands the server the file's frames, then silence for as long as the server asks for more
    // until the file's last frame has been heard: the stream is let go then, and what the server
    // drops of it is silence only, however much its sink holds. The silence also fills what the
    // server waits for before it starts a stream, for a file shorter than that.
    void Feed(size_t bytes) {
        const size_t frameBytes = sizeof(float) * channels_;
        while (bytes >= frameBytes) {
            void* data = nullptr;
            size_t room = bytes;
            if (pa_stream_begin_write(stream_, &data, &room) < 0 || !data) return Fail();
            const int64_t frames = static_cast<int64_t>(std::min(room, bytes) / frameBytes);
            if (frames <= 0) {
                pa_stream_cancel_write(stream_);
                return;
            }
            auto* out = static_cast<float*>(data);
            const int64_t filled = source_->Read(out, frames);
            if (source_->Exhausted() && fileEndUs_ == PA_USEC_INVALID)
                fileEndUs_ = (writtenFrames_ + filled) * PA_USEC_PER_SEC / rate_;
            std::fill(out + filled * channels_, out + frames * channels_, 0.0f);
            if (pa_stream_write(stream_, data, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) <
                0)
                return Fail();
            writtenFrames_ += frames;
            bytes -= frames * frameBytes;
        }
        Update();
        if (fileEndUs_ != PA_USEC_INVALID && heardUs_ >= fileEndUs_) Finish();
    }

    static void OnTimeout(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
        auto* play = static_cast<PulsePlay*>(self);
        api->time_free(event);
        play->timeout_ = nullptr;
        play->Fail();
    }

    ServerLink* const link_;
    const QString path_;
    const WavInfo info_;
    const int startMs_;
    int rate_ = 0;
    int channels_ = 0;
    std::unique_ptr<WaveStream> source_;
    pa_stream* stream_ = nullptr;
    pa_time_event* timeout_ = nullptr;
    int64_t writtenFrames_ = 0;              // given to the server, the silence included
    pa_usec_t fileEndUs_ = PA_USEC_INVALID;  // the stream's time of the file's end, once known
    pa_usec_t heardUs_ = 0;
    bool finished_ = false;
    std::atomic<bool> lost_ = false;
};

void ServerLink::Want(const std::shared_ptr<PulsePlay>& play) {
    plays_.push_back(play);
    play->StartClock(Api());
    if (context_) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (!PA_CONTEXT_IS_GOOD(state)) DropContext();
    }
    if (!context_) {
        Connect();
    } else if (ready_) {
        play->Connect(context_, serverRate_);
    }
}

// A new connection; the plays waiting start once it is ready and the server's rate known.
void ServerLink::Connect() {
    ready_ = false;
    context_ = pa_context_new(Api(), "ZolvaneStudio");
    if (!context_) {
        for (const auto& play : std::vector(plays_)) play->Fail();
        return;
    }
    pa_context_set_state_callback(context_, &ServerLink::OnContextState, this);
    // Never starts a server of its own: where none runs, plays go on the silent clock.
    // A refusal is told through the state callback; one that is not is treated alike.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 &&
        PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        for (const auto& play : std::vector(plays_)) play->Fail();
    }
}

void ServerLink::DropContext() {
    if (!context_) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(std::exchange(context_, nullptr));
    ready_ = false;
}

void ServerLink::OnContextState(pa_context* context, void* self) {
    auto* link = static_cast<ServerLink*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        pa_operation* info = pa_context_get_server_info(context, &ServerLink::OnServerInfo, link);
        if (info) pa_operation_unref(info);
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        // The server refused the connection or went away: the plays waiting for it are lost
        // (those with a stream are told so by their stream). The next play connects anew.
        link->ready_ = false;
        for (const auto& play : std::vector(link->plays_)) play->Fail();
    }
}

void ServerLink::OnServerInfo(pa_context* context, const pa_server_info* info, void* self) {
    auto* link = static_cast<ServerLink*>(self);
    if (!info || context != link->context_) return;
    link->serverRate_ = static_cast<int>(info->sample_spec.rate);
    link->ready_ = true;
    for (const auto& play : std::vector(link->plays_)) play->Connect(context, link->serverRate_);
}

void ServerLink::Forget(PulsePlay* play) {
    pa_mainloop_api_once(Api(), &ServerLink::OnReap, play);
}

void ServerLink::OnReap(pa_mainloop_api*, void* done) {
    ServerLink* link = link_;
    if (!link) return;
    auto* play = static_cast<PulsePlay*>(done);
    play->Reap();
    // The last hold on the play may be this one.
    const auto it = std::find_if(link->plays_.begin(), link->plays_.end(),
                                 [play](const auto& p) { return p.get() == play; });
    if (it != link->plays_.end()) link->plays_.erase(it);
}

void ServerLink::AtExit() {
    ServerLink* link = std::exchange(link_, nullptr);
    ended_ = true;
    if (!link) return;
    pa_threaded_mainloop_stop(link->loop_);
    for (const auto& play : link->plays_) {
        play->Silence();
        play->Reap();
    }
    link->plays_.clear();
    link->DropContext();
    pa_threaded_mainloop_free(link->loop_);
    delete link;
}
}  // namespace

std::shared_ptr<SoundOutput> SoundOutput::Start(const QString& path, const WavInfo& info,
                                                int fromMs) {
    ServerLink* link = ServerLink::Get();
    if (!link) return nullptr;
    auto play = std::make_shared<PulsePlay>(link, path, info, fromMs);
    pa_threaded_mainloop_lock(link->Loop());
    link->Want(play);
    pa_threaded_mainloop_unlock(link->Loop());
    return play;
}

int OutputSampleRate(int fileRate, int preferredRate, int highestRate) {
    if (fileRate >= kLowestOutputRate && fileRate <= highestRate) return fileRate;
    return preferredRate;
}

}  // namespace zs
