// The wave device over Qt Multimedia's default output, with a silent clock where none exists.
#include "platform/WaveDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "platform/WaveStream.h"

namespace zs {
namespace {
bool g_forceSilent = false;

// Milliseconds between hand-overs of sound to the output; its buffer holds several of them.
constexpr int kFeedInterval = 20;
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
// opened means no server is there to answer. Kept outputs belong to no window, so that one
// closed while it plays leaves its output here.
class SinkKeeper {
  public:
    static SinkKeeper& Get() {
        if (!keeper_) {
            keeper_ = new SinkKeeper;
            qAddPostRoutine(&SinkKeeper::AtExit);
        }
        return *keeper_;
    }

    // Takes an output after its stop().
    void Keep(QAudioSink* sink) {
        kept_.push_back(sink);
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
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (!device.isNull()) {
            auto* probe = new QAudioSink(device, device.preferredFormat());
            probe->start();
            probe->stop();
            // An output that never played has asked for nothing: it may go with the others.
            kept_.push_back(probe);
        }
        Release();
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
    // in the middle of a command.
    void Release() {
        doomed_.insert(doomed_.end(), kept_.begin(), kept_.end());
        kept_.clear();
        if (!doomed_.empty()) reap_.start();
    }

    void Reap() {
        for (QAudioSink* sink : std::exchange(doomed_, {})) delete sink;
    }

    // At the end of the program, no output is left behind.
    static void AtExit() {
        SinkKeeper* keeper = std::exchange(keeper_, nullptr);
        keeper->settle_.stop();
        keeper->reap_.stop();
        keeper->Settle();
        const std::vector<QAudioSink*> doomed = std::exchange(keeper->doomed_, {});
        delete keeper;
        for (QAudioSink* sink : doomed) delete sink;
    }

    static inline SinkKeeper* keeper_ = nullptr;
    std::vector<QAudioSink*> kept_;
    std::vector<QAudioSink*> doomed_;
    QTimer settle_;
    QTimer reap_;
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
// therefore more than the server holds, whatever the sink (with the defaults the output asks
// for, 145 ms queued and up to 105 ms in the sink, against 340 ms of silence); the margin is for
// a sound card that holds a period more. The silence also fills what the output waits for before it
// starts to play, for a file shorter than that.
qint64 TrailingSilenceBytes(const QAudioFormat& format, qint64 bufferBytes) {
    const qint64 frameBytes = format.bytesPerFrame();
    if (frameBytes <= 0) return 0;
    const qint64 margin = format.sampleRate() * kSilenceMarginMs / 1000 * frameBytes;
    const qint64 bytes = 2 * std::max<qint64>(bufferBytes, 0) + margin;
    return bytes - bytes % frameBytes;
}
}  // namespace

int OutputSampleRate(int fileRate, int preferredRate, int highestRate) {
    if (fileRate >= kLowestOutputRate && fileRate <= highestRate) return fileRate;
    return preferredRate;
}

WaveDevice::WaveDevice(QObject* parent) : QObject(parent) {
    tick_.setInterval(kStatusInterval);
    connect(&tick_, &QTimer::timeout, this, &WaveDevice::Tick);
    feed_.setInterval(kFeedInterval);
    connect(&feed_, &QTimer::timeout, this, [this] {
        Feed();
        if (allHanded_) Tick();
    });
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
    if (silent_ || !sink_) {
        const qint64 at = startMs_ + clock_.elapsed();
        return static_cast<int>(std::min<qint64>(at, INT_MAX));
    }
    // An output that has stopped (its sound server gone) reports nothing any more: the play
    // stands where the output last said it was.
    if (sink_->state() != QAudio::StoppedState) {
        const qint64 at = startMs_ + sink_->processedUSecs() / 1000;
        lastPlayedMs_ = std::max(lastPlayedMs_, static_cast<int>(std::min<qint64>(at, length_)));
    }
    return lastPlayedMs_;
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
    lastPlayedMs_ = fromMs;
    clock_.start();
    silent_ = true;
    // A forced silent clock leaves the sound system untouched.
    const QAudioDevice device =
        g_forceSilent ? QAudioDevice() : QMediaDevices::defaultAudioOutput();
    if (!device.isNull() && fromMs < length_) {
        const QAudioFormat format = OutputFormat(device, info_);
        const int64_t startFrame = static_cast<int64_t>(fromMs) * info_.sampleRate / 1000;
        stream_ = new WaveStream(FileName, info_, format, startFrame, this);
        sink_ = new QAudioSink(device, format);
        // The player writes the sound to the output itself, so it knows when all of it and the
        // silence after it have been given.
        sinkInput_ = sink_->start();
        if (sinkInput_) SinkKeeper::Get().Opened();
        silenceLeft_ = -1;
        allHanded_ = false;
        if (sinkInput_ && sink_->error() == QAudio::NoError) {
            silent_ = false;
            connect(sink_, &QAudioSink::stateChanged, this, [this, serial = playSerial_] {
                if (serial == playSerial_) Tick();
            });
            Feed();
            feed_.start();
        } else {
            SwitchToSilentClock();
        }
    }
    tick_.start();
}

// Hands the output as much of the file as it has room for, then the trailing silence, while the
// position stays at the end of the file. Once the last of the silence has been handed over, the
// server holds nothing of the file any more: its last frame has been heard and the play has
// ended.
void WaveDevice::Feed() {
    if (silent_ || !sink_ || !sinkInput_ || allHanded_) return;
    if (sink_->state() == QAudio::StoppedState) return;
    const QAudioFormat format = sink_->format();
    const int frameBytes = format.bytesPerFrame();
    if (frameBytes <= 0) return;
    qint64 room = sink_->bytesFree();
    room -= room % frameBytes;
    while (room > 0 && !stream_->atEnd()) {
        const QByteArray sound = stream_->read(room);
        if (sound.isEmpty()) break;
        const qint64 put = sinkInput_->write(sound);
        if (put <= 0) return;
        room -= put;
    }
    if (!stream_->atEnd()) return;
    if (silenceLeft_ < 0) silenceLeft_ = TrailingSilenceBytes(format, sink_->bufferSize());
    const qint64 silence = std::min(room, silenceLeft_);
    if (silence > 0) {
        const char zero = format.sampleFormat() == QAudioFormat::UInt8 ? '\x80' : '\0';
        const qint64 put = sinkInput_->write(QByteArray(silence, zero));
        if (put <= 0) return;
        silenceLeft_ -= put;
    }
    if (silenceLeft_ > 0) return;
    allHanded_ = true;
    feed_.stop();
}

void WaveDevice::ReleaseOutput() {
    feed_.stop();
    sinkInput_ = nullptr;
    allHanded_ = false;
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
        SinkKeeper::Get().Keep(std::exchange(sink_, nullptr));
    }
    if (stream_) {
        stream_->deleteLater();
        stream_ = nullptr;
    }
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
// it (see Feed), however late it says so itself.
bool WaveDevice::OutputFinished() const {
    if (silent_ || !sink_) return OutputPosition() >= length_;
    return allHanded_;
}

void WaveDevice::Tick() {
    if (mode_ != kModePlaying) return;
    if (!silent_ && sink_ && sink_->state() == QAudio::StoppedState &&
        sink_->error() != QAudio::NoError)
        SwitchToSilentClock();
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
