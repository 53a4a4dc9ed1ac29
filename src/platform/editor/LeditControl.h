// The editor pane of both editor windows: a thin widget over the Scintilla engine with the
// members the windows use (lines from 1, positions from 0 in characters, a position buffer,
// searches, numbered modified flags, bookmarks, word colouring through the owner's callback).
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/editor/LeditLexer.h"
#include "platform/files/SafeFile.h"
#include "platform/windows/WheelNotches.h"

class QKeyEvent;
class QTimer;
class QMouseEvent;
class QWheelEvent;
class QsciScintilla;
// The engine's document loader (declared with the pane's documents).
class ILoader;

namespace zs {

class LeditEngine;
class LeditStyler;

// Kinds of item the colouring callback is asked about (the control's own codes).
inline constexpr int kItemWord = 1;            // a word
inline constexpr int kItemNumber = 2;          // a run that starts with a digit ("0dbfs", "440")
inline constexpr int kItemString = 24577;      // a double-quoted string, quotes included
inline constexpr int kItemDelimiter = -32768;  // one of = ( ) * + - , ^

// What the colouring callback answers in `response`: which of its colours apply.
inline constexpr int kApplyBack = 1;
inline constexpr int kApplyText = 2;

// Search directions.
inline constexpr int kSearchUp = 0;
inline constexpr int kSearchDown = 1;
inline constexpr int kSearchWhole = 2;  // down from the selection, then on from the top

// Colours are 0x00BBGGRR (red in the low byte).
using OleColor = std::int32_t;

class LeditControl : public QWidget {
    Q_OBJECT
  public:
    // Colouring callback: asked for each word, number, string and delimiter while the text is
    // drawn. Comments and blanks are drawn in ForeColor on BackColor and raise no call.
    using HighlightHandler =
        std::function<void(int wordCode, int wordValue, const QString& wordText, OleColor& bkColor,
                           OleColor& textColor, int& response)>;

    explicit LeditControl(QWidget* parent = nullptr);
    ~LeditControl() override;

    // ---- Text ----------------------------------------------------------------------------
    // The whole text, a fresh copy each time (IsEmpty is the cheap test for an empty pane).
    QString Text() const;
    // Same text: nothing happens. Other text: one undoable minimal edit (common start and end
    // kept), so bookmarks, caret and scroll position stay where they can.
    void SetText(const QString& text);
    bool IsEmpty() const;
    // Whether the text holds `what` (case-exact), searched in the engine's own bytes without
    // a copy of the text; an empty `what` is in any text that is not empty.
    bool Contains(const QString& what) const;
    int TextLength() const;  // in characters (counts the whole text)
    // Empties the text and the undo history; a new document (UTF-8, LF line ends).
    void Clear();

    // Loads a file: bytes that are valid UTF-8 go to the engine as they are, anything else
    // is read as Windows-1252; the choice and the line ends are kept for SaveToFile. Empties
    // the undo history. The file is read a piece at a time into a document of the engine's own,
    // measured as it goes (DocumentStream), which replaces the pane's only once the whole file
    // is read and within every limit. Says why a file was not loaded: one that cannot be opened
    // or read to its end, or one past a limit of DocumentLimits.h, leaves the text as it was.
    DocumentRead LoadFromFile(const QString& path);
    // Writes the text in the encoding it was loaded with, through a temporary file renamed
    // over the old one; false on failure (the old file is left as it was). written, when
    // given, receives the new file's identity. The text goes to the file from where the engine
    // keeps it, without a copy of the whole (a Windows-1252 text through one buffer of a
    // piece's size).
    bool SaveToFile(const QString& path, FileIdentity* written = nullptr);
    // SaveToFile that replaces the file only while it is as a check found it (found: the file
    // then there, nullopt for none; see AtomicFileWriter::ReplaceOnlyIfUnchanged).
    SaveOutcome SaveToFileIfUnchanged(const QString& path, const std::optional<FileIdentity>& found,
                                      FileIdentity* written = nullptr);
    // True when the text came from a Windows-1252 file (and is saved that way).
    bool IsAnsiEncoded() const { return ansi_; }
    // True when the text came from a UTF-8 file that began with a byte-order mark: the mark is
    // no part of the text, and SaveToFile writes it first again.
    bool HasByteOrderMark() const { return bom_; }
    // Sets the encoding SaveToFile writes, for a text that came from elsewhere (an import).
    void SetAnsiEncoded(bool ansi) { ansi_ = ansi; }
    // The document's line end, the one Enter types: that of the first line end of the text as
    // loaded or set ("\r\n", "\n" or "\r"), "\n" for a new document.
    QString LineEnd() const;

    // ---- Lines (numbered from 1; positions within a line from 0, in characters) ----------
    int LineCount() const;
    QString GetLine(int line) const;    // without its line end; empty outside the text
    int GetLineLength(int line) const;  // characters, line end not counted; 0 outside
    int CurrentLine() const;            // line of the caret
    // Pixel position (relative to this control) of the top left of a text position.
    void GetLocation(int line, int pos, int& x, int& y) const;

    // ---- Selection and the position buffer ----------------------------------------------
    int StartLine = 1;
    int StartPos = 0;
    int EndLine = 1;
    int EndPos = 0;
    // Copies the visible selection (start before end) into the position buffer.
    void GetSelection();
    // Makes the position buffer the visible selection (clamped into the text) and brings
    // its end into view.
    void SetSelection();
    QString SelText() const;
    // Replaces the selection (or inserts at the caret); the caret ends after the new text.
    void SetSelText(const QString& text);
    // SetSelText for text the program inserts (snippets): its line ends become the document's
    // own; a document without a line end yet takes the text's as its own.
    void InsertText(const QString& text);
    int SelLength() const;  // characters
    void SelectAll();
    // Puts the caret at a point of the pane (twips, relative to this control), dropping any
    // selection, as a left click there would.
    void PlaceCaretAt(int xTwips, int yTwips);

    // ---- Words -------------------------------------------------------------------------------
    // The word at the caret (the word containing it, else the word ending at it), exactly as
    // the colouring reports words; empty in comments, strings and blanks. Stored in WordText.
    QString GetCurrentWord();
    // The name at the caret inside that word: the run of letters, digits and "_" (with a "$"
    // just before it) that holds the caret or ends at it; "kamp" in "asig/kamp*kenv". Empty
    // where GetCurrentWord is. Stored in WordText.
    QString GetCurrentName();
    QString WordText() const { return wordText_; }

    // ---- Searching ---------------------------------------------------------------------------
    // All searches are case-sensitive; a downward search never wraps; an upward one never
    // wraps; kSearchWhole goes down from the selection and then on from the top.
    QString SearchFindString;
    QString SearchReplaceString;
    bool SearchWholeWords = false;
    int SearchDirection = kSearchDown;
    // Searches from the visible selection (down: after it, up: before it); the match becomes
    // the visible selection and is brought into view. 1 found, 0 not.
    int Find();
    // Searches from the position buffer (down: after its end, up: before its start) and
    // writes the match into the buffer; the view and the selection stay. 1 found, 0 not
    // (the buffer is then unchanged).
    int QuietFind();
    // Replaces the selection, when it holds SearchFindString (as the last Find left it), by
    // SearchReplaceString; the caret ends after the inserted text. 1 replaced, 0 not.
    int Replace();
    // Replaces every match in the whole text (whole words honoured), each as its own edit,
    // all in one undo step. Returns the number of replacements.
    int ReplaceAll();
    // Replaces by SearchReplaceString every match from the end of the selection to the end of
    // the text, as Find down and Replace repeated until Find answers 0 would: each search
    // starts after the text just inserted (a replacement holding the search text is not
    // found again), and the whole-word test sees the text as it stands then. One pass over
    // the text and one undo step; the caret ends after the last inserted text, in view.
    // Returns the number of replacements.
    int ReplaceToEnd();

    // ---- Scrolling and geometry ----------------------------------------------------------
    int FirstVisibleLine() const;
    void SetFirstVisibleLine(int line);  // any value; clamped into the text
    int UnitsVertical() const;           // height of one text line in pixels, never 0
    int LinesOnScreen() const;           // whole lines that fit in the pane
    // Height in pixels of the part of the pane that shows rows of text: above its horizontal
    // scroll bar when that is shown.
    int TextAreaHeight() const;

    // ---- Editing -----------------------------------------------------------------------------
    void Undo();
    void Redo();
    bool CanUndo() const;
    void EmptyUndoBuffer();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Numbered modified flags: every change of the text sets all of them.
    bool IsModified(int flag) const;
    void ClearModify(int flag);
    // Sets all the modified flags as a change does, the text left as it is (a text that now
    // stands for a file it has not been written to).
    void MarkModified();

    // ---- What an edit changes -------------------------------------------------------------
    // One edit of the text, in bytes, as the Editing event reports it before it is made.
    struct TextEdit {
        long position = 0;
        long removed = 0;   // bytes from position that go
        long inserted = 0;  // bytes that come in their place
    };
    // Bytes [start, end) of the text where the engine keeps them, in one piece or, across the
    // point where it keeps its text apart, two; nothing is copied or moved.
    std::array<std::string_view, 2> BytesInPlace(long start, long end) const;

    // ---- Edits since a mark, and copies between panes ------------------------------------
    // What changed since MarkEdits, in bytes: as many at the start and as many at the end of
    // the text are as they were then (each as long as the text when nothing changed).
    struct EditedSpan {
        long keptStart = 0;
        long keptEnd = 0;
        long length = 0;  // of the text now
    };
    void MarkEdits();
    EditedSpan EditsSinceMark() const;
    // Takes the whole text of another pane, its line end and its file's encoding, as after a
    // load: no undo history, the caret at the start.
    void LoadFromPane(const LeditControl& from);

    // A document filled a piece at a time away from the pane, then put in place of its text as
    // a loaded file's is (LoadFromFile fills one): no undo history, the caret at the start. One
    // that is not shown is dropped, and the pane stays as it was.
    class DocumentLoader {
      public:
        // For a text of about `bytes` (the engine makes room for it and for typing).
        DocumentLoader(LeditControl& pane, qint64 bytes);
        ~DocumentLoader();
        DocumentLoader(const DocumentLoader&) = delete;
        DocumentLoader& operator=(const DocumentLoader&) = delete;
        // Appends UTF-8 text; false once the engine has taken no more (the fill is dropped).
        bool Add(std::string_view text);
        // Whether the fill goes on: nothing was refused and nothing dropped it.
        bool Filling() const { return loader_ != nullptr; }
        // Ends the fill without showing it.
        void Drop();
        // Puts the document in place of the pane's text, with the line end of firstLineEnd
        // ("\r\n", "\r" or "\n"; LF when empty), saved as Windows-1252 when ansi and with a
        // byte-order mark when bom. False, the pane as it was, when the fill was dropped.
        bool Show(std::string_view firstLineEnd, bool ansi, bool bom = false);
        // Show leaves a pane that already holds the same text as it is (as SetText does), its
        // undo history, caret and modified flags and all; only the encoding is taken.
        void KeepSameText() { keepSame_ = true; }

      private:
        friend class LeditControl;
        bool ShowWithMode(int eolMode, bool ansi, bool bom);

        LeditControl& pane_;
        ::ILoader* loader_ = nullptr;
        qint64 length_ = 0;
        bool keepSame_ = false;
        bool same_ = true;  // the bytes added so far are the pane's own from its start
    };
    // Replaces bytes [start, end) of the text by bytes [fromStart, fromEnd) of another pane's
    // text, as one undoable edit, without a copy of either whole text; this pane takes the
    // other's line end. The view stays where it was.
    void ReplaceFromPane(long start, long end, const LeditControl& from, long fromStart,
                         long fromEnd);

    int TabStopSize() const;        // the tab width in force
    void SetTabStopSize(int size);  // values below 1 are not taken
    bool AutoIndent() const;
    void SetAutoIndent(bool on);

    // ---- Colours (0x00BBGGRR) ----------------------------------------------------------------
    OleColor BackColor() const { return backColor_; }
    void SetBackColor(OleColor color);
    OleColor ForeColor() const { return foreColor_; }  // comments and uncoloured text
    void SetForeColor(OleColor color);
    OleColor BackColorSelected() const { return selBackColor_; }
    void SetBackColorSelected(OleColor color);
    OleColor ForeColorSelected() const { return selForeColor_; }
    void SetForeColorSelected(OleColor color);

    // ---- Fonts -------------------------------------------------------------------------------
    QString FontName() const;  // the face really in use
    void SetFontName(const QString& name);
    double FontSize() const { return font_.pointSizeF(); }
    void SetFontSize(double points);
    bool FontBold() const { return font_.bold(); }
    void SetFontBold(bool on);
    bool FontItalic() const { return font_.italic(); }
    void SetFontItalic(bool on);
    bool FontUnderline() const { return font_.underline(); }
    void SetFontUnderline(bool on);
    // Kept and reported; the engine draws no strikethrough.
    bool FontStrikethru() const { return font_.strikeOut(); }
    void SetFontStrikethru(bool on);
    QFont Font() const { return font_; }
    void SetFont(const QFont& font);

    // ---- Bookmarks (slots 1 to kBookmarkSlots; lines move with the text) ----------------------
    static constexpr int kBookmarkSlots = 24;
    // Line -1 frees the slot; a line outside the text is refused (false).
    bool SetBookmark(int slot, int line);
    int GetBookmarkLine(int slot) const;  // -1 for a free slot
    void SetBookmarkBackColor(int slot, OleColor color);
    void SetBookmarkForeColor(int slot, OleColor color);
    void RemoveBookmarkBackColor(int slot);
    void RemoveBookmarkForeColor(int slot);

    // ---- Colouring -----------------------------------------------------------------------------
    void SetControlHighlight(HighlightHandler handler);
    // Asks the callback again for the text shown (after a colour change) and repaints; text
    // outside the view is asked again when it comes into view.
    void Redraw();

    // ---- Focus -------------------------------------------------------------------------------
    void SetFocus();
    bool HasFocus() const;
    // Whether the caret blinks: it stops once no key or click has come for a while.
    bool CaretBlinks() const;
    void SetCaretRestForTest(int ms);

    // The classic shift state of a key or mouse event: 1 Shift, 2 Ctrl, 4 Alt, summed.
    static int ShiftMask(Qt::KeyboardModifiers modifiers);

    // The engine underneath, for tests and for the window's drawing aids only.
    QsciScintilla* Engine() const;

  signals:
    // After each change of the text (one per edit command or typed key).
    void Change();
    // Before each single edit of the text (an edit command may make several, an undo or a
    // replace of every match one per piece), while the text still is as it was: listeners may
    // read it (BytesInPlace) but not change it. What came in is there to read once the edit
    // is made: from the next Editing event or the Change event on.
    void Editing(const zs::LeditControl::TextEdit& edit);
    // The modified flags were set: by an edit (reported as Editing is) or by MarkModified.
    void Modified();
    // Before the pane handles a key (Qt key code, ShiftMask state); set keyCode to 0 to
    // swallow the key.
    void KeyDown(int& keyCode, int shift);
    // For a key that types a character (control characters such as Enter, Tab and Backspace
    // included), before it is inserted; 0 swallows it, another code types that character.
    void KeyPress(int& keyAscii);
    // Mouse buttons 1 left, 2 right, 4 middle; x and y in twips relative to this control.
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    // Every change of the first visible line, whatever caused it.
    void VertScroll();
    // Every change of TextAreaHeight: the pane resized, or its horizontal scroll bar came or
    // went (the engine shows it once it has drawn a line wider than the pane).
    void TextAreaResized();
    // The wheel over the pane, in whole notches: +120 away from the user, -120 towards.
    // The pane itself never scrolls or zooms by the wheel, nor takes the focus by it.
    void Wheel(int delta);

  private:
    friend class LeditEngine;
    friend class LeditStyler;

    struct Palette;
    class OpGuard;

    // Engine notifications and event hooks.
    void OnModified(int type, long position, long length);
    // An edit about to be made: the events that announce it.
    void ReportEdit(const TextEdit& edit);
    // Puts a document the engine's loader filled in place of the pane's, with the settings the
    // engine keeps with a document; length is its bytes, eolMode the engine's line-end mode.
    void ShowLoadedDocument(void* document, long length, int eolMode);
    // Makes the engine's buffer hold at least `bytes` with room to type.
    void ReserveRoom(long bytes);
    void OnCharAdded(int ch);
    void CheckVertScroll();
    void CheckTextAreaHeight();
    void EngineKeyPress(QKeyEvent* event);
    void PressIntoEngine(QKeyEvent* event);  // one key into the engine, as one edit command
    void EngineMouse(QMouseEvent* event, bool press);
    void EngineWheel(QWheelEvent* event);
    void BeforePaint();
    // A key, a click or the focus: the caret blinks again, and for a while longer.
    void WakeCaret();

    // Styling: only the lines in view are coloured; the others are lexed for their comment
    // state alone and coloured when they come into view.
    void StyleRange(int startPos, int endPos);
    void ColourStaleVisible();
    void RestyleLine(int line0);
    void EnsureLexedTo(int line0);
    // The word item at the caret (see GetCurrentWord) with the caret line's items and text.
    const LexToken* CaretWordToken(std::vector<LexToken>& tokens, long& lineStart,
                                   std::string_view& lineText);
    void VisibleLines(int& first0, int& last0) const;
    int StyleFor(OleColor fore, OleColor back);
    int NewPaletteStyle(OleColor fore, OleColor back);  // -1 when no style is left
    int TwinStyle(int style);
    int RepeatedItemStyle(const LexToken& token, std::string_view line, bool markFore,
                          OleColor markColor);
    void CutIntoShortRuns(char* styles, std::string_view line);
    void ColourLongLineAt(long position);
    int ItemStyle(const LexToken& token, std::string_view line, bool markFore, OleColor markColor);
    bool BookmarkForeOf(int line0, OleColor& color) const;
    void ApplyFont();
    void ApplyFontToStyle(int style);
    void ApplyDefaultStyle();
    bool LineStartsInComment(int line0) const;
    void SetLineState(int line0, bool inComment, unsigned generation);

    // Engine bytes, and conversions between (line from 1, character position) and them.
    long ByteLength() const;
    // Where in [start, end] the engine's text is kept apart (start or end when elsewhere).
    long GapWithin(long start, long end) const;
    std::string_view RangeView(long start, long length) const;
    // Hands the text to visit in pieces of at most maxBytes as the engine keeps it: none spans
    // the engine's gap, so none makes it move the text, and each ends where a character ends
    // (a character split by the gap is a small piece that moves only its own bytes). Stops at
    // the first false.
    bool VisitTextPieces(long maxBytes, const std::function<bool(std::string_view)>& visit) const;
    // SaveToFile, and SaveToFileIfUnchanged when found is given.
    SaveOutcome WriteText(const QString& path, const std::optional<FileIdentity>* found,
                          FileIdentity* written);
    QByteArray Bytes(long start, long end) const;
    long LineStartByte(int line0) const;
    long LineEndByte(int line0) const;
    long BytePos(int line, int pos) const;
    void LinePosOf(long bytePos, int& line, int& pos) const;

    // Searching.
    bool SearchDown(const QByteArray& needle, long from, long& ms, long& me) const;
    bool SearchUp(const QByteArray& needle, long before, long& ms, long& me) const;
    bool FindFrom(long selStart, long selEnd, long& ms, long& me) const;
    void ReplaceBytes(long start, long end, const QByteArray& bytes);
    // Replaces the matches (starts ascending, each `length` bytes) in one undo step.
    int ReplaceMatches(const std::vector<long>& starts, long length, const QByteArray& replacement);

    LeditEngine* sci_ = nullptr;
    LeditStyler* styler_ = nullptr;
    HighlightHandler highlight_;
    std::unique_ptr<Palette> palette_;

    OleColor backColor_ = 0xFFFFFF;
    OleColor foreColor_ = 0x000000;
    OleColor selBackColor_ = 0x800000;
    OleColor selForeColor_ = 0xFFFFFF;
    QFont font_;
    QString fontFamilyInUse_;

    QString wordText_;
    bool ansi_ = false;
    bool bom_ = false;
    bool autoIndent_ = false;

    // Modified flags: a change count, and the count at which each flag was last cleared.
    std::uint64_t changeCount_ = 0;
    long reserved_ = 0;  // the buffer size last asked of the engine
    // Bytes left as they were at the start and the end of the text since MarkEdits.
    long keptStart_ = 0;
    long keptEnd_ = 0;
    std::map<int, std::uint64_t> cleanAt_;

    int opDepth_ = 0;
    bool changePending_ = false;
    bool changeQueued_ = false;
    int lastFirstLine_ = 1;
    int lastTextAreaHeight_ = -1;
    WheelNotches wheelNotches_;
    bool inStyling_ = false;
    std::string styleScratch_;
    std::vector<LexToken> caretTokens_;
    // Item text -> style, per kind of item, while one long line is coloured.
    std::unordered_map<std::string_view, int> itemStyles_[kLexKindCount];
    unsigned generation_ = 1;
    bool retryScheduled_ = false;
    QTimer* caretRest_ = nullptr;
    int blinkPeriod_ = 0;  // the caret's blink period while it rests, else 0

    struct Bookmark {
        int handle = -1;
        bool back = false;
        bool fore = false;
        OleColor backColor = 0;
        OleColor foreColor = 0;
    };
    std::map<int, Bookmark> bookmarks_;
};

}  // namespace zs
