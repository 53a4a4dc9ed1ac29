// Reading WAV files: the chunk walk both WAV readers share, the header in any chunk order, and
// sample frames decoded to floats.
#pragma once

#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

class QIODevice;

namespace zs {

// One chunk header of a RIFF/WAVE file.
struct WavChunk {
    char id[4] = {};
    uint32_t size = 0;  // the size field as stored
    int64_t body = 0;   // where the chunk's own bytes start
    bool Is(const char (&name)[5]) const { return std::memcmp(id, name, 4) == 0; }
};

// Real WAV files carry a handful of chunks (format, data, fact, PEAK, LIST, bext, cue and the
// like), so a walk that has read this many chunk headers is given up: a file of millions of
// empty chunks is refused after a few milliseconds instead of being read to its end. The bound
// is above the number of headers that fit in the largest header the sound-file information
// describes (32,767 bytes), so there that reader's own limit stays the one that counts.
constexpr int kMostWavChunks = 4096;

// How a chunk walk ended.
enum class WavWalk { Stopped, NotWave, EndOfFile, TooManyChunks };

// Checks "RIFF" at byte 0 and "WAVE" at byte 8, then reads the chunk headers from byte 12:
// visit gets each one and gives where the next header starts, or a negative number to stop.
// Chunk bodies are passed over by seeking, so a large chunk costs no reading.
WavWalk WalkWavChunks(QIODevice& device, const std::function<int64_t(const WavChunk&)>& visit);

// Why a file gives no playable WavInfo.
enum class WavFault {
    None,
    Unreadable,
    NotWave,
    Incomplete,         // no format or no data chunk
    UnsupportedFormat,  // a sample format not read here
    UnsupportedLayout,  // no channels, more than 64, or no sample rate
};

struct WavInfo {
    bool valid = false;
    WavFault fault = WavFault::Unreadable;
    int formatTag = 0;  // 1 integer PCM, 3 float
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int frameBytes = 0;      // bytes of one frame of all channels
    int64_t dataOffset = 0;  // where the sample data starts in the file
    int64_t frames = 0;      // whole frames present in the file
    // Length in milliseconds, whole milliseconds dropped towards zero.
    int64_t LengthMs() const { return valid ? frames * 1000 / sampleRate : 0; }
};

// Reads the header of a RIFF/WAVE file: integer PCM of 8, 16, 24 or 32 bits or float of 32 or
// 64 bits, plain or extensible. Chunks may come in any order; odd-sized chunks are padded. A
// data chunk whose size is 0 or runs past the end of the file (a render stopped before its
// header was finished) counts the whole frames from its start to the end of the file. Anything
// else gives valid false, with the fault.
WavInfo ReadWavInfo(QIODevice& file);
WavInfo ReadWavInfo(const QString& path);

// Decodes whole frames (interleaved, all channels) to floats in -1..1.
void DecodeWavFrames(const WavInfo& info, const char* bytes, int64_t frames, float* out);

}  // namespace zs
