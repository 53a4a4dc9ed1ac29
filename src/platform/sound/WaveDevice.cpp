// The wave device over the sound server's output, with a silent clock where no server takes the
// play.
#include "platform/sound/WaveDevice.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/sound/SoundOutput.h"

namespace zs {
namespace {
bool g_forceSilent = false;
}  // namespace

WaveDevice::WaveDevice(QObject* parent) : QObject(parent) {
    tick_.setSingleShot(true);
    tick_.setTimerType(Qt::PreciseTimer);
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
    if (output_) return output_->HeardMs();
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
    // A forced silent clock leaves the sound system untouched.
    if (!g_forceSilent && fromMs < length_) output_ = SoundOutput::Start(FileName, info_, fromMs);
    silent_ = !output_;
    ScheduleTick();
}

// What the output still holds of the play is dropped at once.
void WaveDevice::StopOutput() {
    ++playSerial_;
    tick_.stop();
    if (auto output = std::exchange(output_, nullptr)) output->Release(true);
}

// The output was lost: the play goes on silently from what was heard.
void WaveDevice::SwitchToSilentClock() {
    const int at = std::clamp(OutputPosition(), 0, length_);
    StopOutput();
    startMs_ = at;
    clock_.start();
    silent_ = true;
    ScheduleTick();
}

// The output has played the whole file once its last frame has been heard.
bool WaveDevice::OutputFinished() const {
    if (output_) return output_->Ended();
    return OutputPosition() >= length_;
}

void WaveDevice::Tick() {
    if (mode_ != kModePlaying) return;
    if (output_ && output_->Lost()) SwitchToSilentClock();
    if (!OutputFinished()) {
        const unsigned serial = playSerial_;
        emit StatusUpdate();
        if (mode_ == kModePlaying && serial == playSerial_) ScheduleTick();
        return;
    }
    // The natural end: one last status at the end of the file, then the completion. The output
    // plays out its silence on its own thread and goes.
    if (auto output = std::exchange(output_, nullptr)) output->Release(false);
    StopOutput();
    position_ = length_;
    startMs_ = length_;
    clock_.start();
    const unsigned endSerial = ++playSerial_;
    emit StatusUpdate();
    if (mode_ != kModePlaying || endSerial != playSerial_) return;
    SetMode(kModeStopped);
    emit Done(kNotifySuccessful);
}

// The next status at most kStatusInterval from now, at the next whole second of the position, or
// at the end of the file, whichever comes first: a device at rest wakes no one, and one that
// plays wakes no more often than what it shows changes.
void WaveDevice::ScheduleTick() {
    constexpr int kShortest = 20;
    const int at = Position();
    const int wait = std::min({kStatusInterval, 1000 - at % 1000, length_ - at});
    tick_.start(std::max(wait, kShortest));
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
