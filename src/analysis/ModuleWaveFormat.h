// The WAV header reader of the sound-file information dialog and the report made from it.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

namespace zs {

// What a RIFF/WAVE header says; every field 0 stands for a file that is not a readable WAV file.
// The format's fields are unsigned as stored: a recording may hold more than 2 GB of sound.
struct WaveHeaderInfo {
    uint32_t AvgBytesPerSec = 0;
    uint32_t SampleRate = 0;
    uint16_t BitsPerSample = 0;
    uint16_t BlockAlign = 0;
    uint16_t Channels = 0;
    uint16_t FormatTag = 0;
    uint32_t DataSize = 0;
    int16_t HeaderSize = 0;  // bytes before the first data byte, at most 32,767

    bool operator==(const WaveHeaderInfo&) const = default;
};

// Reads the header: "RIFF" at byte 0 and "WAVE" at byte 8, then the chunks from byte 12 are
// walked to the "fmt " chunk (at least 16 bytes) and on to "data"; odd-sized chunks are
// followed by a pad byte. Anything else, a file that cannot be read, or a header of more than
// 32,767 bytes gives the empty result. Never throws; the file is open only during the call.
WaveHeaderInfo ReadWaveHeader(const QString& fileName);
// The same on bytes already in memory.
WaveHeaderInfo ReadWaveHeaderFromBytes(const QByteArray& bytes);
// The same on an open device positioned anywhere (read from its start).
WaveHeaderInfo ReadWaveHeader(QIODevice& device);

// A number with the user's locale's thousands separator and at least two digits ("05",
// "44,100").
QString GroupedNumber(qint64 value);

// The report of the information dialog, lines ending in CRLF as shown. Samples (the data size
// over the block alignment, a half to the even neighbour) and seconds are counted in 64 bits.
QString WaveInfoReport(const WaveHeaderInfo& info, qint64 fileSize);

}  // namespace zs
