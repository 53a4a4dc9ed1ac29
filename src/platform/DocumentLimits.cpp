// A document's figures from one pass over its bytes, eight at a time, and the limits they are
// held to.
#include "platform/DocumentLimits.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/TextCodec.h"

namespace zs {

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// The high bit of each byte of v that is zero, and of no other.
constexpr std::uint64_t ZeroBytes(std::uint64_t v) {
    return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// The index of the first byte (in memory order) whose bit is set in a mask of high bits.
int FirstByte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(mask) >> 3;
    else
        return std::countl_zero(mask) >> 3;
}
std::uint64_t WithoutFirstByte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little)
        return mask & (mask - 1);
    else
        return mask & ~(std::uint64_t(1) << (63 - std::countl_zero(mask)));
}

// The different characters of valid UTF-8 text past ASCII, each marked in seen (a bit for
// every code point).
void MarkCharactersPastAscii(std::string_view bytes, std::vector<std::uint64_t>& seen) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Plain ASCII goes by eight bytes at a time.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (!(word & kHigh)) {
                p += 8;
                continue;
            }
        }
        char32_t c = *p;
        int length = 1;
        if (c >= 0xF0) {
            c &= 0x07;
            length = 4;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            length = 3;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            length = 2;
        }
        for (int k = 1; k < length; ++k) c = (c << 6) | (p[k] & 0x3F);
        p += length;
        if (c >= 0x80) seen[c >> 6] |= std::uint64_t(1) << (c & 63);
    }
}

}  // namespace

DocumentMeasure MeasureDocument(std::string_view bytes) {
    DocumentMeasure m;
    const char* p = bytes.data();
    const qint64 n = static_cast<qint64>(bytes.size());
    m.bytes = n;
    qint64 lineStart = 0;
    qint64 skip = -1;  // the LF of a CRLF, already counted with its CR
    std::uint64_t high = 0;
    // Which bytes the text holds: its ASCII characters, or all of its characters when it is
    // read as Windows-1252.
    std::array<bool, 256> present{};
    // A line of the text, its line end not counted.
    const auto line = [&](qint64 length) {
        ++m.lines;
        if (length > m.longestLine) m.longestLine = length;
        if (length >= kLongLineBytes) m.longLineBytes += length;
    };
    const auto lineEnd = [&](qint64 at) {
        if (at != skip) {
            line(at - lineStart);
            if (p[at] == '\r' && at + 1 < n && p[at + 1] == '\n') skip = at + 1;
        }
        lineStart = at + 1;
    };
    constexpr std::uint64_t kLf = kEachByte * '\n';
    constexpr std::uint64_t kCr = kEachByte * '\r';
    qint64 at = 0;
    for (; at + 8 <= n; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + at, 8);
        high |= word;
        for (int k = 0; k < 8; ++k) present[static_cast<unsigned char>(p[at + k])] = true;
        for (std::uint64_t ends = ZeroBytes(word ^ kLf) | ZeroBytes(word ^ kCr); ends;
             ends = WithoutFirstByte(ends))
            lineEnd(at + FirstByte(ends));
    }
    for (; at < n; ++at) {
        high |= static_cast<unsigned char>(p[at]);
        present[static_cast<unsigned char>(p[at])] = true;
        if (p[at] == '\n' || p[at] == '\r') lineEnd(at);
    }
    // The last line, unless the text ends with a line end (as `wc -l` counts).
    if (lineStart < n) line(n - lineStart);
    present['\n'] = present['\r'] = false;

    m.utf8 =
        (high & kHigh) == 0 || IsValidUtf8(QByteArray::fromRawData(p, static_cast<qsizetype>(n)));
    m.textBytes = n;
    if (m.utf8) {
        m.characters = std::count(present.begin(), present.begin() + 0x80, true);
        if (high & kHigh) {
            std::vector<std::uint64_t> seen((0x110000 + 63) / 64, 0);
            MarkCharactersPastAscii(bytes, seen);
            for (const std::uint64_t word : seen) m.characters += std::popcount(word);
        }
    } else {
        // Each byte is a character; each past ASCII becomes one of two or three bytes.
        m.characters = std::count(present.begin(), present.end(), true);
        std::array<qint64, 256> counts{};
        qint64 i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & kHigh)
                for (int k = 0; k < 8; ++k) ++counts[static_cast<unsigned char>(p[i + k])];
        }
        for (; i < n; ++i) ++counts[static_cast<unsigned char>(p[i])];
        for (int b = 0x80; b < 256; ++b) m.textBytes += counts[b] * (AnsiUtf8Length(b) - 1);
    }
    return m;
}

DocumentLimit ExceededLimit(const DocumentMeasure& m) {
    if (m.bytes > kMaxDocumentBytes || m.textBytes > kMaxDocumentBytes) return DocumentLimit::Size;
    if (m.lines > kMaxDocumentLines) return DocumentLimit::Lines;
    if (m.longestLine > kMaxLineBytes) return DocumentLimit::LongestLine;
    if (m.longLineBytes > kMaxLongLinesBytes) return DocumentLimit::LongLines;
    if (m.characters > kMaxDocumentCharacters) return DocumentLimit::Characters;
    return DocumentLimit::None;
}

DocumentRead DocumentOfSize(qint64 bytes) {
    DocumentRead read;
    read.size = read.measure.bytes = bytes;
    if (IsOpenableDocumentSize(bytes)) {
        read.outcome = DocumentReadOutcome::Read;
    } else {
        read.outcome = DocumentReadOutcome::TooLarge;
        read.limit = DocumentLimit::Size;
    }
    return read;
}

DocumentRead MeasureComposedDocument(std::string_view text) {
    DocumentRead read = DocumentOfSize(static_cast<qint64>(text.size()));
    if (!read) return read;
    read.measure = MeasureDocument(text);
    read.limit = ExceededLimit(read.measure);
    if (read.limit != DocumentLimit::None) read.outcome = DocumentReadOutcome::TooLarge;
    return read;
}

}  // namespace zs
