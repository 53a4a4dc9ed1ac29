// One play of a WAV file through the sound server, made, fed and let go on the sound server
// client's own thread, so that the window's thread never waits on the server, whatever the server
// does: hang, go away, come back.
#pragma once

#include <QString>
#include <memory>

#include "platform/sound/WavReader.h"

namespace zs {

class SoundOutput {
  public:
    // Asks the sound server to play the file from fromMs on, without waiting for it. Null when no
    // connection to any server can even be tried; a play the server then refuses or loses is
    // Lost.
    static std::shared_ptr<SoundOutput> Start(const QString& path, const WavInfo& info, int fromMs);

    virtual ~SoundOutput() = default;
    // Where the play stands in milliseconds from the file's start: what has been heard of it,
    // the sound server's own latency taken into account. It stays at the start until the server
    // has taken the play, and at what was last heard once the play is lost.
    virtual int HeardMs() = 0;
    // The file's last frame has been heard.
    virtual bool Ended() = 0;
    // The server refused the play, went away during it, or did not take it in time: nothing
    // more of it will be heard.
    virtual bool Lost() = 0;
    // Ends the play. Cut: what the server still holds of it is dropped at once. Otherwise (after
    // Ended) the output plays out the silence after the file and goes by itself.
    virtual void Release(bool cut) = 0;
};

// The lowest sample rate the sound output is opened at. A server's rate conversion keeps back a
// few frames of a stream, which below this rate is time one hears missing.
constexpr int kLowestOutputRate = 1000;

// The sample rate the sound output is opened at for a file: the file's own from
// kLowestOutputRate up to the server's highest, else the server's own rate, which the stream
// converts to.
int OutputSampleRate(int fileRate, int preferredRate, int highestRate);

}  // namespace zs
