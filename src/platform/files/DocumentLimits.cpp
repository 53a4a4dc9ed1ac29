// A document's figures from one pass over its bytes, eight at a time and a piece after another,
// and the limits they are held to.
#include "platform/files/DocumentLimits.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/text/TextCodec.h"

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

// Words of eight bytes whose bytes are marked present already, looked up by a hash of the word:
// a text repeats its few words so often that its bytes are marked in a fraction of the time.
constexpr int kSeenWordBits = 10;
std::size_t SeenWordSlot(std::uint64_t word) {
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - kSeenWordBits));
}

}  // namespace

DocumentMeasurer::DocumentMeasurer() : seenWords_(std::size_t(1) << kSeenWordBits, 0) {
    // Each slot starts with a word that never hashes to it: zero hashes to slot 0 alone, and all
    // ones to another.
    seenWords_[0] = ~std::uint64_t(0);
}

DocumentMeasurer::~DocumentMeasurer() = default;

void DocumentMeasurer::Line(qint64 length) {
    ++lines_;
    if (length > longestLine_) longestLine_ = length;
    if (length >= kLongLineBytes) longLineBytes_ += length;
}

// A line end at byte `at` of the text (the LF of a CRLF ends no line of its own).
void DocumentMeasurer::LineEnd(qint64 at) {
    if (at != skip_) Line(at - lineStart_);
    lineStart_ = at + 1;
}

// The characters of bytes past ASCII, decoded as UTF-8 across the pieces; the first byte that
// cannot be UTF-8 makes the text Windows-1252.
void DocumentMeasurer::DecodeUtf8(const unsigned char* p, std::size_t n) {
    for (std::size_t k = 0; k < n && utf8_; ++k) {
        const unsigned char b = p[k];
        if (need_ == 0) {
            if (b < 0x80) continue;
            lo_ = 0x80;
            hi_ = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                need_ = 1;
                code_ = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                need_ = 2;
                code_ = b & 0x0F;
                if (b == 0xE0) lo_ = 0xA0;  // overlong
                if (b == 0xED) hi_ = 0x9F;  // surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                need_ = 3;
                code_ = b & 0x07;
                if (b == 0xF0) lo_ = 0x90;  // overlong
                if (b == 0xF4) hi_ = 0x8F;  // above U+10FFFF
            } else {
                utf8_ = false;
            }
            continue;
        }
        if (b < lo_ || b > hi_) {
            utf8_ = false;
            continue;
        }
        code_ = (code_ << 6) | (b & 0x3F);
        lo_ = 0x80;
        hi_ = 0xBF;
        if (--need_ == 0) {
            if (codePoints_.empty()) codePoints_.assign((0x110000 + 63) / 64, 0);
            codePoints_[code_ >> 6] |= std::uint64_t(1) << (code_ & 63);
        }
    }
}

void DocumentMeasurer::Add(std::string_view piece) {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const qint64 n = static_cast<qint64>(piece.size());
    if (n == 0) return;
    const qint64 base = bytes_;
    // A CR that ended the last piece: a LF opening this one belongs to it.
    if (lastWasCr_ && p[0] == '\n') skip_ = base;
    firstEnd_.Add(piece);
    const auto lineEnd = [&](qint64 at) {
        const qint64 i = at - base;
        LineEnd(at);
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') skip_ = at + 1;
    };
    constexpr std::uint64_t kLf = kEachByte * '\n';
    constexpr std::uint64_t kCr = kEachByte * '\r';
    qint64 i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        std::uint64_t& seen = seenWords_[SeenWordSlot(word)];
        if (seen != word) {
            for (int k = 0; k < 8; ++k) present_[p[i + k]] = true;
            seen = word;
        }
        for (std::uint64_t ends = ZeroBytes(word ^ kLf) | ZeroBytes(word ^ kCr); ends;
             ends = WithoutFirstByte(ends))
            lineEnd(base + i + FirstByte(ends));
        if ((word & kHigh) || need_ > 0) {
            for (int k = 0; k < 8; ++k)
                if (p[i + k] >= 0x80) ++highCounts_[p[i + k] - 0x80];
            if (utf8_) DecodeUtf8(p + i, 8);
        }
    }
    for (; i < n; ++i) {
        present_[p[i]] = true;
        if (p[i] == '\n' || p[i] == '\r') lineEnd(base + i);
        if (p[i] >= 0x80) ++highCounts_[p[i] - 0x80];
        if (utf8_ && (p[i] >= 0x80 || need_ > 0)) DecodeUtf8(p + i, 1);
    }
    bytes_ += n;
    lastWasCr_ = p[n - 1] == '\r';
}

qint64 DocumentMeasurer::AnsiTextBytes() const {
    // Each byte is a character; each past ASCII becomes one of two or three bytes.
    qint64 text = bytes_;
    for (int b = 0x80; b < 256; ++b) text += highCounts_[b - 0x80] * (AnsiUtf8Length(b) - 1);
    return text;
}

DocumentMeasure DocumentMeasurer::Finish() const {
    DocumentMeasure m;
    m.bytes = bytes_;
    m.lines = lines_;
    m.longestLine = longestLine_;
    m.longLineBytes = longLineBytes_;
    // The last line, unless the text ends with a line end.
    if (lineStart_ < bytes_) {
        const qint64 length = bytes_ - lineStart_;
        ++m.lines;
        m.longestLine = std::max(m.longestLine, length);
        if (length >= kLongLineBytes) m.longLineBytes += length;
    }
    m.ascii = std::all_of(std::begin(highCounts_), std::end(highCounts_),
                          [](qint64 count) { return count == 0; });
    // A character cut short by the end of the text is no UTF-8.
    m.utf8 = utf8_ && need_ == 0;
    const auto present = [&](int from, int to) {
        qint64 count = 0;
        for (int b = from; b < to; ++b)
            if (present_[b] && b != '\n' && b != '\r') ++count;
        return count;
    };
    if (m.utf8) {
        m.textBytes = bytes_;
        m.characters = present(0, 0x80);
        for (const std::uint64_t word : codePoints_) m.characters += std::popcount(word);
    } else {
        m.textBytes = AnsiTextBytes();
        m.characters = present(0, 256);
    }
    return m;
}

DocumentLimit DocumentMeasurer::PassedSoFar() const {
    if (!utf8_ && AnsiTextBytes() > kMaxDocumentBytes) return DocumentLimit::Size;
    if (lines_ > kMaxDocumentLines) return DocumentLimit::Lines;
    const qint64 current = bytes_ - lineStart_;
    if (std::max(longestLine_, current) > kMaxLineBytes) return DocumentLimit::LongestLine;
    if (longLineBytes_ + (current >= kLongLineBytes ? current : 0) > kMaxLongLinesBytes)
        return DocumentLimit::LongLines;
    return DocumentLimit::None;
}

std::string_view DocumentMeasurer::FirstLineEnd(bool ended) const {
    if (!ended) return firstEnd_.LineEnd();
    FirstLineEndFinder finished = firstEnd_;
    finished.Finish();
    return finished.LineEnd();
}

DocumentMeasure MeasureDocument(std::string_view bytes) {
    DocumentMeasurer measurer;
    measurer.Add(bytes);
    return measurer.Finish();
}

DocumentLimit ExceededLimit(const DocumentMeasure& m) {
    if (m.bytes > kMaxDocumentBytes || m.textBytes > kMaxDocumentBytes) return DocumentLimit::Size;
    if (m.lines > kMaxDocumentLines) return DocumentLimit::Lines;
    if (m.longestLine > kMaxLineBytes) return DocumentLimit::LongestLine;
    if (m.longLineBytes > kMaxLongLinesBytes) return DocumentLimit::LongLines;
    if (m.characters > kMaxDocumentCharacters) return DocumentLimit::Characters;
    return DocumentLimit::None;
}

void TakeMeasure(DocumentRead& read, const DocumentMeasure& measure) {
    read.measure = measure;
    read.limit = ExceededLimit(measure);
    if (read.limit != DocumentLimit::None) read.outcome = DocumentReadOutcome::TooLarge;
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

DocumentRead ComposedDocumentRead(const DocumentMeasure& measure) {
    DocumentRead read = DocumentOfSize(measure.bytes);
    if (read) TakeMeasure(read, measure);
    return read;
}

}  // namespace zs
