// The wave device over Qt Multimedia's default output, fed on a thread of its own, with a silent
// clock where no output exists.
#include "platform/sound/WaveDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sound/WaveStream.h"

namespace zs {
namespace {
bool g_forceSilent = false;

// Milliseconds between hand-overs of sound to the output; its buffer holds many of them.
constexpr int kFeedInterval = 10;
// Milliseconds of sound the output is asked to hold ahead of what is heard: the sound server
// splits them between its stream and the sound card's buffer. They carry the sound over a
// machine so busy that the sound thread, or the sound system's own threads, wait half a second.
constexpr qint64 kOutputBufferMs = 1000;
// Milliseconds of silence after each file beyond twice the output's buffer (see
// TrailingSilenceBytes), for a sound card that holds a little more than the server asked of it.
constexpr qint64 kSilenceMarginMs = 50;
// Milliseconds a stopped output waits for the next play to open an output before the keeper
// opens one itself.
constexpr int kSettleDelayMs = 200;

// Stopped outputs, kept until the sound server can no longer call into them.
// This rests on how Qt 6.4's PulseAudio output behaves (to be checked again on a Qt upgrade): it
// asks the server to drain its stream whenever the stream runs dry, and the server's answer
// reaches the output on the sound server's thread even after stop(): an output deleted before
// then is used after it was freed. The server answers a client in the order it was asked, and
// opening an output waits for the server's answer, so once any output has been opened after a
// stop, every answer for the stopped one has been handled. The keeper waits for the next play to
// open one; when none comes soon, it opens and closes one itself. An output that cannot be
// opened means no server is there to answer. Kept outputs belong to no play, so that one ended
// while it plays leaves its output here. The keeper lives on the sound thread, as the outputs do.
class SinkKeeper {
  public:
    static SinkKeeper& Get() {
        if (!keeper_) keeper_ = new SinkKeeper;
        return *keeper_;
    }

    // Takes an output of device after its stop().
    void Keep(QAudioSink* sink, const QAudioDevice& device) {
        kept_.push_back(sink);
        device_ = device;
        settle_.start();
    }

    // An output has just been opened: every output kept before may go.
    void Opened() {
        settle_.stop();
        Release();
    }

    // Opens and closes an output so that every kept output may go.
    void Settle() {
        if (kept_.empty()) return;
        if (!device_.isNull()) {
            auto* probe = new QAudioSink(device_, device_.preferredFormat());
            probe->start();
            probe->stop();
            // An output that never played has asked for nothing: it may go with the others.
            kept_.push_back(probe);
        }
        Release();
    }

    // At the end of the program, no output is left behind.
    static void Finish() {
        SinkKeeper* keeper = std::exchange(keeper_, nullptr);
        if (!keeper) return;
        keeper->settle_.stop();
        keeper->reap_.stop();
        keeper->Settle();
        const std::vector<QAudioSink*> doomed = std::exchange(keeper->doomed_, {});
        delete keeper;
        for (QAudioSink* sink : doomed) delete sink;
    }

  private:
    SinkKeeper() {
        settle_.setSingleShot(true);
        settle_.setInterval(kSettleDelayMs);
        QObject::connect(&settle_, &QTimer::timeout, [this] { Settle(); });
        reap_.setSingleShot(true);
        reap_.setInterval(0);
        QObject::connect(&reap_, &QTimer::timeout, [this] { Reap(); });
    }

    // Deleting an output runs pending events, so outputs are deleted from the event loop, not
    // in the middle of a hand-over.
    void Release() {
        doomed_.insert(doomed_.end(), kept_.begin(), kept_.end());
        kept_.clear();
        if (!doomed_.empty()) reap_.start();
    }

    void Reap() {
        for (QAudioSink* sink : std::exchange(doomed_, {})) delete sink;
    }

    static inline SinkKeeper* keeper_ = nullptr;
    std::vector<QAudioSink*> kept_;
    std::vector<QAudioSink*> doomed_;
    QAudioDevice device_;
    QTimer settle_;
    QTimer reap_;
};

// The thread on which every sound output is made, fed, stopped and let go, so that nothing the
// window's thread does can keep an output waiting for its sound. It runs from the first play to
// the end of the program, and does nothing that waits for another thread of the program.
class SoundThread {
  public:
    // The thread, started at the first call; none once the program is ending.
    static SoundThread* Get() {
        if (!instance_ && !ended_) instance_ = new SoundThread;
        return instance_;
    }
    static SoundThread* Running() { return instance_; }

    // Runs work on the thread, in the order given; Call waits until it has run.
    template <typename Work>
    void Post(Work work) {
        QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
    }
    template <typename Work>
    void Call(Work work) {
        QMetaObject::invokeMethod(&context_, std::move(work), Qt::BlockingQueuedConnection);
    }

  private:
    SoundThread() {
        thread_.setObjectName(QStringLiteral("sound output"));
        context_.moveToThread(&thread_);
        thread_.start();
        qAddPostRoutine(&SoundThread::AtExit);
    }

    static void AtExit() {
        ended_ = true;
        SoundThread* thread = std::exchange(instance_, nullptr);
        thread->Call([] { SinkKeeper::Finish(); });
        thread->thread_.quit();
        thread->thread_.wait();
        delete thread;
    }

    static inline SoundThread* instance_ = nullptr;
    static inline bool ended_ = false;
    QThread thread_;
    QObject context_;
};

// The file's own rate (within what the output is opened at) and channels when the output takes
// them, else the output's choice; the stream converts to whatever is chosen.
QAudioFormat OutputFormat(const QAudioDevice& device, const WavInfo& info) {
    const QAudioFormat preferred = device.preferredFormat();
    QAudioFormat format;
    format.setSampleRate(
        OutputSampleRate(info.sampleRate, preferred.sampleRate(), device.maximumSampleRate()));
    format.setChannelCount(info.channels);
    for (auto sample :
         {QAudioFormat::Float, QAudioFormat::Int16, QAudioFormat::Int32, QAudioFormat::UInt8}) {
        format.setSampleFormat(sample);
        if (device.isFormatSupported(format)) return format;
    }
    return preferred;
}

// The bytes of silence that follow a file's last frame, whole frames: more than the sound server
// can still hold once all of them have been handed over, so that what it drops when the output
// stops is silence only. This rests on Qt 6.4's PulseAudio output (to be checked again on a Qt
// upgrade): stop() disconnects the stream without letting it drain, and the server drops what
// the stream still queues and what the sink has mixed of it but not yet played. The stream
// queues at most the output's buffer (bufferSize(), the stream's target length), and the output
// asks the server to fit the sink's latency to that length (PA_STREAM_ADJUST_LATENCY), which
// keeps the target at least the sink's latency and two minimum requests. Twice the buffer is
// therefore more than the server holds, whatever the sink (with the buffer the output asks for,
// 520 ms queued and up to 480 ms in the sink, against 1090 ms of silence); the margin is for a
// sound card that holds a period more. The silence also fills what the output waits for before it
// starts to play, for a file shorter than that.
qint64 TrailingSilenceBytes(const QAudioFormat& format, qint64 bufferBytes) {
    const qint64 frameBytes = format.bytesPerFrame();
    if (frameBytes <= 0) return 0;
    const qint64 margin = format.sampleRate() * kSilenceMarginMs / 1000 * frameBytes;
    const qint64 bytes = 2 * std::max<qint64>(bufferBytes, 0) + margin;
    return bytes - bytes % frameBytes;
}
}  // namespace

// One play's sound output, made, fed and let go on the sound thread: it writes the file's frames
// to the output itself, then the trailing silence, so it knows when all of them have been
// given. What it reports is read from any thread.
class SoundOutput : public QObject {
    Q_OBJECT
  public:
    SoundOutput(const QString& path, const WavInfo& info, int fromMs, int lengthMs)
        : path_(path), info_(info), startMs_(fromMs), lengthMs_(lengthMs), playedMs_(fromMs) {
        feed_.setInterval(kFeedInterval);
        feed_.setTimerType(Qt::PreciseTimer);
        connect(&feed_, &QTimer::timeout, this, &SoundOutput::Feed);
    }
    ~SoundOutput() override { Release(); }

    // Opens an output of device and hands it the first of the sound; false when it cannot be
    // opened.
    bool Start(const QAudioDevice& device) {
        device_ = device;
        const QAudioFormat format = OutputFormat(device, info_);
        const int64_t startFrame = static_cast<int64_t>(startMs_) * info_.sampleRate / 1000;
        stream_ = std::make_unique<WaveStream>(path_, info_, format, startFrame);
        sink_ = new QAudioSink(device, format);
        sink_->setBufferSize(format.bytesForDuration(kOutputBufferMs * 1000));
        input_ = sink_->start();
        if (input_) SinkKeeper::Get().Opened();
        if (!input_ || sink_->error() != QAudio::NoError) {
            Release();
            return false;
        }
        // Out of the output's own call, which a failure is reported from.
        connect(sink_, &QAudioSink::stateChanged, this, &SoundOutput::Check, Qt::QueuedConnection);
        Feed();
        feed_.start();
        return true;
    }

    // Where the play stands, in milliseconds from the file's start: what the sound server has
    // taken of it (see UpdatePlayed).
    int PlayedMs() const { return playedMs_.load(); }
    // The file and the silence after it have all been handed over: its last frame has been heard.
    bool Ended() const { return ended_.load(); }
    // The output failed (its sound server went away): the play stands at PlayedMs.
    bool Lost() const { return lost_.load(); }

  signals:
    // Ended or Lost has become true.
    void Changed();

  private:
    // Hands the output as much of the file as it has room for, then the trailing silence. Once
    // the last of the silence has been handed over, the server holds nothing of the file any
    // more: its last frame has been heard and the play has ended.
    void Feed() {
        if (!sink_ || Check()) return;
        const QAudioFormat format = sink_->format();
        const int frameBytes = format.bytesPerFrame();
        if (frameBytes <= 0) return;
        qint64 room = sink_->bytesFree();
        room -= room % frameBytes;
        while (room > 0 && !stream_->atEnd()) {
            const QByteArray sound = stream_->read(room);
            if (sound.isEmpty()) break;
            const qint64 put = input_->write(sound);
            if (put <= 0) return;
            room -= put;
        }
        if (stream_->atEnd()) {
            if (silenceLeft_ < 0) silenceLeft_ = TrailingSilenceBytes(format, sink_->bufferSize());
            const qint64 silence = std::min(room, silenceLeft_);
            if (silence > 0) {
                const char zero = format.sampleFormat() == QAudioFormat::UInt8 ? '\x80' : '\0';
                const qint64 put = input_->write(QByteArray(silence, zero));
                if (put <= 0) return;
                silenceLeft_ -= put;
            }
        }
        UpdatePlayed();
        if (silenceLeft_ == 0) Finish(ended_);
    }

    // True once the output has failed.
    bool Check() {
        if (!sink_ || sink_->state() != QAudio::StoppedState || sink_->error() == QAudio::NoError)
            return false;
        Finish(lost_);
        return true;
    }

    // What the output was given, the silence after the file included, less what its stream
    // still holds: what the sound server has taken to play.
    void UpdatePlayed() {
        const qint64 held = std::max<qint64>(sink_->bufferSize() - sink_->bytesFree(), 0);
        const qint64 taken = sink_->processedUSecs() - sink_->format().durationForBytes(held);
        const qint64 at = startMs_ + std::max<qint64>(taken, 0) / 1000;
        playedMs_.store(
            std::max(playedMs_.load(), static_cast<int>(std::min<qint64>(at, lengthMs_))));
    }

    void Finish(std::atomic<bool>& outcome) {
        Release();
        outcome.store(true);
        emit Changed();
    }

    void Release() {
        feed_.stop();
        input_ = nullptr;
        if (sink_) {
            sink_->disconnect(this);
            sink_->stop();
            SinkKeeper::Get().Keep(std::exchange(sink_, nullptr), device_);
        }
        stream_.reset();
    }

    const QString path_;
    const WavInfo info_;
    const int startMs_;
    const int lengthMs_;
    QAudioDevice device_;
    std::unique_ptr<WaveStream> stream_;
    QAudioSink* sink_ = nullptr;
    QIODevice* input_ = nullptr;  // what the output takes the sound from
    qint64 silenceLeft_ = -1;     // bytes of the trailing silence still to hand, -1 before
    QTimer feed_;
    std::atomic<int> playedMs_;
    std::atomic<bool> ended_ = false;
    std::atomic<bool> lost_ = false;
};

int OutputSampleRate(int fileRate, int preferredRate, int highestRate) {
    if (fileRate >= kLowestOutputRate && fileRate <= highestRate) return fileRate;
    return preferredRate;
}

WaveDevice::WaveDevice(QObject* parent) : QObject(parent) {
    tick_.setInterval(kStatusInterval);
    connect(&tick_, &QTimer::timeout, this, &WaveDevice::Tick);
}

WaveDevice::~WaveDevice() {
    blockSignals(true);
    StopOutput();
}

void WaveDevice::ForceSilentOutput(bool on) {
    g_forceSilent = on;
}

int WaveDevice::Position() const {
    if (mode_ != kModePlaying) return position_;
    return std::clamp(OutputPosition(), 0, length_);
}

int WaveDevice::OutputPosition() const {
    if (output_) return output_->PlayedMs();
    const qint64 at = startMs_ + clock_.elapsed();
    return static_cast<int>(std::min<qint64>(at, INT_MAX));
}

void WaveDevice::SetFrom(int ms) {
    from_ = std::max(ms, 0);
}

bool WaveDevice::Command(const QString& command) {
    const int from = from_;
    from_ = -1;
    const QString c = command.trimmed().toLower();
    if (c == QLatin1String("open")) return Open();
    if (c == QLatin1String("play")) return Play(from);
    if (c == QLatin1String("stop")) {
        if (mode_ == kModeNotOpen) return false;
        Stop();
        return true;
    }
    if (c == QLatin1String("prev")) {
        if (mode_ == kModeNotOpen) return false;
        if (mode_ == kModePlaying) {
            StopOutput();
            return StartPlay(0);
        } else {
            position_ = 0;
        }
        return true;
    }
    if (c == QLatin1String("close")) {
        if (mode_ == kModeNotOpen) return false;
        Close();
        return true;
    }
    return false;
}

bool WaveDevice::Open() {
    if (mode_ != kModeNotOpen) Close();
    info_ = ReadWavInfo(FileName);
    position_ = 0;
    if (!info_.valid) {
        length_ = 0;
        return false;
    }
    length_ = static_cast<int>(std::min<int64_t>(info_.LengthMs(), INT_MAX));
    SetMode(kModeStopped);
    return true;
}

bool WaveDevice::Play(int from) {
    if (mode_ == kModeNotOpen) return false;
    if (mode_ == kModePlaying) {
        if (from < 0) return true;
        StopOutput();
    }
    if (!StartPlay(std::min(from >= 0 ? from : position_, length_))) return false;
    SetMode(kModePlaying);
    return true;
}

void WaveDevice::Stop() {
    if (mode_ != kModePlaying) return;
    position_ = Position();
    StopOutput();
    SetMode(kModeStopped);
}

void WaveDevice::Close() {
    const bool wasPlaying = mode_ == kModePlaying;
    StopOutput();
    info_ = WavInfo();
    length_ = 0;
    position_ = 0;
    SetMode(kModeNotOpen);
    if (wasPlaying) emit Done(kNotifyAborted);
}

// The file is read again at each play: one deleted or damaged since it was opened is said so,
// not played as silence.
bool WaveDevice::StartPlay(int fromMs) {
    const WavInfo now = ReadWavInfo(FileName);
    if (!now.valid) {
        Close();
        info_ = now;
        emit Unplayable();
        return false;
    }
    StartOutput(fromMs);
    return true;
}

void WaveDevice::StartOutput(int fromMs) {
    ++playSerial_;
    startMs_ = fromMs;
    clock_.start();
    silent_ = true;
    // A forced silent clock leaves the sound system untouched.
    const QAudioDevice device =
        g_forceSilent ? QAudioDevice() : QMediaDevices::defaultAudioOutput();
    SoundThread* thread = device.isNull() || fromMs >= length_ ? nullptr : SoundThread::Get();
    if (thread) {
        SoundOutput* output = nullptr;
        bool started = false;
        thread->Call([&, serial = playSerial_] {
            output = new SoundOutput(FileName, info_, fromMs, length_);
            connect(output, &SoundOutput::Changed, this, [this, serial] {
                if (serial == playSerial_) Tick();
            });
            started = output->Start(device);
        });
        output_ = output;
        if (started) {
            silent_ = false;
        } else {
            ReleaseOutput();
        }
    }
    tick_.start();
}

// The output goes back to the sound thread, which stops it at once and lets it go.
void WaveDevice::ReleaseOutput() {
    SoundOutput* output = std::exchange(output_, nullptr);
    if (!output) return;
    if (SoundThread* thread = SoundThread::Running()) thread->Post([output] { delete output; });
}

void WaveDevice::StopOutput() {
    ++playSerial_;
    tick_.stop();
    ReleaseOutput();
}

// The output failed: the play goes on silently from where it was.
void WaveDevice::SwitchToSilentClock() {
    const int at = std::clamp(OutputPosition(), 0, length_);
    ReleaseOutput();
    startMs_ = at;
    clock_.start();
    silent_ = true;
}

// The output has played the whole file once it has been given the file and the silence after
// it, however late it says so itself.
bool WaveDevice::OutputFinished() const {
    if (output_) return output_->Ended();
    return OutputPosition() >= length_;
}

void WaveDevice::Tick() {
    if (mode_ != kModePlaying) return;
    if (output_ && output_->Lost()) SwitchToSilentClock();
    if (!OutputFinished()) {
        emit StatusUpdate();
        return;
    }
    // The natural end: one last status at the end of the file, then the completion.
    StopOutput();
    position_ = length_;
    startMs_ = length_;
    clock_.start();
    silent_ = true;
    const unsigned endSerial = ++playSerial_;
    emit StatusUpdate();
    if (mode_ != kModePlaying || endSerial != playSerial_) return;
    SetMode(kModeStopped);
    emit Done(kNotifySuccessful);
}

void WaveDevice::SetMode(int mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    emit ModeChanged(mode);
}

void WaveDevice::PressButton(Button button) {
    if (!ButtonEnabled(button)) return;
    switch (button) {
        case Button::Prev:
            if (Command(QStringLiteral("Prev"))) emit PrevButton();
            break;
        case Button::Play:
            if (Command(QStringLiteral("Play"))) emit PlayButton();
            break;
        case Button::Stop:
            if (Command(QStringLiteral("Stop"))) emit StopButton();
            break;
    }
}

bool WaveDevice::ButtonEnabled(Button button) const {
    switch (button) {
        case Button::Prev:
            return mode_ != kModeNotOpen;
        case Button::Play:
            return mode_ == kModeStopped;
        case Button::Stop:
            return mode_ == kModePlaying;
    }
    return false;
}

}  // namespace zs

#include "WaveDevice.moc"
