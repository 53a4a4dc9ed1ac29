// The WAV chunk walk, the wave device's header reading and its sample decoding.
#include "platform/sound/WavReader.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/files/SafeFile.h"

namespace zs {
namespace {
// The tags as stored in the format chunk; an extensible header carries one of the plain tags in
// its sub-format (see ReadWavInfo).
constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

uint16_t U16(const char* p) {
    return qFromLittleEndian<uint16_t>(p);
}
uint32_t U32(const char* p) {
    return qFromLittleEndian<uint32_t>(p);
}

// Only these pairs get a valid WavInfo, so DecodeWavFrames sees no other sample width; 32 bits is
// told apart by the tag.
bool SupportedFormat(int tag, int bits) {
    if (tag == kFormatPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (tag == kFormatFloat) return bits == 32 || bits == 64;
    return false;
}
}  // namespace

WavWalk WalkWavChunks(QIODevice& device, const std::function<int64_t(const WavChunk&)>& visit) {
    char riff[12];
    if (!device.seek(0) || device.read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return WavWalk::NotWave;
    int64_t pos = 12;
    // Each pass reads one header, so a walk ends after kMostWavChunks headers even when visit
    // never stops it.
    for (int headers = 0; headers < kMostWavChunks; ++headers) {
        char head[8];
        if (!device.seek(pos) || device.read(head, 8) != 8) return WavWalk::EndOfFile;
        WavChunk chunk;
        std::memcpy(chunk.id, head, 4);
        chunk.size = U32(head + 4);
        chunk.body = pos + 8;
        // The device is left just past the header, at the chunk's body, so visit can read the body
        // without seeking; a returned position past the file's end ends the walk as EndOfFile.
        pos = visit(chunk);
        if (pos < 0) return WavWalk::Stopped;
    }
    return WavWalk::TooManyChunks;
}

WavInfo ReadWavInfo(QIODevice& file) {
    WavInfo info;
    const int64_t size = file.size();
    bool haveFormat = false;
    bool haveData = false;
    bool damaged = false;
    int64_t dataBytes = 0;
    // Marks the header damaged and stops the walk.
    const auto damagedHeader = [&damaged] {
        damaged = true;
        return int64_t(-1);
    };
    const WavWalk walk = WalkWavChunks(file, [&](const WavChunk& chunk) -> int64_t {
        const int64_t chunkSize = chunk.size;
        // Only the first format and data chunks count; later ones are passed over like any other
        // chunk.
        if (chunk.Is("fmt ") && !haveFormat) {
            if (chunkSize < 16) return damagedHeader();
            // At most 40 bytes reach the extensible sub-format at offset 24, read from where the
            // walk left the device.
            const QByteArray fmt = file.read(std::min<int64_t>(chunkSize, 40));
            if (fmt.size() < 16) return damagedHeader();
            const char* f = fmt.constData();
            info.formatTag = U16(f);
            info.channels = U16(f + 2);
            // A stored rate above INT_MAX, such as 0xFFFFFFFF, becomes 2147483647 instead of
            // turning negative.
            info.sampleRate = static_cast<int>(std::min<uint32_t>(U32(f + 4), 0x7FFFFFFF));
            info.bitsPerSample = U16(f + 14);
            if (info.formatTag == kFormatExtensible) {
                // The sub-format's first two bytes carry the plain format tag.
                if (fmt.size() < 26) return damagedHeader();
                info.formatTag = U16(f + 24);
            }
            haveFormat = true;
        } else if (chunk.Is("data") && !haveData) {
            info.dataOffset = chunk.body;
            // A render that was stopped before it could finish its header leaves a data size
            // of 0, or one past the end of the file: the samples run to the end of the file.
            const int64_t present = std::max<int64_t>(size - chunk.body, 0);
            // For example, a 1000-byte file with its body at 44 and a stored size of 5000 gives
            // 956 data bytes.
            dataBytes = chunkSize == 0 || chunkSize > present ? present : chunkSize;
            haveData = true;
            if (chunkSize == 0) return -1;  // what follows is sample data, not chunks
        }
        if (haveFormat && haveData) return -1;
        // Odd chunks carry one pad byte: a 7-byte chunk's next header starts 8 bytes after its
        // body.
        return chunk.body + chunkSize + (chunkSize & 1);
    });
    // The fault is set before each check and cleared only at the end; any walk that was not
    // refused at its magic counts as Incomplete here.
    info.fault = walk == WavWalk::NotWave ? WavFault::NotWave : WavFault::Incomplete;
    if (damaged || !haveFormat || !haveData) return info;
    info.fault = WavFault::UnsupportedFormat;
    if (!SupportedFormat(info.formatTag, info.bitsPerSample)) return info;
    info.fault = WavFault::UnsupportedLayout;
    if (info.channels < 1 || info.channels > 64 || info.sampleRate < 1) return info;
    info.frameBytes = info.channels * info.bitsPerSample / 8;
    // Trailing bytes short of a frame are dropped: 1001 bytes of 4-byte frames give 250 frames.
    info.frames = std::max<int64_t>(dataBytes, 0) / info.frameBytes;
    info.valid = true;
    info.fault = WavFault::None;
    return info;
}

WavInfo ReadWavInfo(const QString& path) {
    QFile file;
    if (!OpenRegularFile(file, path)) return WavInfo();
    return ReadWavInfo(file);
}

// out must hold frames times channels floats and bytes frames times frameBytes bytes.
void DecodeWavFrames(const WavInfo& info, const char* bytes, int64_t frames, float* out) {
    const int64_t count = frames * info.channels;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    switch (info.bitsPerSample) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 gives -1.0, 255 gives about 0.992.
            for (int64_t i = 0; i < count; ++i) out[i] = (static_cast<int>(b[i]) - 128) / 128.0f;
            break;
        case 16:
            for (int64_t i = 0; i < count; ++i)
                out[i] = qFromLittleEndian<int16_t>(b + 2 * i) / 32768.0f;
            break;
        case 24:
            for (int64_t i = 0; i < count; ++i) {
                const unsigned char* s = b + 3 * i;
                // The three bytes fill the top of a 32-bit word, and the signed shift brings the
                // sign down into the 24-bit value.
                const int32_t v =
                    static_cast<int32_t>((uint32_t(s[0]) << 8) | (uint32_t(s[1]) << 16) |
                                         (uint32_t(s[2]) << 24)) >>
                    8;
                out[i] = v / 8388608.0f;
            }
            break;
        case 64:  // float; samples outside -1..1 are clipped as for 32-bit float
            for (int64_t i = 0; i < count; ++i) {
                const double v = qFromLittleEndian<double>(b + 8 * i);
                // NaN or infinite samples become silence rather than reaching the output.
                out[i] = std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
            }
            break;
        case 32:
            if (info.formatTag == kFormatFloat) {
                for (int64_t i = 0; i < count; ++i) {
                    const float v = qFromLittleEndian<float>(b + 4 * i);
                    out[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
                }
            } else {
                for (int64_t i = 0; i < count; ++i)
                    out[i] =
                        static_cast<float>(qFromLittleEndian<int32_t>(b + 4 * i) / 2147483648.0);
            }
            break;
        default:
            std::fill(out, out + count, 0.0f);
            break;
    }
}

}  // namespace zs
