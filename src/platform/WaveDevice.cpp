// The wave device over Qt Multimedia's default output, with a silent clock where none exists.
#include "platform/WaveDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <climits>

#include "platform/WaveStream.h"

namespace zs {
namespace {
bool g_forceSilent = false;

// The file's own rate and channels when the output takes them, else the output's choice;
// the stream converts to whatever is chosen.
QAudioFormat OutputFormat(const QAudioDevice& device, const WavInfo& info) {
    QAudioFormat format;
    format.setSampleRate(info.sampleRate);
    format.setChannelCount(info.channels);
    for (auto sample :
         {QAudioFormat::Float, QAudioFormat::Int16, QAudioFormat::Int32, QAudioFormat::UInt8}) {
        format.setSampleFormat(sample);
        if (device.isFormatSupported(format)) return format;
    }
    return device.preferredFormat();
}
}  // namespace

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
    if (silent_ || !sink_) {
        const qint64 at = startMs_ + clock_.elapsed();
        return static_cast<int>(std::min<qint64>(at, INT_MAX));
    }
    const qint64 at = startMs_ + sink_->processedUSecs() / 1000;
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
            StartOutput(0);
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
    StartOutput(std::min(from >= 0 ? from : position_, length_));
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

void WaveDevice::StartOutput(int fromMs) {
    ++playSerial_;
    startMs_ = fromMs;
    clock_.start();
    silent_ = true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!g_forceSilent && !device.isNull() && fromMs < length_) {
        const QAudioFormat format = OutputFormat(device, info_);
        const int64_t startFrame = static_cast<int64_t>(fromMs) * info_.sampleRate / 1000;
        stream_ = new WaveStream(FileName, info_, format, startFrame, this);
        sink_ = new QAudioSink(device, format, this);
        connect(sink_, &QAudioSink::stateChanged, this, [this, serial = playSerial_] {
            if (serial == playSerial_) Tick();
        });
        sink_->start(stream_);
        if (sink_->error() == QAudio::NoError) {
            silent_ = false;
        } else {
            SwitchToSilentClock();
        }
    }
    tick_.start();
}

void WaveDevice::ReleaseOutput() {
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
        sink_->deleteLater();
        sink_ = nullptr;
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

bool WaveDevice::OutputFinished() const {
    if (silent_ || !sink_) return OutputPosition() >= length_;
    return stream_ && stream_->Exhausted() && sink_->state() == QAudio::IdleState;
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
            Command(QStringLiteral("Prev"));
            emit PrevButton();
            break;
        case Button::Play:
            Command(QStringLiteral("Play"));
            emit PlayButton();
            break;
        case Button::Stop:
            Command(QStringLiteral("Stop"));
            emit StopButton();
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
