// The engine widget under the editor pane, and what the pane's source files share of it: the
// pane's palette of styles, the guard that makes one Change event of an edit command, and the
// engine's byte rules.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/editor/LeditControl.h"
#include "platform/editor/LongLineRuns.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

namespace zs {

// Whether a byte of UTF-8 text continues a character rather than starting one.
inline bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The engine's line-end mode for the first line end of a text (LF when it has none).
inline int EngineEolModeOf(std::string_view text) {
    const std::string_view end = FirstLineEndOf(text);
    return end == "\r\n" ? QsciScintillaBase::SC_EOL_CRLF
           : end == "\r" ? QsciScintillaBase::SC_EOL_CR
                         : QsciScintillaBase::SC_EOL_LF;
}

// The engine's widget, owned by the pane: its key, mouse, focus, drop and input-method events go
// to the pane first.
class LeditEngine : public QsciScintilla {
  public:
    explicit LeditEngine(LeditControl* owner) : QsciScintilla(owner), owner_(owner) {}

    long Send(unsigned int msg, unsigned long w = 0, long l = 0) const {
        return SendScintilla(msg, w, l);
    }
    long SendText(unsigned int msg, unsigned long w, const char* text) const {
        return SendScintilla(msg, static_cast<uintptr_t>(w), text);
    }
    void BaseKeyPress(QKeyEvent* e) { QsciScintilla::keyPressEvent(e); }

    // The input method asks for the text around the caret; the engine's own answer is the
    // whole paragraph up to blank lines, which in a score is the whole document, at every
    // caret move. The caret's line serves the same purpose.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query != Qt::ImSurroundingText && query != Qt::ImCursorPosition &&
            query != Qt::ImAnchorPosition)
            return QsciScintilla::inputMethodQuery(query);
        const long caret = Send(SCI_GETCURRENTPOS);
        const long line = Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
        const long start = Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = Send(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        const auto* p =
            reinterpret_cast<const char*>(Send(SCI_GETRANGEPOINTER, start, end - start));
        const std::string_view text(p ? p : "", p ? static_cast<std::size_t>(end - start) : 0);
        auto unitsTo = [&](long pos) {
            return Utf16Length(
                text.substr(0, static_cast<std::size_t>(std::clamp(pos - start, 0L, end - start))));
        };
        switch (query) {
            case Qt::ImSurroundingText:
                return FromUtf8KeepingBom(text.data(), static_cast<qsizetype>(text.size()));
            case Qt::ImCursorPosition:
                return unitsTo(caret);
            default: {
                const long anchor = Send(SCI_GETANCHOR);
                return unitsTo(anchor >= start && anchor <= end ? anchor : caret);
            }
        }
    }

  protected:
    // Scrolled far along a line of megabytes, a point beside a short line lies so many blanks
    // past that line's end that the engine stops the program (it allows 800,000). Such a point
    // reaches the engine at the end of its line, where the caret goes anyway.
    template <typename Handler>
    void AtLineEnd(QMouseEvent* e, Handler&& handle) {
        const QPointF at = e->position();
        const long pos = Send(SCI_POSITIONFROMPOINT,
                              static_cast<unsigned long>(std::max(0L, std::lround(at.x()))),
                              std::lround(at.y()));
        const long end = Send(SCI_GETLINEENDPOSITION,
                              static_cast<unsigned long>(
                                  Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos))));
        const long endX = Send(SCI_POINTXFROMPOSITION, 0, end);
        if (endX >= 0) {
            handle(e);
            return;
        }
        QMouseEvent there(e->type(), QPointF(endX, at.y()), e->scenePosition(), e->globalPosition(),
                          e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
        there.setTimestamp(e->timestamp());
        handle(&there);
        e->setAccepted(there.isAccepted());
    }

    void keyPressEvent(QKeyEvent* e) override {
        owner_->WakeCaret();
        owner_->EngineKeyPress(e);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        owner_->WakeCaret();
        QsciScintilla::inputMethodEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QsciScintilla::focusInEvent(e);
        owner_->WakeCaret();
    }
    void mousePressEvent(QMouseEvent* e) override {
        owner_->WakeCaret();
        AtLineEnd(e, [this](QMouseEvent* m) { QsciScintilla::mousePressEvent(m); });
        owner_->EngineMouse(e, true);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        AtLineEnd(e, [this](QMouseEvent* m) { QsciScintilla::mouseDoubleClickEvent(m); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        AtLineEnd(e, [this](QMouseEvent* m) { QsciScintilla::mouseMoveEvent(m); });
        owner_->EngineMouse(e, false);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        AtLineEnd(e, [this](QMouseEvent* m) { QsciScintilla::mouseReleaseEvent(m); });
    }
    void wheelEvent(QWheelEvent* e) override { owner_->EngineWheel(e); }
    // The text area (the engine's viewport) was resized.
    void resizeEvent(QResizeEvent* e) override {
        QsciScintilla::resizeEvent(e);
        owner_->CheckTextAreaHeight();
    }
    // The window shows its own menu from MouseDown; the engine's menu never appears.
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }
    void paintEvent(QPaintEvent* e) override {
        owner_->BeforePaint();
        QsciScintilla::paintEvent(e);
    }
    // Dropped files belong to the window (opened, never inserted as text).
    static bool LeftToTheWindow(QDropEvent* e) {
        if (!e->mimeData()->hasUrls()) return false;
        e->ignore();
        return true;
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!LeftToTheWindow(e)) QsciScintilla::dragEnterEvent(e);
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (!LeftToTheWindow(e)) QsciScintilla::dragMoveEvent(e);
    }
    void dropEvent(QDropEvent* e) override {
        if (!LeftToTheWindow(e)) QsciScintilla::dropEvent(e);
    }

  private:
    LeditControl* owner_;
};

// Styles handed out for the colour pairs the callback answers.
struct LeditControl::Palette {
    std::unordered_map<quint64, int> ids;
    std::unordered_map<int, int> twins;  // style -> a second style that looks the same
    int next = 1;
    bool overflow = false;
    // The pieces of long lines the engine was given to measure in these styles.
    PieceLedger pieces;

    void Reset() {
        ids.clear();
        twins.clear();
        next = 1;
        overflow = false;
        pieces.clear();
    }
};

// Groups the engine notifications of one edit command into one Change event.
class LeditControl::OpGuard {
  public:
    explicit OpGuard(LeditControl* control) : c_(control) { ++c_->opDepth_; }
    ~OpGuard() {
        if (--c_->opDepth_ == 0) {
            if (c_->changePending_) {
                c_->changePending_ = false;
                emit c_->Change();
            }
            c_->CheckVertScroll();
        }
    }
    OpGuard(const OpGuard&) = delete;
    OpGuard& operator=(const OpGuard&) = delete;

  private:
    LeditControl* c_;
};

}  // namespace zs
