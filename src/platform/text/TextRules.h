// Number and text rules shared by every window: leading numbers, rounding, number texts, blanks,
// colours.
#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <string_view>

namespace zs {

// The leading number of a text: leading blanks and tabs skipped, an optional sign, digits with
// at most one '.', and an exponent (E or e, optional sign) only when digits follow it.
// 0 when the text begins with no number. A number too large for a double gives +/-infinity,
// which every ToIntN below refuses.
double Val(const QString& text);

// Whether a text reads as a number: blanks around it, an optional sign, digits with at most
// one decimal point, and an optional exponent. The empty text is no number. Such a text's
// Val is that number.
bool IsNumberText(const QString& text);

// Nearest whole number; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Infinity and NaN come back unchanged.
double RoundHalfEven(double v);

// RoundHalfEven, then a range check: nullopt when the result does not fit (or is not a number),
// so the caller can skip the step instead of storing a wrapped value.
std::optional<quint8> ToUInt8(double v);
std::optional<qint16> ToInt16(double v);
std::optional<qint32> ToInt32(double v);

// Number to text: the shortest decimal digits that read back as the same number, one leading
// blank for a value of 0 or more, "-" for a negative one (" 255", "-3", " 2.5", " 0").
// Whole numbers below 1e15 are written without exponent; others may use "e+NN".
QString NumText(double v);

// Blanks are ' ' only; tabs and other white space stay.
QString TrimBlanks(const QString& s);
QString LTrimBlanks(const QString& s);
QString RTrimBlanks(const QString& s);

// The first line end of a text given a piece at a time ("\r\n", "\n" or "\r"; a CR that ends a
// piece waits for the next). Looks at no piece once the line end is known. Works on bytes: CR
// and LF are the same bytes in UTF-8 and in Windows-1252, and the same units in UTF-16.
class FirstLineEndFinder {
  public:
    void Add(std::string_view piece);
    void Add(const QChar* units, qsizetype size);
    // Whether the line end is known: found, or the text has ended (Finish).
    bool Known() const { return state_ != kNone && state_ != kCrLast; }
    // The text ended: a CR that ended the last piece is the line end.
    void Finish();
    // The line end found so far ("" while none is known).
    std::string_view LineEnd() const;

  private:
    template <typename Unit>
    void Scan(const Unit* units, std::size_t size);

    enum State { kNone, kCrLast, kLf, kCr, kCrLf, kEnded };
    State state_ = kNone;
};

// The first line end of a text ("\r\n", "\n" or "\r"); empty when it has none.
QString FirstLineEnd(const QString& text);
// The same of a text's bytes.
std::string_view FirstLineEndOf(std::string_view bytes);
// The text with each of its line ends (CRLF, LF or a lone CR) made lineEnd.
QString WithLineEnds(const QString& text, const QString& lineEnd);

// A colour as the program stores it: 0x00BBGGRR, red in the low byte. Each part is clamped to
// 0..255.
constexpr qint32 RGB(int r, int g, int b) {
    return std::clamp(r, 0, 255) | (std::clamp(g, 0, 255) << 8) | (std::clamp(b, 0, 255) << 16);
}

// Only the low 24 bits count; the top byte is ignored.
QColor ToQColor(qint32 bgr);
qint32 FromQColor(const QColor& c);

}  // namespace zs
