// The WAV header reader and the report of the sound-file information dialog.
#include "analysis/ModuleWaveFormat.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QtEndian>

#include "platform/files/SafeFile.h"
#include "platform/sound/WavReader.h"

namespace zs {
namespace {

constexpr qint64 kLargestHeader = 32767;

bool ReadExactly(QIODevice& device, char* into, qint64 size) {
    return device.read(into, size) == size;
}

uint32_t Le32At(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
uint16_t Le16At(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

// Position after a chunk of the given size that starts its body at pos: the size plus a pad
// byte when it is odd; a negative size skips nothing.
qint64 AfterChunk(qint64 pos, int32_t size) {
    if (size < 0) return pos;
    return pos + size + (size & 1);
}

QString TwoDigits(qint64 v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// numerator / denominator to the nearest whole number, a half to the even neighbour.
qint64 RoundedQuotient(qint64 numerator, qint64 denominator) {
    const qint64 quotient = numerator / denominator;
    const qint64 twice = 2 * (numerator % denominator);
    if (twice > denominator || (twice == denominator && (quotient & 1))) return quotient + 1;
    return quotient;
}

}  // namespace

WaveHeaderInfo ReadWaveHeader(QIODevice& device) {
    if (!device.isOpen()) return {};
    WaveHeaderInfo info;
    bool haveFormat = false;
    bool found = false;
    // Sizes of the chunks passed over are signed here: a negative one skips nothing, so the next
    // header follows at once (a size of 2 GB or more could not be passed within the largest
    // header anyway). The data chunk's size is the sound's length, unsigned as stored.
    WalkWavChunks(device, [&](const WavChunk& chunk) -> int64_t {
        const auto size = static_cast<int32_t>(chunk.size);
        if (!haveFormat && chunk.Is("fmt ")) {
            if (size < 16) return -1;
            char format[16];
            if (!ReadExactly(device, format, 16)) return -1;
            info.FormatTag = Le16At(format);
            info.Channels = Le16At(format + 2);
            info.SampleRate = Le32At(format + 4);
            info.AvgBytesPerSec = Le32At(format + 8);
            info.BlockAlign = Le16At(format + 12);
            info.BitsPerSample = Le16At(format + 14);
            haveFormat = true;
        } else if (chunk.Is("data")) {
            // Sound data before any format chunk cannot be described.
            found = haveFormat && chunk.body <= kLargestHeader;
            info.DataSize = chunk.size;
            info.HeaderSize = static_cast<int16_t>(chunk.body);
            return -1;
        }
        // A header past the largest one the result can hold is refused.
        const qint64 next = AfterChunk(chunk.body, size);
        return next > kLargestHeader ? -1 : next;
    });
    return found ? info : WaveHeaderInfo{};
}

WaveHeaderInfo ReadWaveHeader(const QString& fileName) {
    // Only a regular file: a FIFO would wait for a writer, a device never end.
    QFile file;
    if (!OpenRegularFile(file, fileName)) return {};
    return ReadWaveHeader(file);
}

WaveHeaderInfo ReadWaveHeaderFromBytes(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    return ReadWaveHeader(buffer);
}

QString GroupedNumber(qint64 value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const qint64 magnitude = value < 0 ? -value : value;
    QString digits = locale.toString(magnitude);
    if (magnitude < 10) digits.prepend(locale.zeroDigit());
    return value < 0 ? locale.negativeSign() + digits : digits;
}

QString WaveInfoReport(const WaveHeaderInfo& info, qint64 fileSize) {
    // In 64 bits: 4 GB of data over a block of one byte is more samples than 32 bits hold.
    const qint64 samples =
        info.BlockAlign != 0 ? RoundedQuotient(info.DataSize, info.BlockAlign) : 0;
    const qint64 seconds =
        info.AvgBytesPerSec != 0 ? qint64(info.DataSize) / qint64(info.AvgBytesPerSec) : 0;
    const QString duration = TwoDigits(seconds / 3600) + QLatin1Char(':') +
                             TwoDigits((seconds / 60) % 60) + QLatin1Char(':') +
                             TwoDigits(seconds % 60);
    const QString crlf = QStringLiteral("\r\n");
    const QString between = QStringLiteral("  -  ");
    return QStringLiteral("SampleRate:  ") + QString::number(info.SampleRate) + between +
           QStringLiteral("Bits:  ") + QString::number(info.BitsPerSample) + between +
           QStringLiteral("Channels:  ") + QString::number(info.Channels) + crlf + crlf +
           QStringLiteral("Samples:  ") + GroupedNumber(samples) + crlf +
           QStringLiteral("Header size:  ") + QString::number(info.HeaderSize) + between +
           QStringLiteral("DataSize:  ") + GroupedNumber(info.DataSize) + crlf +
           QStringLiteral("FileSize:  ") + GroupedNumber(fileSize) + between +
           QStringLiteral("Duration (hh:mm:ss):  ") + duration + crlf + crlf +
           QStringLiteral("AvgBytesPerSec:  ") + GroupedNumber(info.AvgBytesPerSec) + between +
           QStringLiteral("BlockAlign:  ") + QString::number(info.BlockAlign);
}

}  // namespace zs
