// Document and data-file text: UTF-8 or Windows-1252 ("ANSI") decoding and encoding.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>
#include <string_view>

namespace zs {

struct DecodedText {
    QString text;
    bool utf8 = true;  // false: the bytes were read as Windows-1252
};

// Bytes that are valid UTF-8 decode as UTF-8 (a byte-order mark stays in the text so the
// document saves back byte for byte), anything else as Windows-1252.
DecodedText DecodeDocument(const QByteArray& bytes);
// The document's bytes in the encoding it was loaded with (ToAnsi when not UTF-8).
QByteArray EncodeDocument(const QString& text, bool utf8);

// Windows-1252 bytes of a text; a character with no code becomes one '?'.
QByteArray ToAnsi(const QString& text);
// Windows-1252 text of bytes; the five undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to
// U+0081 and so on, so every byte reads and writes back unchanged.
QString FromAnsi(const QByteArray& bytes);
// The same characters as UTF-8, appended to out without a text in between: a large file is
// converted a piece at a time.
void AppendAnsiAsUtf8(std::string_view ansi, QByteArray& out);
// The Windows-1252 bytes of UTF-8 text, appended to out without a text in between: a large
// text is converted a piece at a time, each piece ending where a character ends. False when
// the text holds a character that Windows-1252 has no code for, or bytes that are not UTF-8;
// out then holds an unfinished conversion.
bool AppendUtf8AsAnsi(std::string_view utf8, QByteArray& out);
// The UTF-8 bytes of the character of one Windows-1252 byte (1 to 3).
int AnsiUtf8Length(unsigned char byte);
// The Windows-1252 byte of a character; nullopt when it has none.
std::optional<quint8> AnsiCode(QChar c);

// What a text needs when it is written with others: plain ASCII reads the same either way.
enum class TextEncoding { Ascii, Utf8, Ansi };
// A text held as UTF-8 (utf8 true) or as Windows-1252; Ascii when no character is past 127.
TextEncoding EncodingOfText(const QString& text, bool utf8);
// Texts written together into one file go as Windows-1252 when one of them is and none needs
// UTF-8; otherwise as UTF-8, which keeps every character.
bool WriteTogetherAsAnsi(TextEncoding a, TextEncoding b);
// Text of UTF-8 bytes with a leading byte-order mark kept as U+FEFF (QString::fromUtf8 drops
// it), so text taken from the start of a document and put back leaves its bytes unchanged.
QString FromUtf8KeepingBom(const char* bytes, qsizetype size);

// The byte-order mark a UTF-8 file may begin with.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Whether UTF-8 text begins with a byte-order mark; the mark is then taken off it.
bool TakeUtf8Bom(std::string_view& text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const QByteArray& bytes);

}  // namespace zs
