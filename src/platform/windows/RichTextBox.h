// Rich-text boxes: a visible one over QTextEdit (logs, help text) and a hidden work buffer that
// keeps its text byte-exact, both with the classic members (positions count from 0).
#pragma once

#include <QString>
#include <QTextEdit>
#include <cstdint>

namespace zs {

// Find options.
constexpr int rtfWholeWord = 2;
constexpr int rtfMatchCase = 4;
constexpr int rtfNoHighlight = 8;
// Paragraph alignments.
constexpr int rtfLeft = 0;
constexpr int rtfRight = 1;
constexpr int rtfCenter = 2;

// Searches text for what from position start up to, not including, end (-1: the end of the
// text). A CRLF in what also matches a lone LF. Returns the position of the match or -1, and
// its length in matchLength.
int FindInText(const QString& text, const QString& what, int start, int end, int options,
               int* matchLength = nullptr);

// The visible box. Line ends are paragraph breaks; Text gives them as LF, and each counts
// as one position.
class RichTextBox : public QTextEdit {
    Q_OBJECT
  public:
    explicit RichTextBox(QWidget* parent = nullptr);

    QString Text() const;
    // Replaces the whole text; the insertion point goes to the start.
    void SetText(const QString& text);

    int SelStart() const;
    // Moves the insertion point; the selection length becomes 0.
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    // Replaces the selection (inserts at the insertion point) in the current colour and
    // alignment; the insertion point ends after the inserted text.
    void SetSelText(const QString& text);

    // Colours are 0x00BBGGRR. Setting one colours the selection and what is typed or inserted
    // next.
    int32_t SelColor() const;
    void SetSelColor(int32_t bgr);
    // rtfLeft, rtfRight or rtfCenter for the paragraphs of the selection.
    int SelAlignment() const;
    void SetSelAlignment(int alignment);

    // Plain text files, decoded as UTF-8 or Windows-1252; false when the file cannot be read
    // or written. A loaded file replaces the text and leaves the insertion point at the start.
    bool LoadFile(const QString& path);
    bool SaveFile(const QString& path) const;

    // Classic search: position of the first match or -1; the match becomes the selection
    // unless rtfNoHighlight is given.
    int Find(const QString& what, int start = 0, int end = -1, int options = 0);

  private:
    bool savedUtf8_ = true;
};

// The hidden work buffer: a plain string, byte-exact (CRLF kept as two characters), no window.
class RichTextBuffer {
  public:
    QString Text() const { return text_; }
    void SetText(const QString& text);

    int SelStart() const { return selStart_; }
    void SetSelStart(int pos);
    int SelLength() const { return selLength_; }
    void SetSelLength(int length);
    QString SelText() const { return text_.mid(selStart_, selLength_); }
    void SetSelText(const QString& text);

    int32_t SelColor() const { return selColor_; }
    void SetSelColor(int32_t bgr) { selColor_ = bgr; }
    int SelAlignment() const { return selAlignment_; }
    void SetSelAlignment(int alignment) { selAlignment_ = alignment; }

    // Font the buffer's text is printed in, and its tab stops (every TabSize blanks).
    QString FontName;
    double FontSize = 10;
    int TabSize = 8;

    // Saving writes the text in the buffer's encoding (UTF-8 unless SetUtf8 says otherwise).
    bool SaveFile(const QString& path) const;
    // The encoding SaveFile writes: false for Windows-1252.
    bool IsUtf8() const { return utf8_; }
    void SetUtf8(bool utf8) { utf8_ = utf8; }

    int Find(const QString& what, int start = 0, int end = -1, int options = 0);

  private:
    QString text_;
    int selStart_ = 0;
    int selLength_ = 0;
    int32_t selColor_ = 0;
    int selAlignment_ = rtfLeft;
    bool utf8_ = true;
};

}  // namespace zs
