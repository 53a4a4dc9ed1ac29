// The editor pane over the Scintilla engine: character positions over UTF-8 bytes, searches,
// modified flags, bookmarks, and colouring that asks the owner only for the lines shown.
#include "platform/editor/LeditControl.h"

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/editor/LeditEngine.h"
#include "platform/editor/LeditLexer.h"
#include "platform/editor/LongLineRuns.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"
#include "platform/windows/Twips.h"

namespace zs {

namespace {

using SB = QsciScintillaBase;

// Line state of the engine, per line: bit 0 says the line starts inside a "/*" comment; the
// bits above hold the colouring generation the line was last coloured in (0: not coloured).
constexpr int kInCommentBit = 1;
constexpr unsigned kGenerationLimit = 0x3FFFFFFFu;
// Lines from kLongLineBytes on are coloured in short runs (see LongLineRuns.h).
constexpr long kLongLine = kLongLineBytes;
// The engine notices the pane asks for: those that announce an edit.
constexpr unsigned long kEditNotices = SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE;
// Milliseconds without a key or a click after which the caret stops blinking.
constexpr int kCaretBlinkMs = 10000;

unsigned GenerationOf(int state) {
    return static_cast<unsigned>(state) >> 1;
}
int MakeState(bool inComment, unsigned generation) {
    return static_cast<int>((generation << 1) | (inComment ? 1u : 0u));
}

// Style numbers the engine reserves for its own use.
bool IsReservedStyle(int style) {
    return style >= 32 && style <= 39;
}

// The last character of UTF-8 text ("" for an empty text).
std::string_view LastCharOf(std::string_view text) {
    if (text.empty()) return text;
    std::size_t i = text.size() - 1;
    while (i > 0 && IsUtf8Continuation(text[i])) --i;
    return text.substr(i);
}

// IsWholeWordMatch for the match [start, end) of text with `before` in place of the text before
// it ("" for none).
bool IsWholeWordAfter(std::string_view before, std::string_view text, std::size_t start,
                      std::size_t end) {
    std::string around(before);
    // The match and the whole character after it (four bytes at most).
    around.append(text.substr(start, std::min(text.size(), end + 4) - start));
    return IsWholeWordMatch(around, before.size(), before.size() + (end - start));
}

// The keys the pane serves itself: caret movement and selection, deleting, line breaks, tabs,
// and the clipboard and undo keys. Every other key is left to the window.
struct KeyBinding {
    int key;
    int modifiers;
    int command;
};
constexpr int kNone = 0;
constexpr int kShift = SB::SCMOD_SHIFT;
constexpr int kCtrl = SB::SCMOD_CTRL;
const KeyBinding kKeyMap[] = {
    {SB::SCK_DOWN, kNone, SB::SCI_LINEDOWN},
    {SB::SCK_DOWN, kShift, SB::SCI_LINEDOWNEXTEND},
    {SB::SCK_UP, kNone, SB::SCI_LINEUP},
    {SB::SCK_UP, kShift, SB::SCI_LINEUPEXTEND},
    {SB::SCK_LEFT, kNone, SB::SCI_CHARLEFT},
    {SB::SCK_LEFT, kShift, SB::SCI_CHARLEFTEXTEND},
    {SB::SCK_LEFT, kCtrl, SB::SCI_WORDLEFT},
    {SB::SCK_LEFT, kCtrl | kShift, SB::SCI_WORDLEFTEXTEND},
    {SB::SCK_RIGHT, kNone, SB::SCI_CHARRIGHT},
    {SB::SCK_RIGHT, kShift, SB::SCI_CHARRIGHTEXTEND},
    {SB::SCK_RIGHT, kCtrl, SB::SCI_WORDRIGHT},
    {SB::SCK_RIGHT, kCtrl | kShift, SB::SCI_WORDRIGHTEXTEND},
    {SB::SCK_HOME, kNone, SB::SCI_VCHOME},
    {SB::SCK_HOME, kShift, SB::SCI_VCHOMEEXTEND},
    {SB::SCK_HOME, kCtrl, SB::SCI_DOCUMENTSTART},
    {SB::SCK_HOME, kCtrl | kShift, SB::SCI_DOCUMENTSTARTEXTEND},
    {SB::SCK_END, kNone, SB::SCI_LINEEND},
    {SB::SCK_END, kShift, SB::SCI_LINEENDEXTEND},
    {SB::SCK_END, kCtrl, SB::SCI_DOCUMENTEND},
    {SB::SCK_END, kCtrl | kShift, SB::SCI_DOCUMENTENDEXTEND},
    {SB::SCK_PRIOR, kNone, SB::SCI_PAGEUP},
    {SB::SCK_PRIOR, kShift, SB::SCI_PAGEUPEXTEND},
    {SB::SCK_NEXT, kNone, SB::SCI_PAGEDOWN},
    {SB::SCK_NEXT, kShift, SB::SCI_PAGEDOWNEXTEND},
    {SB::SCK_DELETE, kNone, SB::SCI_CLEAR},
    {SB::SCK_DELETE, kShift, SB::SCI_CUT},
    {SB::SCK_DELETE, kCtrl, SB::SCI_DELWORDRIGHT},
    {SB::SCK_INSERT, kShift, SB::SCI_PASTE},
    {SB::SCK_INSERT, kCtrl, SB::SCI_COPY},
    {SB::SCK_ESCAPE, kNone, SB::SCI_CANCEL},
    {SB::SCK_BACK, kNone, SB::SCI_DELETEBACK},
    {SB::SCK_BACK, kShift, SB::SCI_DELETEBACK},
    {SB::SCK_BACK, kCtrl, SB::SCI_DELWORDLEFT},
    {SB::SCK_TAB, kNone, SB::SCI_TAB},
    {SB::SCK_TAB, kShift, SB::SCI_BACKTAB},
    {SB::SCK_RETURN, kNone, SB::SCI_NEWLINE},
    {SB::SCK_RETURN, kShift, SB::SCI_NEWLINE},
    {'Z', kCtrl, SB::SCI_UNDO},
    {'Y', kCtrl, SB::SCI_REDO},
    {'X', kCtrl, SB::SCI_CUT},
    {'C', kCtrl, SB::SCI_COPY},
    {'V', kCtrl, SB::SCI_PASTE},
    {'A', kCtrl, SB::SCI_SELECTALL},
};

}  // namespace

// ---- The colouring lexer ----------------------------------------------------------------------

class LeditStyler : public QsciLexerCustom {
  public:
    explicit LeditStyler(LeditControl* owner) : QsciLexerCustom(owner), owner_(owner) {}
    const char* language() const override { return "Csound"; }
    // No style is described, so the engine's style settings stay the pane's own.
    QString description(int) const override { return {}; }
    int styleBitsNeeded() const override { return 8; }
    void styleText(int start, int end) override { owner_->StyleRange(start, end); }

  private:
    LeditControl* owner_;
};

namespace {

// The engine's own accessibility object counts the characters from the start of the text at
// every caret move, which on a large score costs more than the rest of a keystroke. Unless an
// assistive tool is listening, the pane gets a plain accessible editable widget instead.
QAccessibleInterface* PaneAccessibility(const QString& className, QObject* object) {
    if (className != QLatin1String("QsciScintilla") || QAccessible::isActive()) return nullptr;
    auto* engine = dynamic_cast<LeditEngine*>(object);
    return engine ? new QAccessibleWidget(engine, QAccessible::EditableText) : nullptr;
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

LeditControl::LeditControl(QWidget* parent) : QWidget(parent), palette_(new Palette) {
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(PaneAccessibility);
        return true;
    }();
    (void)accessibilityInstalled;
    sci_ = new LeditEngine(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sci_);
    setFocusProxy(sci_);
    // A click or Tab gives the pane the keyboard focus, the wheel does not: turning the wheel
    // over a pane scrolls it and the next keystroke still goes where the focus was.
    sci_->setFocusPolicy(Qt::StrongFocus);
    sci_->setFrameShape(QFrame::NoFrame);

    sci_->Send(SB::SCI_SETCODEPAGE, SB::SC_CP_UTF8);
    styler_ = new LeditStyler(this);
    sci_->setLexer(styler_);
    for (int margin = 0; margin < 5; ++margin) sci_->Send(SB::SCI_SETMARGINWIDTHN, margin, 0);
    // Only the notices that announce an edit are asked for: the notices after an edit make the
    // engine's accessibility support count the characters from the start of the text on every
    // keystroke, and style and line-state notices would cost a signal per line while styling.
    // (A key on a long line asks for the notices after its edit as well: see PressIntoEngine.)
    sci_->Send(SB::SCI_SETMODEVENTMASK, kEditNotices);
    sci_->Send(SB::SCI_SETEOLMODE, SB::SC_EOL_LF);
    sci_->Send(SB::SCI_SETSCROLLWIDTHTRACKING, 1);
    // The engine's own after-move handler counts the caret's column from the start of its line
    // (for a signal and a brace matching the pane uses neither): on a line of megabytes that
    // is a good part of every keystroke.
    QObject::disconnect(sci_, SIGNAL(SCN_UPDATEUI(int)), sci_, SLOT(handleUpdateUI(int)));
    // Lines in view keep their layout from one drawing to the next: laying out a line of
    // megabytes again at every repaint would cost as much as a keystroke on it.
    sci_->Send(SB::SCI_SETLAYOUTCACHE, SB::SC_CACHE_PAGE);
    sci_->Send(SB::SCI_SETZOOM, 0);
    sci_->Send(SB::SCI_CLEARALLCMDKEYS);
    for (const KeyBinding& k : kKeyMap)
        sci_->Send(SB::SCI_ASSIGNCMDKEY, static_cast<unsigned long>(k.key | (k.modifiers << 16)),
                   k.command);
    for (int slot = 1; slot <= kBookmarkSlots; ++slot)
        sci_->Send(SB::SCI_MARKERDEFINE, slot, SB::SC_MARK_EMPTY);

    font_ = QFont(QStringLiteral("Courier New"));
    font_.setStyleHint(QFont::TypeWriter);
    font_.setPointSizeF(10);
    ApplyFont();
    ApplyDefaultStyle();
    SetBackColorSelected(selBackColor_);
    SetForeColorSelected(selForeColor_);

    connect(sci_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                if (type & (SB::SC_MOD_INSERTTEXT | SB::SC_MOD_DELETETEXT))
                    ColourLongLineAt(position);
                else
                    OnModified(type, position, length);
            });
    connect(sci_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int) { CheckVertScroll(); });
    connect(sci_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { CheckVertScroll(); });
    connect(sci_, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) { OnCharAdded(ch); });
    connect(sci_, &QsciScintillaBase::SCN_ZOOM, this, [this] {
        if (sci_->Send(SB::SCI_GETZOOM) != 0) sci_->Send(SB::SCI_SETZOOM, 0);
    });
    // The caret blinks while the composer works and stands still once no key or click has
    // come for a while, as in the desktop's own text fields: a blinking caret wakes the program
    // twice a second for as long as the window stays open.
    caretRest_ = new QTimer(this);
    caretRest_->setObjectName(QStringLiteral("caretRest"));
    caretRest_->setSingleShot(true);
    caretRest_->setInterval(kCaretBlinkMs);
    connect(caretRest_, &QTimer::timeout, this, [this] {
        blinkPeriod_ = static_cast<int>(sci_->Send(SB::SCI_GETCARETPERIOD));
        sci_->Send(SB::SCI_SETCARETPERIOD, 0);
    });
    caretRest_->start();
    lastFirstLine_ = FirstVisibleLine();
}

LeditControl::~LeditControl() = default;

void LeditControl::WakeCaret() {
    if (blinkPeriod_ > 0) {
        sci_->Send(SB::SCI_SETCARETPERIOD, static_cast<unsigned long>(blinkPeriod_));
        blinkPeriod_ = 0;
    }
    caretRest_->start();
}

void LeditControl::SetCaretRestForTest(int ms) {
    caretRest_->setInterval(ms);
    caretRest_->start();
}

bool LeditControl::CaretBlinks() const {
    return sci_->Send(SB::SCI_GETCARETPERIOD) > 0;
}

QsciScintilla* LeditControl::Engine() const {
    return sci_;
}

// ---- Engine access helpers -----------------------------------------------------------------

long LeditControl::ByteLength() const {
    return sci_->Send(SB::SCI_GETLENGTH);
}

std::string_view LeditControl::RangeView(long start, long length) const {
    const long total = ByteLength();
    start = std::clamp(start, 0L, total);
    length = std::clamp(length, 0L, total - start);
    if (length == 0) return {};
    const auto* p =
        reinterpret_cast<const char*>(sci_->Send(SB::SCI_GETRANGEPOINTER, start, length));
    return p ? std::string_view(p, static_cast<std::size_t>(length)) : std::string_view();
}

QByteArray LeditControl::Bytes(long start, long end) const {
    const std::string_view v = RangeView(start, end - start);
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

long LeditControl::LineStartByte(int line0) const {
    return sci_->Send(SB::SCI_POSITIONFROMLINE, line0);
}

long LeditControl::LineEndByte(int line0) const {
    return sci_->Send(SB::SCI_GETLINEENDPOSITION, line0);
}

long LeditControl::BytePos(int line, int pos) const {
    const int count = LineCount();
    const int line0 = std::clamp(line, 1, count) - 1;
    const long start = LineStartByte(line0);
    if (pos <= 0) return start;
    const std::string_view text = RangeView(start, LineEndByte(line0) - start);
    return start + Utf8OffsetOfUnits(text, pos);
}

void LeditControl::LinePosOf(long bytePos, int& line, int& pos) const {
    const int line0 = static_cast<int>(sci_->Send(SB::SCI_LINEFROMPOSITION, bytePos));
    const long start = LineStartByte(line0);
    line = line0 + 1;
    pos = Utf16Length(RangeView(start, bytePos - start));
}

void LeditControl::ReplaceBytes(long start, long end, const QByteArray& bytes) {
    sci_->Send(SB::SCI_SETTARGETSTART, start);
    sci_->Send(SB::SCI_SETTARGETEND, end);
    sci_->SendText(SB::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                   bytes.constData());
}

// ---- Text ---------------------------------------------------------------------------------------

QString LeditControl::Text() const {
    const std::string_view all = RangeView(0, ByteLength());
    return FromUtf8KeepingBom(all.data(), static_cast<qsizetype>(all.size()));
}

void LeditControl::SetText(const QString& text) {
    const QByteArray next = text.toUtf8();
    const std::string_view old = RangeView(0, ByteLength());
    const std::string_view now(next.constData(), static_cast<std::size_t>(next.size()));
    if (old == now) return;

    // The common start and end, cut back to whole characters in both texts.
    const std::size_t shorter = std::min(old.size(), now.size());
    std::size_t prefix = 0;
    while (prefix < shorter && old[prefix] == now[prefix]) ++prefix;
    while (prefix > 0 && ((prefix < old.size() && IsUtf8Continuation(old[prefix])) ||
                          (prefix < now.size() && IsUtf8Continuation(now[prefix]))))
        --prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && (IsUtf8Continuation(old[old.size() - suffix]) ||
                          IsUtf8Continuation(now[now.size() - suffix])))
        --suffix;
    const long start = static_cast<long>(prefix);
    const long oldEnd = static_cast<long>(old.size() - suffix);
    const QByteArray middle = next.mid(static_cast<qsizetype>(prefix),
                                       static_cast<qsizetype>(now.size() - suffix - prefix));
    const int eol = EngineEolModeOf(now);

    OpGuard guard(this);
    sci_->Send(SB::SCI_BEGINUNDOACTION);
    ReplaceBytes(start, oldEnd, middle);
    sci_->Send(SB::SCI_ENDUNDOACTION);
    sci_->Send(SB::SCI_SETEOLMODE, eol);
}

bool LeditControl::IsEmpty() const {
    return ByteLength() == 0;
}

bool LeditControl::Contains(const QString& what) const {
    const long total = ByteLength();
    if (total == 0) return false;
    const QByteArray bytes = what.toUtf8();
    const std::string_view needle(bytes.constData(), std::size_t(bytes.size()));
    if (needle.empty()) return true;
    // Asked for the whole text at once, the engine would move the second of its two parts (up
    // to the whole text) to join them, and the next edit would move it back. Each part is
    // searched where it lies, and the few bytes across the split in a copy of their own.
    const auto [before, after] = BytesInPlace(0, total);
    if (before.find(needle) != std::string_view::npos ||
        after.find(needle) != std::string_view::npos)
        return true;
    const std::size_t reach = needle.size() - 1;
    std::string across(before.substr(before.size() - std::min(before.size(), reach)));
    across.append(after.substr(0, std::min(after.size(), reach)));
    return across.find(needle) != std::string_view::npos;
}

int LeditControl::TextLength() const {
    return Utf16Length(RangeView(0, ByteLength()));
}

void LeditControl::Clear() {
    OpGuard guard(this);
    sci_->Send(SB::SCI_SETUNDOCOLLECTION, 0);
    sci_->Send(SB::SCI_CLEARALL);
    sci_->Send(SB::SCI_EMPTYUNDOBUFFER);
    sci_->Send(SB::SCI_SETUNDOCOLLECTION, 1);
    sci_->Send(SB::SCI_SETEOLMODE, SB::SC_EOL_LF);
    palette_->pieces.clear();
    ansi_ = false;
    bom_ = false;
}

// ---- Lines --------------------------------------------------------------------------------------

int LeditControl::LineCount() const {
    return static_cast<int>(sci_->Send(SB::SCI_GETLINECOUNT));
}

QString LeditControl::GetLine(int line) const {
    if (line < 1 || line > LineCount()) return {};
    const long start = LineStartByte(line - 1);
    const std::string_view text = RangeView(start, LineEndByte(line - 1) - start);
    return FromUtf8KeepingBom(text.data(), static_cast<qsizetype>(text.size()));
}

int LeditControl::GetLineLength(int line) const {
    if (line < 1 || line > LineCount()) return 0;
    const long start = LineStartByte(line - 1);
    return Utf16Length(RangeView(start, LineEndByte(line - 1) - start));
}

int LeditControl::CurrentLine() const {
    return static_cast<int>(
               sci_->Send(SB::SCI_LINEFROMPOSITION, sci_->Send(SB::SCI_GETCURRENTPOS))) +
           1;
}

void LeditControl::GetLocation(int line, int pos, int& x, int& y) const {
    const long at = BytePos(line, pos);
    const QPoint inView(static_cast<int>(sci_->Send(SB::SCI_POINTXFROMPOSITION, 0, at)),
                        static_cast<int>(sci_->Send(SB::SCI_POINTYFROMPOSITION, 0, at)));
    const QPoint p = sci_->viewport()->mapTo(this, inView);
    x = p.x();
    y = p.y();
}

// ---- Selection ----------------------------------------------------------------------------------

void LeditControl::GetSelection() {
    LinePosOf(sci_->Send(SB::SCI_GETSELECTIONSTART), StartLine, StartPos);
    LinePosOf(sci_->Send(SB::SCI_GETSELECTIONEND), EndLine, EndPos);
}

void LeditControl::SetSelection() {
    const long start = BytePos(StartLine, StartPos);
    const long end = BytePos(EndLine, EndPos);
    sci_->Send(SB::SCI_SETSEL, start, end);
    CheckVertScroll();
}

QString LeditControl::SelText() const {
    const QByteArray bytes =
        Bytes(sci_->Send(SB::SCI_GETSELECTIONSTART), sci_->Send(SB::SCI_GETSELECTIONEND));
    return FromUtf8KeepingBom(bytes.constData(), bytes.size());
}

void LeditControl::SetSelText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const long start = sci_->Send(SB::SCI_GETSELECTIONSTART);
    const long end = sci_->Send(SB::SCI_GETSELECTIONEND);
    OpGuard guard(this);
    sci_->Send(SB::SCI_BEGINUNDOACTION);
    ReplaceBytes(start, end, bytes);
    sci_->Send(SB::SCI_ENDUNDOACTION);
    sci_->Send(SB::SCI_SETEMPTYSELECTION, start + bytes.size());
    sci_->Send(SB::SCI_SCROLLCARET);
}

QString LeditControl::LineEnd() const {
    switch (sci_->Send(SB::SCI_GETEOLMODE)) {
        case SB::SC_EOL_CRLF:
            return QStringLiteral("\r\n");
        case SB::SC_EOL_CR:
            return QStringLiteral("\r");
        default:
            return QStringLiteral("\n");
    }
}

void LeditControl::InsertText(const QString& text) {
    if (LineCount() > 1) {
        SetSelText(WithLineEnds(text, LineEnd()));
        return;
    }
    SetSelText(text);
    const QByteArray bytes = FirstLineEnd(text).toUtf8();
    if (!bytes.isEmpty())
        sci_->Send(SB::SCI_SETEOLMODE,
                   EngineEolModeOf(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

int LeditControl::SelLength() const {
    const long start = sci_->Send(SB::SCI_GETSELECTIONSTART);
    return Utf16Length(RangeView(start, sci_->Send(SB::SCI_GETSELECTIONEND) - start));
}

void LeditControl::SelectAll() {
    sci_->Send(SB::SCI_SELECTALL);
}

void LeditControl::PlaceCaretAt(int xTwips, int yTwips) {
    const QPoint p = sci_->viewport()->mapFrom(this, QPoint(TwipsToPx(xTwips), TwipsToPx(yTwips)));
    const long at = sci_->Send(SB::SCI_POSITIONFROMPOINT,
                               static_cast<unsigned long>(std::max(0, p.x())), std::max(0, p.y()));
    sci_->Send(SB::SCI_GOTOPOS, at);
    CheckVertScroll();
}

// ---- Words --------------------------------------------------------------------------------------

namespace {

// The word or number item of a line that holds byte `at`, else the one ending at it.
const LexToken* WordTokenAt(const std::vector<LexToken>& tokens, int at) {
    const LexToken* word = nullptr;
    for (const LexToken& t : tokens) {
        const bool isWord = t.kind == LexKind::Word || t.kind == LexKind::Number;
        if (!isWord) continue;
        if (t.start <= at && at < t.start + t.length) return &t;
        if (t.start + t.length == at) word = &t;
    }
    return word;
}

}  // namespace

const LexToken* LeditControl::CaretWordToken(std::vector<LexToken>& tokens, long& lineStart,
                                             std::string_view& lineText) {
    const long caret = sci_->Send(SB::SCI_GETCURRENTPOS);
    const int line0 = static_cast<int>(sci_->Send(SB::SCI_LINEFROMPOSITION, caret));
    EnsureLexedTo(line0);
    lineStart = LineStartByte(line0);
    lineText = RangeView(lineStart, LineEndByte(line0) - lineStart);
    // The items up to the first blank at or after the caret are those of the whole line (no
    // word runs over a blank), so a long line is not read past it.
    const auto at = static_cast<std::size_t>(caret - lineStart);
    const std::size_t blank = lineText.find_first_of(" \t", at);
    if (blank != std::string_view::npos) lineText = lineText.substr(0, blank);
    tokens.clear();
    LexLine(lineText, LineStartsInComment(line0), &tokens, at);
    return WordTokenAt(tokens, static_cast<int>(at));
}

QString LeditControl::GetCurrentWord() {
    wordText_.clear();
    long lineStart = 0;
    std::string_view text;
    if (const LexToken* word = CaretWordToken(caretTokens_, lineStart, text))
        wordText_ = QString::fromUtf8(text.data() + word->start, word->length);
    return wordText_;
}

QString LeditControl::GetCurrentName() {
    wordText_.clear();
    long lineStart = 0;
    std::string_view text;
    const LexToken* word = CaretWordToken(caretTokens_, lineStart, text);
    if (!word) return wordText_;
    const std::string_view item =
        text.substr(static_cast<std::size_t>(word->start), static_cast<std::size_t>(word->length));
    const long caret = sci_->Send(SB::SCI_GETCURRENTPOS);
    const auto at = static_cast<std::size_t>(caret - lineStart - word->start);
    std::size_t start = 0, end = 0;
    if (NameAround(item, at, start, end))
        wordText_ = QString::fromUtf8(item.data() + start, static_cast<qsizetype>(end - start));
    return wordText_;
}

// ---- Searching ----------------------------------------------------------------------------------

bool LeditControl::SearchDown(const QByteArray& needle, long from, long& ms, long& me) const {
    const long total = ByteLength();
    if (needle.isEmpty() || from < 0 || from > total) return false;
    // A few bytes before the start, so the whole-word test sees the character before a match.
    const long base = std::max(0L, from - 4);
    const std::string_view text = RangeView(base, total - base);
    const std::string_view pattern(needle.constData(), static_cast<std::size_t>(needle.size()));
    std::size_t pos = static_cast<std::size_t>(from - base);
    while (true) {
        const std::size_t k = text.find(pattern, pos);
        if (k == std::string_view::npos) return false;
        if (!SearchWholeWords || IsWholeWordMatch(text, k, k + pattern.size())) {
            ms = base + static_cast<long>(k);
            me = ms + static_cast<long>(pattern.size());
            return true;
        }
        pos = k + 1;
    }
}

bool LeditControl::SearchUp(const QByteArray& needle, long before, long& ms, long& me) const {
    const long total = ByteLength();
    const long n = needle.size();
    if (n == 0 || before < n) return false;
    // A few bytes past the limit, so the whole-word test sees the character after a match.
    const long span = std::min(total, before + 4);
    const std::string_view text = RangeView(0, span);
    const std::string_view pattern(needle.constData(), static_cast<std::size_t>(n));
    std::size_t pos = static_cast<std::size_t>(before - n);
    while (true) {
        const std::size_t k = text.rfind(pattern, pos);
        if (k == std::string_view::npos) return false;
        if (!SearchWholeWords || IsWholeWordMatch(text, k, k + pattern.size())) {
            ms = static_cast<long>(k);
            me = ms + n;
            return true;
        }
        if (k == 0) return false;
        pos = k - 1;
    }
}

bool LeditControl::FindFrom(long selStart, long selEnd, long& ms, long& me) const {
    const QByteArray needle = SearchFindString.toUtf8();
    if (needle.isEmpty()) return false;
    switch (SearchDirection) {
        case kSearchUp:
            return SearchUp(needle, selStart, ms, me);
        case kSearchWhole:
            return SearchDown(needle, selEnd, ms, me) || SearchDown(needle, 0, ms, me);
        default:
            return SearchDown(needle, selEnd, ms, me);
    }
}

int LeditControl::Find() {
    long ms = 0, me = 0;
    if (!FindFrom(sci_->Send(SB::SCI_GETSELECTIONSTART), sci_->Send(SB::SCI_GETSELECTIONEND), ms,
                  me))
        return 0;
    sci_->Send(SB::SCI_SETSEL, ms, me);
    sci_->Send(SB::SCI_SCROLLRANGE, me, ms);
    CheckVertScroll();
    return 1;
}

int LeditControl::QuietFind() {
    long start = BytePos(StartLine, StartPos);
    long end = BytePos(EndLine, EndPos);
    if (start > end) std::swap(start, end);
    long ms = 0, me = 0;
    if (!FindFrom(start, end, ms, me)) return 0;
    LinePosOf(ms, StartLine, StartPos);
    LinePosOf(me, EndLine, EndPos);
    return 1;
}

int LeditControl::Replace() {
    const long start = sci_->Send(SB::SCI_GETSELECTIONSTART);
    const long end = sci_->Send(SB::SCI_GETSELECTIONEND);
    const QByteArray needle = SearchFindString.toUtf8();
    if (start == end || needle.isEmpty() || Bytes(start, end) != needle) return 0;
    const QByteArray bytes = SearchReplaceString.toUtf8();
    OpGuard guard(this);
    sci_->Send(SB::SCI_BEGINUNDOACTION);
    ReplaceBytes(start, end, bytes);
    sci_->Send(SB::SCI_ENDUNDOACTION);
    sci_->Send(SB::SCI_SETEMPTYSELECTION, start + bytes.size());
    return 1;
}

int LeditControl::ReplaceAll() {
    const QByteArray needle = SearchFindString.toUtf8();
    if (needle.isEmpty()) return 0;
    // The matches of the text as it stands.
    std::vector<long> starts;
    long from = 0, ms = 0, me = 0;
    while (SearchDown(needle, from, ms, me)) {
        starts.push_back(ms);
        from = me;
    }
    return ReplaceMatches(starts, needle.size(), SearchReplaceString.toUtf8());
}

int LeditControl::ReplaceToEnd() {
    const QByteArray needle = SearchFindString.toUtf8();
    if (needle.isEmpty()) return 0;
    const QByteArray replacement = SearchReplaceString.toUtf8();
    const std::string_view inserted(replacement.constData(),
                                    static_cast<std::size_t>(replacement.size()));
    const std::string_view text = RangeView(0, ByteLength());
    const std::string_view pattern(needle.constData(), static_cast<std::size_t>(needle.size()));
    // The matches in one pass over the text as it stands. Each search of a repeated find and
    // replace starts after the text just inserted, where the text is still as it was, so only
    // the whole-word test of a match right after the previous one can differ: it sees the
    // character that stands before it once the previous match is replaced.
    std::vector<long> starts;
    std::size_t resume = std::string_view::npos;  // the end of the last match
    std::string_view before;  // the character that will stand before it ("" at the start)
    std::size_t pos = static_cast<std::size_t>(sci_->Send(SB::SCI_GETSELECTIONEND));
    for (std::size_t k = text.find(pattern, pos); k != std::string_view::npos;
         k = text.find(pattern, pos)) {
        const std::size_t end = k + pattern.size();
        const bool adjacent = k == resume;
        if (SearchWholeWords &&
            !(adjacent ? IsWholeWordAfter(before, text, k, end) : IsWholeWordMatch(text, k, end))) {
            pos = k + 1;
            continue;
        }
        if (!inserted.empty())
            before = LastCharOf(inserted);
        else if (!adjacent)
            before = LastCharOf(text.substr(0, k));
        starts.push_back(static_cast<long>(k));
        resume = pos = end;
    }
    if (starts.empty()) return 0;
    OpGuard guard(this);
    const int count = ReplaceMatches(starts, needle.size(), replacement);
    // The caret after the last inserted text and the view on it, as the search for the last
    // match and its replacement leave them.
    const long last =
        starts.back() + static_cast<long>(count - 1) * (replacement.size() - needle.size());
    const long caret = last + replacement.size();
    sci_->Send(SB::SCI_SETSEL, last, caret);
    sci_->Send(SB::SCI_SCROLLRANGE, caret, last);
    sci_->Send(SB::SCI_SETEMPTYSELECTION, caret);
    return count;
}

// Each match is replaced on its own, from the last one back, so the text between matches is
// never touched: bookmarks and folds on the lines in between stay where they are.
int LeditControl::ReplaceMatches(const std::vector<long>& starts, long length,
                                 const QByteArray& replacement) {
    if (starts.empty()) return 0;
    OpGuard guard(this);
    sci_->Send(SB::SCI_BEGINUNDOACTION);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
        ReplaceBytes(*it, *it + length, replacement);
    sci_->Send(SB::SCI_ENDUNDOACTION);
    return static_cast<int>(starts.size());
}

// ---- Scrolling ----------------------------------------------------------------------------------

int LeditControl::FirstVisibleLine() const {
    return static_cast<int>(sci_->Send(SB::SCI_GETFIRSTVISIBLELINE)) + 1;
}

void LeditControl::SetFirstVisibleLine(int line) {
    const int target = std::clamp(line, 1, LineCount()) - 1;
    sci_->Send(SB::SCI_SETFIRSTVISIBLELINE, target);
    CheckVertScroll();
}

int LeditControl::UnitsVertical() const {
    return std::max(1, static_cast<int>(sci_->Send(SB::SCI_TEXTHEIGHT, 0)));
}

int LeditControl::LinesOnScreen() const {
    return static_cast<int>(sci_->Send(SB::SCI_LINESONSCREEN));
}

void LeditControl::CheckTextAreaHeight() {
    const int height = TextAreaHeight();
    if (height == lastTextAreaHeight_) return;
    lastTextAreaHeight_ = height;
    emit TextAreaResized();
}

int LeditControl::TextAreaHeight() const {
    // The engine follows a resize of the pane only when its layout next runs; what its scroll
    // bar takes of its height is the same either way.
    const int belowText = sci_->height() - sci_->viewport()->height();
    return std::max(0, height() - belowText);
}

void LeditControl::CheckVertScroll() {
    const int first = FirstVisibleLine();
    if (first == lastFirstLine_) return;
    lastFirstLine_ = first;
    emit VertScroll();
}

// ---- Editing ------------------------------------------------------------------------------------

void LeditControl::Undo() {
    OpGuard guard(this);
    sci_->Send(SB::SCI_UNDO);
}

void LeditControl::Redo() {
    OpGuard guard(this);
    sci_->Send(SB::SCI_REDO);
}

bool LeditControl::CanUndo() const {
    return sci_->Send(SB::SCI_CANUNDO) != 0;
}
void LeditControl::EmptyUndoBuffer() {
    sci_->Send(SB::SCI_EMPTYUNDOBUFFER);
}
void LeditControl::CopyToClipboard() {
    sci_->Send(SB::SCI_COPY);
}

void LeditControl::CutToClipboard() {
    OpGuard guard(this);
    sci_->Send(SB::SCI_CUT);
}

void LeditControl::PasteFromClipboard() {
    OpGuard guard(this);
    sci_->Send(SB::SCI_PASTE);
}

bool LeditControl::IsModified(int flag) const {
    const auto it = cleanAt_.find(flag);
    return (it == cleanAt_.end() ? 0 : it->second) != changeCount_;
}

void LeditControl::ClearModify(int flag) {
    cleanAt_[flag] = changeCount_;
}

void LeditControl::MarkModified() {
    ++changeCount_;
    emit Modified();
}

void LeditControl::ReserveRoom(long bytes) {
    // The engine grows its buffer by little at a time, copying the whole text each time; past
    // the room asked for last, an eighth more is asked for.
    if (bytes + 4096 <= reserved_) return;
    reserved_ = bytes + bytes / 8 + 65536;
    sci_->Send(SB::SCI_ALLOCATE, static_cast<unsigned long>(reserved_));
}

void LeditControl::MarkEdits() {
    keptStart_ = keptEnd_ = ByteLength();
}

LeditControl::EditedSpan LeditControl::EditsSinceMark() const {
    return {keptStart_, keptEnd_, ByteLength()};
}

void LeditControl::ReplaceFromPane(long start, long end, const LeditControl& from, long fromStart,
                                   long fromEnd) {
    const std::string_view bytes = from.RangeView(fromStart, fromEnd - fromStart);
    const int firstVisibleLine = FirstVisibleLine();
    OpGuard guard(this);
    // Room for the text and for typing, as after a load: a pane filled by copies would
    // otherwise grow its buffers, copying the whole text, every few keys.
    ReserveRoom(ByteLength() - (end - start) + static_cast<long>(bytes.size()));
    sci_->Send(SB::SCI_BEGINUNDOACTION);
    sci_->Send(SB::SCI_SETTARGETSTART, start);
    sci_->Send(SB::SCI_SETTARGETEND, end);
    sci_->SendText(SB::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                   bytes.empty() ? "" : bytes.data());
    sci_->Send(SB::SCI_ENDUNDOACTION);
    sci_->Send(SB::SCI_SETEOLMODE, static_cast<unsigned long>(from.sci_->Send(SB::SCI_GETEOLMODE)));
    SetFirstVisibleLine(firstVisibleLine);
}

void LeditControl::OnModified(int type, long position, long length) {
    if (!(type & (SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE))) return;
    TextEdit edit;
    edit.position = position;
    edit.removed = (type & SB::SC_MOD_BEFOREDELETE) ? length : 0;
    edit.inserted = (type & SB::SC_MOD_BEFOREINSERT) ? length : 0;
    ReportEdit(edit);
}

void LeditControl::ReportEdit(const TextEdit& edit) {
    // The text still is as it was before this edit.
    keptStart_ = std::min(keptStart_, edit.position);
    keptEnd_ = std::min(keptEnd_, ByteLength() - edit.position - edit.removed);
    ++changeCount_;
    emit Editing(edit);
    emit Modified();
    if (opDepth_ > 0) {
        changePending_ = true;
        return;
    }
    // An edit the pane made by itself (a drop, a middle-button paste): the event follows once
    // the engine has finished, since the engine takes no edits while it reports one.
    if (changeQueued_) return;
    changeQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        changeQueued_ = false;
        emit Change();
        CheckVertScroll();
    });
}

int LeditControl::TabStopSize() const {
    return static_cast<int>(sci_->Send(SB::SCI_GETTABWIDTH));
}

void LeditControl::SetTabStopSize(int size) {
    if (size >= 1) sci_->Send(SB::SCI_SETTABWIDTH, static_cast<unsigned long>(size));
}

bool LeditControl::AutoIndent() const {
    return autoIndent_;
}
void LeditControl::SetAutoIndent(bool on) {
    autoIndent_ = on;
}

void LeditControl::OnCharAdded(int ch) {
    if (!autoIndent_) return;
    const bool crOnly = sci_->Send(SB::SCI_GETEOLMODE) == SB::SC_EOL_CR;
    if (ch != (crOnly ? '\r' : '\n')) return;
    // A new line starts with the blanks and tabs the line above starts with, as they are.
    const int line0 =
        static_cast<int>(sci_->Send(SB::SCI_LINEFROMPOSITION, sci_->Send(SB::SCI_GETCURRENTPOS)));
    if (line0 == 0) return;
    const long start = LineStartByte(line0 - 1);
    const std::string_view above = RangeView(start, LineEndByte(line0 - 1) - start);
    std::size_t n = 0;
    while (n < above.size() && (above[n] == ' ' || above[n] == '\t')) ++n;
    if (n == 0) return;
    const QByteArray indent(above.data(), static_cast<qsizetype>(n));
    sci_->SendText(SB::SCI_REPLACESEL, 0, indent.constData());
}

// ---- Colours and fonts ----------------------------------------------------------------------

void LeditControl::SetBackColor(OleColor color) {
    backColor_ = color;
    ApplyDefaultStyle();
    Redraw();
}

void LeditControl::SetForeColor(OleColor color) {
    foreColor_ = color;
    ApplyDefaultStyle();
    Redraw();
}

void LeditControl::SetBackColorSelected(OleColor color) {
    selBackColor_ = color;
    sci_->Send(SB::SCI_SETSELBACK, 1, color);
}

void LeditControl::SetForeColorSelected(OleColor color) {
    selForeColor_ = color;
    sci_->Send(SB::SCI_SETSELFORE, 1, color);
}

void LeditControl::ApplyDefaultStyle() {
    for (int style : {static_cast<int>(SB::STYLE_DEFAULT), 0}) {
        sci_->Send(SB::SCI_STYLESETFORE, static_cast<unsigned long>(style), foreColor_);
        sci_->Send(SB::SCI_STYLESETBACK, static_cast<unsigned long>(style), backColor_);
    }
    sci_->Send(SB::SCI_SETCARETFORE, static_cast<unsigned long>(foreColor_ & 0xFFFFFF));
}

void LeditControl::ApplyFontToStyle(int style) {
    const QByteArray face = fontFamilyInUse_.toUtf8();
    sci_->SendText(SB::SCI_STYLESETFONT, static_cast<unsigned long>(style), face.constData());
    // Fractional sizes are hundredths of a point (the multiplier is an enumerator, so it is
    // made a number before the arithmetic).
    constexpr int kSizeMultiplier = SB::SC_FONT_SIZE_MULTIPLIER;
    sci_->Send(SB::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(style),
               std::lround(font_.pointSizeF() * kSizeMultiplier));
    sci_->Send(SB::SCI_STYLESETBOLD, static_cast<unsigned long>(style), font_.bold() ? 1 : 0);
    sci_->Send(SB::SCI_STYLESETITALIC, static_cast<unsigned long>(style), font_.italic() ? 1 : 0);
    sci_->Send(SB::SCI_STYLESETUNDERLINE, static_cast<unsigned long>(style),
               font_.underline() ? 1 : 0);
}

void LeditControl::ApplyFont() {
    fontFamilyInUse_ = QFontInfo(font_).family();
    if (fontFamilyInUse_.isEmpty()) fontFamilyInUse_ = font_.family();
    ApplyFontToStyle(SB::STYLE_DEFAULT);
    for (int style = 0; style <= 255; ++style)
        if (!IsReservedStyle(style)) ApplyFontToStyle(style);
    CheckVertScroll();
}

QString LeditControl::FontName() const {
    return fontFamilyInUse_;
}

void LeditControl::SetFontName(const QString& name) {
    font_.setFamilies({name});
    font_.setStyleHint(QFont::TypeWriter);
    ApplyFont();
}

void LeditControl::SetFontSize(double points) {
    if (points <= 0) return;
    font_.setPointSizeF(points);
    ApplyFont();
}

void LeditControl::SetFontBold(bool on) {
    font_.setBold(on);
    ApplyFont();
}

void LeditControl::SetFontItalic(bool on) {
    font_.setItalic(on);
    ApplyFont();
}

void LeditControl::SetFontUnderline(bool on) {
    font_.setUnderline(on);
    ApplyFont();
}

void LeditControl::SetFontStrikethru(bool on) {
    font_.setStrikeOut(on);
}

void LeditControl::SetFont(const QFont& font) {
    font_ = font;
    ApplyFont();
}

// ---- Bookmarks ----------------------------------------------------------------------------------

bool LeditControl::SetBookmark(int slot, int line) {
    if (slot < 1 || slot > kBookmarkSlots) return false;
    Bookmark& mark = bookmarks_[slot];
    if (line != -1 && (line < 1 || line > LineCount())) return false;
    if (mark.handle >= 0) {
        const long oldLine = sci_->Send(SB::SCI_MARKERLINEFROMHANDLE, mark.handle);
        sci_->Send(SB::SCI_MARKERDELETEHANDLE, mark.handle);
        mark.handle = -1;
        if (oldLine >= 0) RestyleLine(static_cast<int>(oldLine));
    }
    if (line == -1) return true;
    mark.handle = static_cast<int>(sci_->Send(SB::SCI_MARKERADD, line - 1, slot));
    RestyleLine(line - 1);
    return mark.handle >= 0;
}

int LeditControl::GetBookmarkLine(int slot) const {
    const auto it = bookmarks_.find(slot);
    if (it == bookmarks_.end() || it->second.handle < 0) return -1;
    const long line0 = sci_->Send(SB::SCI_MARKERLINEFROMHANDLE, it->second.handle);
    return line0 < 0 ? -1 : static_cast<int>(line0) + 1;
}

void LeditControl::SetBookmarkBackColor(int slot, OleColor color) {
    if (slot < 1 || slot > kBookmarkSlots) return;
    Bookmark& mark = bookmarks_[slot];
    mark.back = true;
    mark.backColor = color;
    sci_->Send(SB::SCI_MARKERDEFINE, slot, SB::SC_MARK_BACKGROUND);
    sci_->Send(SB::SCI_MARKERSETBACK, slot, color);
}

void LeditControl::SetBookmarkForeColor(int slot, OleColor color) {
    if (slot < 1 || slot > kBookmarkSlots) return;
    Bookmark& mark = bookmarks_[slot];
    mark.fore = true;
    mark.foreColor = color;
    const int line = GetBookmarkLine(slot);
    if (line > 0) RestyleLine(line - 1);
}

void LeditControl::RemoveBookmarkBackColor(int slot) {
    if (slot < 1 || slot > kBookmarkSlots) return;
    bookmarks_[slot].back = false;
    sci_->Send(SB::SCI_MARKERDEFINE, slot, SB::SC_MARK_EMPTY);
}

void LeditControl::RemoveBookmarkForeColor(int slot) {
    if (slot < 1 || slot > kBookmarkSlots) return;
    bookmarks_[slot].fore = false;
    const int line = GetBookmarkLine(slot);
    if (line > 0) RestyleLine(line - 1);
}

bool LeditControl::BookmarkForeOf(int line0, OleColor& color) const {
    bool any = false;
    for (const auto& [slot, mark] : bookmarks_) any = any || (mark.fore && mark.handle >= 0);
    if (!any) return false;
    const long mask = sci_->Send(SB::SCI_MARKERGET, line0);
    for (const auto& [slot, mark] : bookmarks_) {
        if (mark.fore && mark.handle >= 0 && (mask & (1L << slot))) {
            color = mark.foreColor;
            return true;
        }
    }
    return false;
}

// ---- Colouring ----------------------------------------------------------------------------------

void LeditControl::SetControlHighlight(HighlightHandler handler) {
    highlight_ = std::move(handler);
    Redraw();
}

void LeditControl::Redraw() {
    generation_ = generation_ >= kGenerationLimit ? 1 : generation_ + 1;
    palette_->Reset();
    ColourStaleVisible();
    sci_->viewport()->update();
}

bool LeditControl::LineStartsInComment(int line0) const {
    if (line0 <= 0) return false;
    return (sci_->Send(SB::SCI_GETLINESTATE, line0) & kInCommentBit) != 0;
}

void LeditControl::SetLineState(int line0, bool inComment, unsigned generation) {
    const int state = MakeState(inComment, generation);
    if (sci_->Send(SB::SCI_GETLINESTATE, line0) != state)
        sci_->Send(SB::SCI_SETLINESTATE, static_cast<unsigned long>(line0), state);
}

void LeditControl::VisibleLines(int& first0, int& last0) const {
    first0 = static_cast<int>(sci_->Send(SB::SCI_GETFIRSTVISIBLELINE));
    last0 = first0 + LinesOnScreen();
    if (!sci_->isVisible()) last0 = first0 - 1;
}

int LeditControl::StyleFor(OleColor fore, OleColor back) {
    if (fore == foreColor_ && back == backColor_) return 0;
    const quint64 key = (quint64(quint32(fore)) << 32) | quint32(back);
    const auto it = palette_->ids.find(key);
    if (it != palette_->ids.end()) return it->second;
    const int style = NewPaletteStyle(fore, back);
    if (style < 0) return 0;
    palette_->ids.emplace(key, style);
    return style;
}

int LeditControl::NewPaletteStyle(OleColor fore, OleColor back) {
    if (palette_->next == 32) palette_->next = 40;
    if (palette_->next > 255) {
        palette_->overflow = true;
        return -1;
    }
    const int style = palette_->next++;
    sci_->Send(SB::SCI_STYLESETFORE, static_cast<unsigned long>(style), fore);
    sci_->Send(SB::SCI_STYLESETBACK, static_cast<unsigned long>(style), back);
    return style;
}

int LeditControl::TwinStyle(int style) {
    const auto it = palette_->twins.find(style);
    if (it != palette_->twins.end()) return it->second;
    const auto fore = static_cast<OleColor>(sci_->Send(SB::SCI_STYLEGETFORE, style));
    const auto back = static_cast<OleColor>(sci_->Send(SB::SCI_STYLEGETBACK, style));
    const int twin = NewPaletteStyle(fore, back);
    if (twin < 0) return style;  // no style left: the line is just measured the slow way
    palette_->twins.emplace(style, twin);
    return twin;
}

// A long line's runs cut into short pieces (see LongLineRuns.h), with room for the engine to
// remember every piece.
void LeditControl::CutIntoShortRuns(char* styles, std::string_view line) {
    const ShortRuns cut = zs::CutIntoShortRuns(
        styles, line,
        [this](char style) {
            return static_cast<char>(TwinStyle(static_cast<unsigned char>(style)));
        },
        palette_->pieces);
    // Room to remember every piece of the line (two places per entry), grown, never shrunk:
    // resizing empties it.
    constexpr long kMostRemembered = 1L << 20;
    long wanted = 1024;
    while (wanted < kMostRemembered && wanted < 2 * static_cast<long>(cut.pieces)) wanted *= 2;
    if (wanted > sci_->Send(SB::SCI_GETPOSITIONCACHE))
        sci_->Send(SB::SCI_SETPOSITIONCACHE, static_cast<unsigned long>(wanted));
}

int LeditControl::ItemStyle(const LexToken& token, std::string_view line, bool markFore,
                            OleColor markColor) {
    OleColor back = backColor_;
    OleColor fore = foreColor_;
    if (token.kind != LexKind::Comment && highlight_) {
        int code = kItemWord;
        switch (token.kind) {
            case LexKind::Number:
                code = kItemNumber;
                break;
            case LexKind::String:
                code = kItemString;
                break;
            case LexKind::Delimiter:
                code = kItemDelimiter;
                break;
            default:
                break;
        }
        OleColor askedBack = back;
        OleColor askedFore = fore;
        int response = 0;
        try {
            highlight_(code, 0, QString::fromUtf8(line.data() + token.start, token.length),
                       askedBack, askedFore, response);
        } catch (...) {
            response = 0;
        }
        if (response & kApplyBack) back = askedBack;
        if (response & kApplyText) fore = askedFore;
    }
    if (markFore) fore = markColor;
    return StyleFor(fore, back);
}

// A long line repeats the same few items many times (a table of numbers): each item is asked
// about once per colouring of the line.
int LeditControl::RepeatedItemStyle(const LexToken& token, std::string_view line, bool markFore,
                                    OleColor markColor) {
    // Keyed by the item's own bytes in the engine's text, which stays put while it is coloured.
    auto& seen = itemStyles_[static_cast<std::size_t>(token.kind)];
    const std::string_view item =
        line.substr(static_cast<std::size_t>(token.start), static_cast<std::size_t>(token.length));
    const auto it = seen.find(item);
    if (it != seen.end()) return it->second;
    const int style = ItemStyle(token, line, markFore, markColor);
    seen.emplace(item, style);
    return style;
}

// A long line in view is coloured again as soon as a key changes it, before the engine places
// the caret on it: the engine lays a line out afresh whenever its colours change, so colouring it
// later, when the pane is drawn, would lay the whole line out twice per keystroke.
void LeditControl::ColourLongLineAt(long position) {
    // Once per key: for a key of many edits (undoing a Replace All) the rest waits for the
    // drawing, which colours each line once.
    sci_->Send(SB::SCI_SETMODEVENTMASK, kEditNotices);
    if (inStyling_) return;
    const int line0 = static_cast<int>(sci_->Send(SB::SCI_LINEFROMPOSITION, position));
    const long start = LineStartByte(line0);
    const long end = LineEndByte(line0);
    if (end - start < kLongLine) return;
    int v0 = 0, v1 = 0;
    VisibleLines(v0, v1);
    if (line0 < v0 || line0 > v1 || sci_->Send(SB::SCI_GETENDSTYLED) < start) return;
    StyleRange(static_cast<int>(start), static_cast<int>(end));
}

void LeditControl::StyleRange(int startPos, int endPos) {
    if (inStyling_) return;
    inStyling_ = true;
    const long total = ByteLength();
    const int lineCount = LineCount();
    const int l0 = static_cast<int>(sci_->Send(SB::SCI_LINEFROMPOSITION, startPos));
    const int l1 = static_cast<int>(
        sci_->Send(SB::SCI_LINEFROMPOSITION, std::clamp<long>(endPos, startPos, total)));
    int v0 = 0, v1 = 0;
    VisibleLines(v0, v1);

    const long rangeStart = LineStartByte(l0);
    const long rangeEnd = l1 + 1 < lineCount ? LineStartByte(l1 + 1) : total;
    const std::string_view text = RangeView(rangeStart, rangeEnd - rangeStart);
    // Buffers kept from call to call: a long line is coloured at every keystroke.
    std::string& styles = styleScratch_;
    styles.clear();
    long colourStart = -1;
    bool inComment = LineStartsInComment(l0);
    for (int line = l0; line <= l1; ++line) {
        const long ls = LineStartByte(line) - rangeStart;
        const long le = (line + 1 < lineCount ? LineStartByte(line + 1) : total) - rangeStart;
        const std::string_view lineText =
            text.substr(static_cast<std::size_t>(ls), static_cast<std::size_t>(le - ls));
        const bool coloured = line >= v0 && line <= v1;
        bool endsInComment = false;
        if (coloured) {
            if (colourStart < 0) colourStart = rangeStart + ls;
            OleColor markColor = 0;
            const bool markFore = BookmarkForeOf(line, markColor);
            const std::size_t base = styles.size();
            styles.append(lineText.size(),
                          static_cast<char>(markFore ? StyleFor(markColor, backColor_) : 0));
            const bool longLine = static_cast<long>(lineText.size()) >= kLongLine;
            if (longLine)  // items remembered for this line only: each has its bookmark colour
                for (auto& seen : itemStyles_) seen.clear();
            endsInComment = LexLineEach(lineText, inComment, [&](const LexToken& t) {
                const int style = longLine ? RepeatedItemStyle(t, lineText, markFore, markColor)
                                           : ItemStyle(t, lineText, markFore, markColor);
                std::fill_n(styles.begin() + static_cast<std::ptrdiff_t>(base + t.start), t.length,
                            static_cast<char>(style));
            });
            if (longLine) CutIntoShortRuns(styles.data() + base, lineText);
        } else {
            endsInComment = LexLine(lineText, inComment, nullptr);
        }
        SetLineState(line, inComment, coloured ? generation_ : 0);
        if (line + 1 < lineCount) {
            const int next = static_cast<int>(sci_->Send(SB::SCI_GETLINESTATE, line + 1));
            SetLineState(line + 1, endsInComment, GenerationOf(next));
        }
        inComment = endsInComment;
    }
    if (colourStart >= 0 && !styles.empty()) {
        sci_->Send(SB::SCI_STARTSTYLING, colourStart);
        sci_->SendText(SB::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()),
                       styles.data());
    }
    // Lines outside the view count as styled; they are coloured when they come into view.
    sci_->Send(SB::SCI_STARTSTYLING, rangeEnd);
    inStyling_ = false;

    if (palette_->overflow) {
        if (!retryScheduled_) {
            retryScheduled_ = true;
            QTimer::singleShot(0, this, [this] { Redraw(); });
        }
    } else {
        retryScheduled_ = false;
    }
}

void LeditControl::ColourStaleVisible() {
    if (inStyling_) return;
    int v0 = 0, v1 = 0;
    VisibleLines(v0, v1);
    if (v1 < v0) return;
    const int lineCount = LineCount();
    // Lines in view that the engine has not asked for yet are coloured as its paint would.
    const long viewEnd = v1 + 1 < lineCount ? LineStartByte(v1 + 1) : ByteLength();
    long endStyled = sci_->Send(SB::SCI_GETENDSTYLED);
    if (endStyled < viewEnd) {
        StyleRange(static_cast<int>(endStyled), static_cast<int>(viewEnd));
        endStyled = sci_->Send(SB::SCI_GETENDSTYLED);
    }
    // Lines at and after the engine's styled end are coloured by the engine's own request.
    int limit = static_cast<int>(sci_->Send(SB::SCI_LINEFROMPOSITION, endStyled));
    if (endStyled >= ByteLength()) limit = lineCount;
    const int last = std::min({v1, lineCount - 1, limit - 1});
    int firstStale = -1, lastStale = -1;
    for (int line = v0; line <= last; ++line) {
        if (GenerationOf(static_cast<int>(sci_->Send(SB::SCI_GETLINESTATE, line))) != generation_) {
            if (firstStale < 0) firstStale = line;
            lastStale = line;
        }
    }
    if (firstStale < 0) return;
    StyleRange(static_cast<int>(LineStartByte(firstStale)),
               static_cast<int>(LineStartByte(lastStale)));
    // The text after these lines kept its styling and states; the engine's styled end goes
    // back to where it was.
    sci_->Send(SB::SCI_STARTSTYLING, std::max(endStyled, sci_->Send(SB::SCI_GETENDSTYLED)));
}

void LeditControl::RestyleLine(int line0) {
    if (line0 < 0 || line0 >= LineCount()) return;
    const int state = static_cast<int>(sci_->Send(SB::SCI_GETLINESTATE, line0));
    SetLineState(line0, (state & kInCommentBit) != 0, 0);
    ColourStaleVisible();
}

void LeditControl::EnsureLexedTo(int line0) {
    const long lineStart = LineStartByte(line0);
    const long endStyled = sci_->Send(SB::SCI_GETENDSTYLED);
    if (endStyled >= lineStart) return;
    StyleRange(static_cast<int>(endStyled), static_cast<int>(lineStart));
}

void LeditControl::BeforePaint() {
    ColourStaleVisible();
}

// ---- Focus and input ------------------------------------------------------------------------

void LeditControl::SetFocus() {
    sci_->setFocus(Qt::OtherFocusReason);
}
bool LeditControl::HasFocus() const {
    return sci_->hasFocus();
}

int LeditControl::ShiftMask(Qt::KeyboardModifiers modifiers) {
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= 1;
    if (modifiers & Qt::ControlModifier) mask |= 2;
    if (modifiers & Qt::AltModifier) mask |= 4;
    return mask;
}

void LeditControl::EngineKeyPress(QKeyEvent* event) {
    int code = event->key();
    emit KeyDown(code, ShiftMask(event->modifiers()));
    if (code == 0) {
        event->accept();
        return;
    }
    QString text = event->text();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
        // Keys with Ctrl or Alt type nothing: Ctrl and a letter is its control code, other
        // Ctrl and Alt combinations are no character.
        const QChar first = text.isEmpty() ? QChar() : text.at(0);
        if ((mods & Qt::AltModifier) || text.size() != 1) {
            text.clear();
        } else if (first.unicode() >= 'a' && first.unicode() <= 'z') {
            text = QChar(first.unicode() - 'a' + 1);
        } else if (first.unicode() >= 'A' && first.unicode() <= 'Z') {
            text = QChar(first.unicode() - 'A' + 1);
        } else if (first.unicode() >= 32) {
            text.clear();
        }
        QKeyEvent plain(event->type(), event->key(), mods, QString(), event->isAutoRepeat(),
                        static_cast<ushort>(event->count()));
        if (!text.isEmpty()) {
            int ascii = text.at(0).unicode();
            emit KeyPress(ascii);
            if (ascii == 0) {
                event->accept();
                return;
            }
        }
        PressIntoEngine(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    if (!text.isEmpty() && event->key() != Qt::Key_Delete) {
        int ascii = text.at(0).unicode();
        const int typed = ascii;
        emit KeyPress(ascii);
        if (ascii == 0) {
            event->accept();
            return;
        }
        if (ascii != typed) {
            QKeyEvent other(event->type(), event->key(), event->modifiers(),
                            QString(QChar(static_cast<char16_t>(ascii))));
            PressIntoEngine(&other);
            event->setAccepted(other.isAccepted());
            return;
        }
    }
    PressIntoEngine(event);
}

void LeditControl::PressIntoEngine(QKeyEvent* event) {
    OpGuard guard(this);
    // A key on a long line also asks for the notices after its edit, so that the line is
    // coloured before the engine lays it out for the caret (see ColourLongLineAt).
    const long from = sci_->Send(SB::SCI_GETSELECTIONSTART);
    const int line0 = static_cast<int>(sci_->Send(SB::SCI_LINEFROMPOSITION, from));
    const bool longLine = LineEndByte(line0) - LineStartByte(line0) >= kLongLine;
    if (longLine)
        sci_->Send(SB::SCI_SETMODEVENTMASK,
                   kEditNotices | SB::SC_MOD_INSERTTEXT | SB::SC_MOD_DELETETEXT);
    sci_->BaseKeyPress(event);
    if (longLine) sci_->Send(SB::SCI_SETMODEVENTMASK, kEditNotices);
}

void LeditControl::EngineMouse(QMouseEvent* event, bool press) {
    const Qt::MouseButtons buttons = press ? Qt::MouseButtons(event->button()) : event->buttons();
    int button = 0;
    if (buttons & Qt::LeftButton) button |= 1;
    if (buttons & Qt::RightButton) button |= 2;
    if (buttons & Qt::MiddleButton) button |= 4;
    const QPoint p = sci_->viewport()->mapTo(this, event->position().toPoint());
    const int shift = ShiftMask(event->modifiers());
    if (press)
        emit MouseDown(button, shift, PxToTwips(p.x()), PxToTwips(p.y()));
    else
        emit MouseMove(button, shift, PxToTwips(p.x()), PxToTwips(p.y()));
}

void LeditControl::EngineWheel(QWheelEvent* event) {
    event->accept();
    // Whole notches go to the window, one signal each.
    const int notches = wheelNotches_.Add(event->angleDelta().y());
    for (int i = 0; i < notches; ++i) emit Wheel(120);
    for (int i = 0; i > notches; --i) emit Wheel(-120);
}

}  // namespace zs
