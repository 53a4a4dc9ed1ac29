// The samples of a WAV file converted on the fly to what the sound output plays.
#pragma once

#include <QFile>
#include <cstdint>
#include <vector>

#include "platform/sound/WavReader.h"

namespace zs {

// A stream of the file's frames from a start frame on, as interleaved 32-bit float samples at
// the output's channel count (extra channels dropped, mono spread, several mixed down to one) and
// sample rate (linear interpolation).
class WaveStream {
  public:
    WaveStream(const QString& path, const WavInfo& info, int outputRate, int outputChannels,
               int64_t startFrame);

    // Fills out with up to frames output frames; the count filled, 0 once the file is played out.
    int64_t Read(float* out, int64_t frames);
    // True once every frame of the file has been handed out.
    bool Exhausted() const { return exhausted_; }

  private:
    // Makes frame available in the cache; false past the end of the data.
    bool Cache(int64_t frame);
    float Sample(int64_t frame, int outChannel) const;

    QFile file_;
    WavInfo info_;
    int channels_ = 0;
    double step_ = 1.0;      // source frames per output frame
    double position_ = 0.0;  // next source frame, fractional when resampling
    int64_t frames_ = 0;
    bool exhausted_ = false;
    std::vector<float> cache_;
    int64_t cacheStart_ = 0;
    int64_t cacheFrames_ = 0;
};

}  // namespace zs
