// The samples of a WAV file converted on the fly to what the sound output accepts.
#pragma once

#include <QAudioFormat>
#include <QFile>
#include <QIODevice>
#include <cstdint>
#include <vector>

#include "platform/sound/WavReader.h"

namespace zs {

// A read-only stream of the file's frames from a start frame on, in the output's sample
// format, channel count (extra channels dropped, mono spread, several mixed down to one) and
// sample rate (linear interpolation).
class WaveStream : public QIODevice {
  public:
    WaveStream(const QString& path, const WavInfo& info, const QAudioFormat& output,
               int64_t startFrame, QObject* parent = nullptr);

    // True once every frame of the file has been handed out.
    bool Exhausted() const { return exhausted_; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    // Makes frame available in the cache; false past the end of the data.
    bool Cache(int64_t frame);
    float Sample(int64_t frame, int outChannel) const;
    void Put(char* out, float value) const;

    QFile file_;
    WavInfo info_;
    QAudioFormat output_;
    double step_ = 1.0;      // source frames per output frame
    double position_ = 0.0;  // next source frame, fractional when resampling
    int64_t frames_ = 0;
    bool exhausted_ = false;
    std::vector<float> cache_;
    int64_t cacheStart_ = 0;
    int64_t cacheFrames_ = 0;
};

}  // namespace zs
