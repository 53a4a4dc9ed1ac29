// The wave audio device: opens a WAV file, plays, stops, rewinds and closes it, reports
// length and position in milliseconds, completion and periodic status, and carries the
// previous, play and stop transport buttons that the user presses.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "platform/sound/WavReader.h"

namespace zs {

class SoundOutput;

class WaveDevice : public QObject {
    Q_OBJECT
  public:
    // Mode values.
    static constexpr int kModeNotOpen = 524;
    static constexpr int kModeStopped = 525;
    static constexpr int kModePlaying = 526;
    // Done codes: a play that reached the end of the file, a play ended by another command
    // than Stop (Close, or Open of another file).
    static constexpr int kNotifySuccessful = 1;
    static constexpr int kNotifyAborted = 4;
    // Milliseconds between status updates while playing, at most: an update also comes when the
    // position reaches a whole second (a time display changes then) and at the end of the file.
    static constexpr int kStatusInterval = 100;

    explicit WaveDevice(QObject* parent = nullptr);
    ~WaveDevice() override;

    // Settings callers may give; the device reads WAV files whatever the type, and all
    // times are milliseconds.
    QString DeviceType;
    bool Notify = false;
    bool Wait = false;
    bool Shareable = false;
    int TimeFormat = 0;

    QString FileName;  // used as given, trailing blanks included

    // Runs a command: "Open" (synchronous; Length is known at once, 0 and not open when the
    // file is no WAV this device reads), "Play" (from From when given, else from Position;
    // a play at the end of the file completes at once), "Stop" (keeps the position), "Prev"
    // (back to 0; a play goes on from there) or "Close". Names compare without regard to
    // case. Returns false when the command is unknown or the device refuses it. A play that
    // finds the file no longer playable (deleted, cut short before its samples, damaged)
    // closes the device, raises Unplayable and returns false.
    bool Command(const QString& command);
    // Start position in milliseconds for the next command only (clamped to the length).
    void SetFrom(int ms);

    int Mode() const { return mode_; }
    // What the last Open read of the file (with the reason when it could not be opened).
    const WavInfo& OpenedInfo() const { return info_; }
    int Length() const { return length_; }
    int Position() const;

    // The transport buttons: a press runs the command, then raises the button's event when
    // the command ran. A button is enabled as the mode allows (previous when open, play when
    // stopped, stop when playing); a press on a disabled button does nothing.
    enum class Button { Prev, Play, Stop };
    void PressButton(Button button);
    bool ButtonEnabled(Button button) const;

    // Test hook: plays on the silent clock even where a sound output exists.
    static void ForceSilentOutput(bool on);
    // True while (or after) a play that runs on the silent clock: no sound server took it, or
    // the server went away during it.
    bool SilentClock() const { return silent_; }

  signals:
    void Done(int notifyCode);
    void StatusUpdate();
    void PrevButton();
    void PlayButton();
    void StopButton();
    void ModeChanged(int mode);
    // A play found the file no longer playable; OpenedInfo says why. The device is closed.
    void Unplayable();

  private:
    bool Open();
    bool Play(int from);
    void Stop();
    void Close();
    bool StartPlay(int fromMs);
    void StartOutput(int fromMs);
    void StopOutput();
    void SwitchToSilentClock();
    void SetMode(int mode);
    void Tick();
    void ScheduleTick();
    bool OutputFinished() const;
    int OutputPosition() const;

    int mode_ = kModeNotOpen;
    int length_ = 0;
    int position_ = 0;  // while not playing
    int from_ = -1;
    WavInfo info_;

    // The play in progress: its start and the clock or the sound output that carries it. The
    // output is fed on a thread of its own; this device only reads what it reports and lets it
    // go.
    int startMs_ = 0;
    bool silent_ = false;
    QElapsedTimer clock_;
    std::shared_ptr<SoundOutput> output_;
    QTimer tick_;
    unsigned playSerial_ = 0;
};

}  // namespace zs
