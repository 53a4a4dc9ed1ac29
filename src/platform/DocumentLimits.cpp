// A document's figures from one pass over its bytes, eight at a time, and the limits they are
// held to.
#include "platform/DocumentLimits.h"

#include <QByteArray>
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

struct Span {
    qint64 start;
    qint64 length;
};

// The different characters of valid UTF-8 lines.
qint64 CountDifferentCharacters(std::string_view bytes, const std::vector<Span>& lines) {
    std::vector<std::uint64_t> seen((0x110000 + 63) / 64, 0);
    qint64 count = 0;
    for (const Span& line : lines) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + line.start);
        const auto* end = p + line.length;
        while (p < end) {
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
            std::uint64_t& word = seen[c >> 6];
            const std::uint64_t bit = std::uint64_t(1) << (c & 63);
            if (!(word & bit)) {
                word |= bit;
                ++count;
            }
        }
    }
    return count;
}

// The different bytes of lines read as Windows-1252, one character each.
qint64 CountDifferentBytes(std::string_view bytes, const std::vector<Span>& lines) {
    std::array<bool, 256> seen{};
    qint64 count = 0;
    for (const Span& line : lines)
        for (const char c : bytes.substr(static_cast<std::size_t>(line.start),
                                         static_cast<std::size_t>(line.length))) {
            bool& was = seen[static_cast<unsigned char>(c)];
            if (!was) {
                was = true;
                ++count;
            }
        }
    return count;
}

}  // namespace

DocumentMeasure MeasureDocument(std::string_view bytes) {
    DocumentMeasure m;
    const char* p = bytes.data();
    const qint64 n = static_cast<qint64>(bytes.size());
    m.bytes = n;
    std::vector<Span> longLines;
    qint64 lineStart = 0;
    qint64 skip = -1;  // the LF of a CRLF, already counted with its CR
    std::uint64_t high = 0;
    // A line of the text, its line end not counted.
    const auto line = [&](qint64 start, qint64 length) {
        ++m.lines;
        if (length > m.longestLine) m.longestLine = length;
        if (length >= kLongLineBytes) {
            m.longLineBytes += length;
            // Past the budget the document is refused: the lines after it need no characters.
            if (m.longLineBytes <= kMaxLongLinesBytes) longLines.push_back({start, length});
        }
    };
    const auto lineEnd = [&](qint64 at) {
        if (at != skip) {
            line(lineStart, at - lineStart);
            if (p[at] == '\r' && at + 1 < n && p[at + 1] == '\n') skip = at + 1;
        }
        lineStart = at + 1;
    };
    constexpr std::uint64_t kLf = kEachByte * '\n';
    constexpr std::uint64_t kCr = kEachByte * '\r';
    qint64 i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        high |= word;
        for (std::uint64_t ends = ZeroBytes(word ^ kLf) | ZeroBytes(word ^ kCr); ends;
             ends = WithoutFirstByte(ends))
            lineEnd(i + FirstByte(ends));
    }
    for (; i < n; ++i) {
        high |= static_cast<unsigned char>(p[i]);
        if (p[i] == '\n' || p[i] == '\r') lineEnd(i);
    }
    // The last line, after the last line end (empty when the text ends with one).
    line(lineStart, n - lineStart);

    m.utf8 =
        (high & kHigh) == 0 || IsValidUtf8(QByteArray::fromRawData(p, static_cast<qsizetype>(n)));
    if (m.utf8) {
        m.textBytes = n;
        m.longLineCharacters = CountDifferentCharacters(bytes, longLines);
    } else {
        // Each byte past ASCII becomes a character of two or three bytes.
        std::array<qint64, 256> counts{};
        qint64 i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & kHigh)
                for (int k = 0; k < 8; ++k) ++counts[static_cast<unsigned char>(p[i + k])];
        }
        for (; i < n; ++i) ++counts[static_cast<unsigned char>(p[i])];
        m.textBytes = n;
        for (int b = 0x80; b < 256; ++b) m.textBytes += counts[b] * (AnsiUtf8Length(b) - 1);
        m.longLineCharacters = CountDifferentBytes(bytes, longLines);
    }
    return m;
}

DocumentLimit ExceededLimit(const DocumentMeasure& m) {
    if (m.bytes > kMaxDocumentBytes || m.textBytes > kMaxDocumentBytes) return DocumentLimit::Size;
    if (m.lines > kMaxDocumentLines) return DocumentLimit::Lines;
    if (m.longestLine > kMaxLineBytes) return DocumentLimit::LongestLine;
    if (m.longLineBytes > kMaxLongLinesBytes) return DocumentLimit::LongLines;
    if (m.longLineCharacters > kMaxLongLineCharacters) return DocumentLimit::LongLineCharacters;
    return DocumentLimit::None;
}

}  // namespace zs
