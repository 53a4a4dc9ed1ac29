// Fuzz target of the wave player's WAV reader: any bytes give a header that is refused or whose
// frames all lie inside the file; those frames decode to finite samples in -1..1 and stream to
// the sound output (mono and stereo, resampled) without reading past the data.
#include <QFile>
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "platform/sound/WavReader.h"
#include "platform/sound/WaveStream.h"

namespace {

// Reads the stream out, at most a bounded amount: a one-hertz file lasts long at any output rate.
void Stream(const QString& path, const zs::WavInfo& info, int rate, int channels) {
    zs::WaveStream stream(path, info, rate, channels, 0);
    std::vector<float> buffer(static_cast<size_t>(512 * channels));
    for (int i = 0; i < 16 && !stream.Exhausted(); ++i) {
        const int64_t got = stream.Read(buffer.data(), 512);
        ZS_FUZZ_CHECK(got >= 0 && got <= 512);
        if (got == 0) break;
        for (int64_t k = 0; k < got * channels; ++k)
            ZS_FUZZ_CHECK(std::isfinite(buffer[k]) && buffer[k] >= -1.0f && buffer[k] <= 1.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    const QString path = zs::fuzz::Scratch(QStringLiteral("x.wav"));
    if (!zs::test::WriteFile(path, bytes)) return 0;
    const zs::WavInfo info = zs::ReadWavInfo(path);
    if (!info.valid) {
        ZS_FUZZ_CHECK(info.LengthMs() == 0);
        return 0;
    }
    ZS_FUZZ_CHECK(info.channels >= 1 && info.sampleRate >= 1 && info.frameBytes >= 1);
    ZS_FUZZ_CHECK(info.frameBytes == info.channels * info.bitsPerSample / 8);
    ZS_FUZZ_CHECK(info.dataOffset >= 12 && info.frames >= 0);
    ZS_FUZZ_CHECK(info.dataOffset + info.frames * info.frameBytes <= bytes.size());
    ZS_FUZZ_CHECK(info.LengthMs() >= 0);

    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    zs::DecodeWavFrames(info, bytes.constData() + info.dataOffset, info.frames, samples.data());
    for (float v : samples) ZS_FUZZ_CHECK(std::isfinite(v) && v >= -1.0f && v <= 1.0f);

    Stream(path, info, 48000, 2);
    Stream(path, info, 44100, 1);
    Stream(path, info, 8000, 2);
    return 0;
}
