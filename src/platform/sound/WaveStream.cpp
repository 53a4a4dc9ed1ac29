// Conversion of WAV frames to the sound output's format while it plays.
#include "platform/sound/WaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/files/SafeFile.h"

namespace zs {
namespace {
constexpr int64_t kCacheFrames = 4096;
}

WaveStream::WaveStream(const QString& path, const WavInfo& info, const QAudioFormat& output,
                       int64_t startFrame, QObject* parent)
    : QIODevice(parent), info_(info), output_(output), frames_(info.frames) {
    if (output_.sampleRate() > 0 && info_.sampleRate > 0)
        step_ = static_cast<double>(info_.sampleRate) / output_.sampleRate();
    position_ = static_cast<double>(std::clamp<int64_t>(startFrame, 0, frames_));
    if (!info_.valid || !OpenRegularFile(file_, path) || output_.bytesPerFrame() <= 0) frames_ = 0;
    exhausted_ = position_ >= frames_;
    open(QIODevice::ReadOnly);
}

qint64 WaveStream::bytesAvailable() const {
    if (exhausted_) return QIODevice::bytesAvailable();
    const double left = (frames_ - position_) / step_;
    return QIODevice::bytesAvailable() +
           static_cast<qint64>(std::ceil(left)) * output_.bytesPerFrame();
}

bool WaveStream::Cache(int64_t frame) {
    if (frame < 0 || frame >= frames_) return false;
    if (frame >= cacheStart_ && frame < cacheStart_ + cacheFrames_) return true;
    const int64_t count = std::min(kCacheFrames, frames_ - frame);
    QByteArray bytes;
    if (file_.seek(info_.dataOffset + frame * info_.frameBytes))
        bytes = file_.read(count * info_.frameBytes);
    const int64_t got = bytes.size() / info_.frameBytes;
    if (got <= 0) {
        // The file shrank under us: what is left of it is the end.
        frames_ = frame;
        return false;
    }
    cache_.resize(static_cast<size_t>(got * info_.channels));
    DecodeWavFrames(info_, bytes.constData(), got, cache_.data());
    cacheStart_ = frame;
    cacheFrames_ = got;
    return true;
}

float WaveStream::Sample(int64_t frame, int outChannel) const {
    const float* f = cache_.data() + (frame - cacheStart_) * info_.channels;
    const int in = info_.channels;
    const int out = output_.channelCount();
    if (out == in) return f[outChannel];
    if (out == 1) {
        float sum = 0;
        for (int c = 0; c < in; ++c) sum += f[c];
        return sum / in;
    }
    if (in == 1) return f[0];
    return outChannel < in ? f[outChannel] : 0.0f;
}

void WaveStream::Put(char* out, float v) const {
    v = std::clamp(v, -1.0f, 1.0f);
    switch (output_.sampleFormat()) {
        case QAudioFormat::UInt8: {
            const uint8_t s = static_cast<uint8_t>(std::lround(v * 127.0f) + 128);
            std::memcpy(out, &s, 1);
            break;
        }
        case QAudioFormat::Int16: {
            const int16_t s = static_cast<int16_t>(std::lround(v * 32767.0f));
            std::memcpy(out, &s, 2);
            break;
        }
        case QAudioFormat::Int32: {
            const int32_t s = static_cast<int32_t>(std::llround(v * 2147483647.0));
            std::memcpy(out, &s, 4);
            break;
        }
        case QAudioFormat::Float:
            std::memcpy(out, &v, 4);
            break;
        default:
            break;
    }
}

qint64 WaveStream::readData(char* data, qint64 maxSize) {
    const int frameBytes = output_.bytesPerFrame();
    const int sampleBytes = output_.bytesPerSample();
    const int channels = output_.channelCount();
    if (frameBytes <= 0 || exhausted_) return 0;
    const qint64 wanted = maxSize / frameBytes;
    qint64 done = 0;
    while (done < wanted) {
        const auto frame = static_cast<int64_t>(position_);
        if (!Cache(frame)) {
            exhausted_ = true;
            break;
        }
        const double frac = position_ - frame;
        char* out = data + done * frameBytes;
        if (frac == 0.0) {
            for (int c = 0; c < channels; ++c) Put(out + c * sampleBytes, Sample(frame, c));
        } else {
            float a[64];
            const int n = std::min(channels, 64);
            for (int c = 0; c < n; ++c) a[c] = Sample(frame, c);
            const bool haveNext = Cache(frame + 1);
            for (int c = 0; c < n; ++c) {
                const float b = haveNext ? Sample(frame + 1, c) : a[c];
                Put(out + c * sampleBytes, a[c] + static_cast<float>(frac) * (b - a[c]));
            }
            for (int c = n; c < channels; ++c) Put(out + c * sampleBytes, 0.0f);
        }
        ++done;
        position_ += step_;
        if (position_ >= frames_) {
            exhausted_ = true;
            break;
        }
    }
    return done * frameBytes;
}

}  // namespace zs
