// Rich-text boxes over QTextEdit and over a plain string, with the classic search.
#include "platform/windows/RichTextBox.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

namespace zs {
namespace {

// Decides whether an end of the search string gets a word-boundary check.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Paragraph breaks of the visible box: CRLF and lone CR become LF.
QString ToBoxLineEnds(const QString& text) {
    QString out = text;
    // CRLF must be replaced before lone CR; the other order would turn each CRLF into two breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

bool ReadDecoded(const QString& path, DecodedText* decoded) {
    const auto bytes = ReadRegularFile(path);
    // Nothing is decoded when the file cannot be read, and false comes back.
    if (!bytes) return false;
    *decoded = DecodeDocument(*bytes);
    return true;
}

bool WriteEncoded(const QString& path, const QString& text, bool utf8) {
    return WriteFileAtomically(path, EncodeDocument(text, utf8));
}

}  // namespace

int FindInText(const QString& text, const QString& what, int start, int end, int options,
               int* matchLength) {
    // Cleared first, so every failed search reports length 0.
    if (matchLength) *matchLength = 0;
    if (what.isEmpty()) return -1;
    const int size = static_cast<int>(text.size());
    if (start < 0) start = 0;
    // A negative start counts from 0. A negative or too-large end means the end of the text, and
    // an empty range finds nothing.
    if (end < 0 || end > size) end = size;
    if (start >= end) return -1;

    QString pattern;
    // The search is split at CRLF and each line escaped, so all its characters are literal. A
    // break in the search matches either CRLF or LF in the text, since the box holds LF and the
    // buffer holds text as given.
    const QStringList lines = what.split(QLatin1String("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) pattern += QLatin1String("(?:\\r\\n|\\n)");
        pattern += QRegularExpression::escape(lines[i]);
    }
    // Checks are added only at ends that are word characters. Searching "cat" skips "concat",
    // while ".x" gets a check after the x only.
    if (options & rtfWholeWord) {
        if (IsWordChar(what.front())) pattern.prepend(QLatin1String("(?<![\\w])"));
        if (IsWordChar(what.back())) pattern.append(QLatin1String("(?![\\w])"));
    }
    QRegularExpression::PatternOptions po = QRegularExpression::UseUnicodePropertiesOption;
    if (!(options & rtfMatchCase)) po |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression re(pattern, po);
    // Only the end is cut off. Matching from start inside the fuller text lets the look-behind see
    // the character just before start.
    const QString range = text.left(end);
    const QRegularExpressionMatch m = re.match(range, start);
    if (!m.hasMatch()) return -1;
    // The length can differ from what.size(): a CRLF in the search matching a lone LF gives one
    // character less.
    if (matchLength) *matchLength = static_cast<int>(m.capturedLength());
    return static_cast<int>(m.capturedStart());
}

// ---- RichTextBox -------------------------------------------------------------------------

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
}

QString RichTextBox::Text() const {
    // Qt marks breaks with separator characters, one position each. Turning them into LF keeps
    // Text indices equal to cursor positions, which Find relies on.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void RichTextBox::SetText(const QString& text) {
    // The text at the cursor keeps its format, so replacing all text does not reset colour or
    // font.
    const QTextCharFormat format = textCursor().charFormat();
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(ToBoxLineEnds(text), format);
    cursor.setPosition(0);
    setTextCursor(cursor);
}

int RichTextBox::SelStart() const {
    return textCursor().selectionStart();
}

void RichTextBox::SetSelStart(int pos) {
    // characterCount includes the document's closing paragraph mark, so the last valid position is
    // one less.
    const int last = std::max(0, document()->characterCount() - 1);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(pos, 0, last));
    setTextCursor(cursor);
}

int RichTextBox::SelLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextBox::SetSelLength(int length) {
    const int last = std::max(0, document()->characterCount() - 1);
    QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    cursor.setPosition(from);
    // The selection runs forward from its old start. A negative length gives an empty selection,
    // and the end stops at the last position.
    cursor.setPosition(std::clamp(from + std::max(0, length), 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString RichTextBox::SelText() const {
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void RichTextBox::SetSelText(const QString& text) {
    QTextCursor cursor = textCursor();
    // Replaces the selection, leaving the cursor after the inserted text.
    cursor.insertText(ToBoxLineEnds(text), cursor.charFormat());
    setTextCursor(cursor);
}

int32_t RichTextBox::SelColor() const {
    return FromQColor(textColor());
}

void RichTextBox::SetSelColor(int32_t bgr) {
    setTextColor(ToQColor(bgr));
}

// Centre is checked before right; any other alignment, justify included, reports left.
int RichTextBox::SelAlignment() const {
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignHCenter) return rtfCenter;
    if (a & Qt::AlignRight) return rtfRight;
    return rtfLeft;
}

void RichTextBox::SetSelAlignment(int alignment) {
    switch (alignment) {
        case rtfCenter:
            setAlignment(Qt::AlignHCenter);
            break;
        case rtfRight:
            setAlignment(Qt::AlignRight);
            break;
        default:
            setAlignment(Qt::AlignLeft);
            break;
    }
}

bool RichTextBox::LoadFile(const QString& path) {
    DecodedText decoded;
    if (!ReadDecoded(path, &decoded)) return false;
    // Keeps the file's decoded encoding so SaveFile writes it back the same way.
    savedUtf8_ = decoded.utf8;
    setPlainText(ToBoxLineEnds(decoded.text));
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    setTextCursor(cursor);
    return true;
}

bool RichTextBox::SaveFile(const QString& path) const {
    QString text = Text();
    // Every break is written as CRLF, so a file that had LF or lone CR breaks is saved with CRLF.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return WriteEncoded(path, text, savedUtf8_);
}

int RichTextBox::Find(const QString& what, int start, int end, int options) {
    int length = 0;
    const int pos = FindInText(Text(), what, start, end, options, &length);
    // With rtfNoHighlight the selection stays as it was; the position is returned either way.
    if (pos >= 0 && !(options & rtfNoHighlight)) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(pos);
        cursor.setPosition(pos + length, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    return pos;
}

// ---- RichTextBuffer ----------------------------------------------------------------------

void RichTextBuffer::SetText(const QString& text) {
    // The text is kept as given, with no line-end conversion, and the selection collapses to the
    // start.
    text_ = text;
    selStart_ = 0;
    selLength_ = 0;
}

void RichTextBuffer::SetSelStart(int pos) {
    // Positions run from 0 to the text size, and moving the start empties the selection.
    selStart_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
    selLength_ = 0;
}

void RichTextBuffer::SetSelLength(int length) {
    // The length is limited to the text after the start; a negative length gives 0.
    selLength_ = std::clamp(length, 0, static_cast<int>(text_.size()) - selStart_);
}

void RichTextBuffer::SetSelText(const QString& text) {
    text_.replace(selStart_, selLength_, text);
    // The caret ends after the inserted text, with nothing selected.
    selStart_ += static_cast<int>(text.size());
    selLength_ = 0;
}

bool RichTextBuffer::SaveFile(const QString& path) const {
    // Writes the text exactly as held, without the CRLF conversion that RichTextBox::SaveFile
    // applies.
    return WriteEncoded(path, text_, utf8_);
}

int RichTextBuffer::Find(const QString& what, int start, int end, int options) {
    int length = 0;
    const int pos = FindInText(text_, what, start, end, options, &length);
    if (pos >= 0 && !(options & rtfNoHighlight)) {
        // The match becomes the selection; its length may differ from the search's own length.
        selStart_ = pos;
        selLength_ = length;
    }
    return pos;
}

}  // namespace zs
