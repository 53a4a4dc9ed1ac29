// Windows-1252 table and strict UTF-8 check; Qt 6 carries no codec for Windows-1252.
#include "platform/text/TextCodec.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zs {

namespace {
// Characters of the bytes 0x80..0x9F; every other byte stands for the character of the same
// number. The undefined bytes map to the control character of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

bool IsUndefinedHighByte(char16_t u) {
    return u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
}
}  // namespace

std::optional<quint8> AnsiCode(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<quint8>(u);
    if (IsUndefinedHighByte(u)) return static_cast<quint8>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return static_cast<quint8>(0x80 + i);
    return std::nullopt;
}

QByteArray ToAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane is one character: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        const auto code = AnsiCode(c);
        out.append(code ? static_cast<char>(*code) : '?');
    }
    return out;
}

namespace {

// The UTF-8 bytes of the character of each Windows-1252 byte.
struct AnsiUtf8 {
    std::array<char, 3> bytes;
    unsigned char length;
};
const std::array<AnsiUtf8, 256>& AnsiUtf8Table() {
    static const std::array<AnsiUtf8, 256> table = [] {
        std::array<AnsiUtf8, 256> out{};
        for (int b = 0; b < 256; ++b) {
            const char16_t u = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
            AnsiUtf8& e = out[b];
            if (u < 0x80) {
                e = {{static_cast<char>(u), 0, 0}, 1};
            } else if (u < 0x800) {
                e = {{static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0},
                     2};
            } else {
                e = {{static_cast<char>(0xE0 | (u >> 12)),
                      static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (u & 0x3F))},
                     3};
            }
        }
        return out;
    }();
    return table;
}

}  // namespace

int AnsiUtf8Length(unsigned char byte) {
    return AnsiUtf8Table()[byte].length;
}

namespace {

// Plain ASCII, which most of a score is, eight bytes at a time: copies the next eight bytes
// when none of them is past 127.
bool CopyAsciiWord(const char*& from, const char* end, char*& to) {
    std::uint64_t word;
    if (end - from < 8) return false;
    std::memcpy(&word, from, 8);
    if (word & 0x8080808080808080ull) return false;
    std::memcpy(to, from, 8);
    from += 8;
    to += 8;
    return true;
}

}  // namespace

void AppendAnsiAsUtf8(std::string_view ansi, QByteArray& out) {
    const auto& table = AnsiUtf8Table();
    const qsizetype start = out.size();
    out.resize(start + 3 * static_cast<qsizetype>(ansi.size()));
    char* d = out.data() + start;
    const char* p = ansi.data();
    const char* const end = p + ansi.size();
    while (p < end) {
        if (CopyAsciiWord(p, end, d)) continue;
        const AnsiUtf8& e = table[static_cast<unsigned char>(*p++)];
        std::memcpy(d, e.bytes.data(), 3);
        d += e.length;
    }
    out.resize(d - out.constData());
}

bool AppendUtf8AsAnsi(std::string_view utf8, QByteArray& out) {
    const qsizetype start = out.size();
    out.resize(start + static_cast<qsizetype>(utf8.size()));
    char* d = out.data() + start;
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    const auto byte = [&p](int k) { return static_cast<unsigned char>(p[k]); };
    while (p < end) {
        if (CopyAsciiWord(p, end, d)) continue;
        if (byte(0) < 0x80) {
            *d++ = *p++;
            continue;
        }
        // Every character of Windows-1252 takes two or three bytes in UTF-8; a longer one has
        // no code, and neither has a byte that starts no character.
        int length;
        char32_t u;
        if (byte(0) >= 0xC2 && byte(0) <= 0xDF) {
            length = 2;
            u = byte(0) & 0x1F;
        } else if (byte(0) >= 0xE0 && byte(0) <= 0xEF) {
            length = 3;
            u = byte(0) & 0x0F;
        } else {
            return false;
        }
        if (end - p < length) return false;
        for (int k = 1; k < length; ++k) {
            if ((byte(k) & 0xC0) != 0x80) return false;
            u = (u << 6) | (byte(k) & 0x3F);
        }
        if (length == 3 && u < 0x800) return false;  // overlong
        const std::optional<quint8> code = AnsiCode(QChar(static_cast<char16_t>(u)));
        if (!code) return false;
        *d++ = static_cast<char>(*code);
        p += length;
    }
    out.resize(d - out.constData());
    return true;
}

QString FromAnsi(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = static_cast<quint8>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

bool IsValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            // Plain ASCII, which most of a score is, eight bytes at a time.
            while (i + 8 <= n) {
                std::uint64_t word;
                std::memcpy(&word, p + i, 8);
                if (word & 0x8080808080808080ull) break;
                i += 8;
            }
            continue;
        }
        int len;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;  // overlong
            if (b == 0xED) hi = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;  // overlong
            if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (n - i < len) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (int k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

bool TakeUtf8Bom(std::string_view& text) {
    if (!text.starts_with(kUtf8Bom)) return false;
    text.remove_prefix(kUtf8Bom.size());
    return true;
}

QString FromUtf8KeepingBom(const char* bytes, qsizetype size) {
    std::string_view text(bytes, static_cast<std::size_t>(size));
    if (!TakeUtf8Bom(text)) return QString::fromUtf8(bytes, size);
    return QChar(0xFEFF) + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

DecodedText DecodeDocument(const QByteArray& bytes) {
    // A leading byte-order mark stays, so the file saves back unchanged.
    if (IsValidUtf8(bytes)) return {FromUtf8KeepingBom(bytes.constData(), bytes.size()), true};
    return {FromAnsi(bytes), false};
}

QByteArray EncodeDocument(const QString& text, bool utf8) {
    return utf8 ? text.toUtf8() : ToAnsi(text);
}

TextEncoding EncodingOfText(const QString& text, bool utf8) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return utf8 ? TextEncoding::Utf8 : TextEncoding::Ansi;
    return TextEncoding::Ascii;
}

bool WriteTogetherAsAnsi(TextEncoding a, TextEncoding b) {
    return (a == TextEncoding::Ansi || b == TextEncoding::Ansi) && a != TextEncoding::Utf8 &&
           b != TextEncoding::Utf8;
}

}  // namespace zs
