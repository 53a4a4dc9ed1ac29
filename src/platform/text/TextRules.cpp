// Number and text rules shared by every window.
#include "platform/text/TextRules.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zs {

namespace {
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Half-even rounding first, then NaN, infinity and out-of-range values are refused: for quint8,
// 254.5 gives 254, but 255.5 rounds to 256 and gives nullopt.
template <typename T>
std::optional<T> RoundedInRange(double v) {
    const double r = RoundHalfEven(v);
    if (!std::isfinite(r)) return std::nullopt;
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}
}  // namespace

double Val(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;

    // Gather the accepted characters into a plain C-locale number and convert that.
    std::string num;
    // A plus sign adds nothing to num; only a minus is recorded.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') num += '-';
        ++i;
    }
    bool digits = false;
    bool dot = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            num += static_cast<char>(c.unicode());
            digits = true;
        } else if (c == u'.' && !dot) {
            num += '.';
            dot = true;
        } else {
            break;
        }
    }
    // A sign or '.' with no digit, such as "-" or ".", reads as 0.
    if (!digits) return 0.0;
    // The exponent counts only with a digit after it: "2e" and "2e+" both read as 2, the trailing
    // letters ignored.
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            exp += static_cast<char>(text[j].unicode());
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            for (; j < n && IsDigit(text[j]); ++j) exp += static_cast<char>(text[j].unicode());
            num += exp;
        }
    }

    const char* first = num.data();
    const char* last = num.data() + num.size();
    // The sign is taken off and put back at the end, so an overflow gives -infinity for a negative
    // text and a zero never comes back negative.
    const bool negative = *first == '-';
    if (negative) ++first;
    double value = 0.0;
    const auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large gives infinity; too small (1e-999) is zero.
        const bool tiny = num.find("e-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc()) {
        return 0.0;
    }
    if (value == 0.0) return 0.0;  // never a negative zero
    return negative ? -value : value;
}

bool IsNumberText(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // Only spaces are trimmed, while Val also skips tabs: "\t5" is no number text, yet its Val is
    // 5.
    const QString t = TrimBlanks(text);
    return !t.isEmpty() && number.match(t).hasMatch();
}

double RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    const double down = std::floor(v);
    // diff is measured from the floor, so a negative half works too: -2.5 has floor -3 and diff
    // 0.5, and -3 is odd, giving -2.
    const double diff = v - down;
    double r;
    if (diff < 0.5) {
        r = down;
    } else if (diff > 0.5) {
        r = down + 1.0;
    } else {
        r = std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
    }
    // floor(-0.0) is -0.0, which comes back as plain 0.
    return r == 0.0 ? 0.0 : r;
}

std::optional<quint8> ToUInt8(double v) {
    return RoundedInRange<quint8>(v);
}
std::optional<qint16> ToInt16(double v) {
    return RoundedInRange<qint16>(v);
}
std::optional<qint32> ToInt32(double v) {
    return RoundedInRange<qint32>(v);
}

QString NumText(double v) {
    if (std::isnan(v)) return QStringLiteral(" nan");
    if (v == 0.0) return QStringLiteral(" 0");
    const QString sign = v < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    const double a = std::fabs(v);
    if (std::isinf(a)) return sign + QStringLiteral("inf");
    // Whole numbers go through an integer so they print without an exponent: 1e14 gives "
    // 100000000000000", where to_chars would write "1e+14".
    if (a < 1e15 && a == std::floor(a)) return sign + QString::number(static_cast<qint64>(a));
    char buf[64];
    // to_chars with no format writes the shortest digits that read back as the same double, for
    // example "2.5"; 64 bytes hold any of them.
    const auto res = std::to_chars(buf, buf + sizeof buf, a);
    return sign + QString::fromLatin1(buf, res.ptr - buf);
}

QString LTrimBlanks(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

QString RTrimBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

QString TrimBlanks(const QString& s) {
    return LTrimBlanks(RTrimBlanks(s));
}

template <typename Unit>
void FirstLineEndFinder::Scan(const Unit* units, std::size_t size) {
    // An empty piece changes nothing, so a CR left waiting by the last piece keeps waiting.
    if (Known() || size == 0) return;
    std::size_t i = 0;
    // A CR ended the last piece: this piece's first unit decides, so "a\r" then "\nb" gives CRLF.
    if (state_ == kCrLast) {
        state_ = units[0] == Unit('\n') ? kCrLf : kCr;
        return;
    }
    if constexpr (sizeof(Unit) == 1) {
        const std::string_view bytes(reinterpret_cast<const char*>(units), size);
        i = bytes.find_first_of("\r\n");
        if (i == std::string_view::npos) return;
    } else {
        while (i < size && units[i] != Unit('\n') && units[i] != Unit('\r')) ++i;
        if (i == size) return;
    }
    if (units[i] == Unit('\n'))
        state_ = kLf;
    else if (i + 1 == size)
        state_ = kCrLast;
    else
        state_ = units[i + 1] == Unit('\n') ? kCrLf : kCr;
}

void FirstLineEndFinder::Add(std::string_view piece) {
    Scan(piece.data(), piece.size());
}

void FirstLineEndFinder::Add(const QChar* units, qsizetype size) {
    Scan(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(size));
}

// kEnded marks a text that had no line end, so LineEnd stays empty but Known turns true.
void FirstLineEndFinder::Finish() {
    if (state_ == kCrLast)
        state_ = kCr;
    else if (state_ == kNone)
        state_ = kEnded;
}

std::string_view FirstLineEndFinder::LineEnd() const {
    switch (state_) {
        case kLf:
            return "\n";
        case kCrLf:
            return "\r\n";
        case kCr:
            return "\r";
        default:
            return {};
    }
}

QString FirstLineEnd(const QString& text) {
    FirstLineEndFinder finder;
    finder.Add(text.constData(), text.size());
    finder.Finish();
    const std::string_view end = finder.LineEnd();
    return QString::fromLatin1(end.data(), static_cast<qsizetype>(end.size()));
}

std::string_view FirstLineEndOf(std::string_view bytes) {
    FirstLineEndFinder finder;
    finder.Add(bytes);
    finder.Finish();
    return finder.LineEnd();
}

// Each CRLF, LF and lone CR becomes one lineEnd: "a\r\nb\rc\n" with "\n" gives "a\nb\nc\n".
QString WithLineEnds(const QString& text, const QString& lineEnd) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            result += lineEnd;
        } else if (c == u'\n') {
            result += lineEnd;
        } else {
            result += c;
        }
    }
    return result;
}

// Red comes from the low byte: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF; the unsigned cast
// keeps a negative value's low bytes intact.
QColor ToQColor(qint32 bgr) {
    const quint32 u = static_cast<quint32>(bgr);
    return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

qint32 FromQColor(const QColor& c) {
    // Colours in another spec, such as HSV, are converted to RGB before their parts are read.
    const QColor rgb = c.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace zs
