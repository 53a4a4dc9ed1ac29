// Conversion of WAV frames to the sound output's format while it plays.
#include "platform/sound/WaveStream.h"

#include <algorithm>

#include "platform/files/SafeFile.h"

namespace zs {
namespace {
// Frames read from the file per load; Cache takes up to this many starting at the frame asked for,
// and fewer near the end of the data.
constexpr int64_t kCacheFrames = 4096;
}

WaveStream::WaveStream(const QString& path, const WavInfo& info, int outputRate, int outputChannels,
                       int64_t startFrame)
    : info_(info), channels_(outputChannels), frames_(info.frames) {
    if (outputRate > 0 && info_.sampleRate > 0)
        step_ = static_cast<double>(info_.sampleRate) / outputRate;
    position_ = static_cast<double>(std::clamp<int64_t>(startFrame, 0, frames_));
    // With frames_ at 0 every Cache fails, so a stream on invalid info, a file that would not open
    // or no output channels reads nothing and is exhausted from the start.
    if (!info_.valid || !OpenRegularFile(file_, path) || channels_ <= 0) frames_ = 0;
    exhausted_ = position_ >= frames_;
}

bool WaveStream::Cache(int64_t frame) {
    if (frame < 0 || frame >= frames_) return false;
    if (frame >= cacheStart_ && frame < cacheStart_ + cacheFrames_) return true;
    const int64_t count = std::min(kCacheFrames, frames_ - frame);
    QByteArray bytes;
    if (file_.seek(info_.dataOffset + frame * info_.frameBytes))
        bytes = file_.read(count * info_.frameBytes);
    // Integer division drops a trailing partial frame; a failed seek or read leaves bytes empty
    // and lands in the shrink case below.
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

// The frame must already be cached. Equal channel counts copy, a mono output averages every input
// channel, a mono input feeds every output channel, and otherwise extra output channels are silent
// and extra input channels dropped.
float WaveStream::Sample(int64_t frame, int outChannel) const {
    const float* f = cache_.data() + (frame - cacheStart_) * info_.channels;
    const int in = info_.channels;
    if (channels_ == in) return f[outChannel];
    if (channels_ == 1) {
        float sum = 0;
        for (int c = 0; c < in; ++c) sum += f[c];
        return sum / in;
    }
    if (in == 1) return f[0];
    return outChannel < in ? f[outChannel] : 0.0f;
}

int64_t WaveStream::Read(float* out, int64_t frames) {
    if (exhausted_) return 0;
    int64_t done = 0;
    while (done < frames) {
        const auto frame = static_cast<int64_t>(position_);
        if (!Cache(frame)) {
            exhausted_ = true;
            break;
        }
        // At position 10.25 the output is f10 + 0.25 * (f11 - f10).
        const double frac = position_ - frame;
        float* o = out + done * channels_;
        if (frac == 0.0) {
            for (int c = 0; c < channels_; ++c) o[c] = Sample(frame, c);
        } else {
            // The next frame may lie in the next cache load: this frame's samples first.
            for (int c = 0; c < channels_; ++c) o[c] = Sample(frame, c);
            // When no next frame can be cached (the last frame), this frame's samples stand
            // unblended.
            if (Cache(frame + 1)) {
                for (int c = 0; c < channels_; ++c)
                    o[c] += static_cast<float>(frac) * (Sample(frame + 1, c) - o[c]);
            }
        }
        for (int c = 0; c < channels_; ++c) o[c] = std::clamp(o[c], -1.0f, 1.0f);
        ++done;
        // Stepping past the last frame ends the stream here, before the next call would try to
        // cache it.
        position_ += step_;
        if (position_ >= frames_) {
            exhausted_ = true;
            break;
        }
    }
    return done;
}

}  // namespace zs
