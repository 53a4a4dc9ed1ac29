// Split view of the unified-file editor and the keeping-in-step of its two panes.
#include <QAction>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "csd_editor/FormCSD.h"
#include "csd_editor/PaneMerge.h"
#include "editing/LineNumberGutter.h"
#include "platform/editor/LeditControl.h"

namespace zs {
namespace {

// The panes' own modified flag for "changed since the panes were last in step". Every change
// of a pane's text sets it, however it was made (typing, Delete, a paste by mouse, an input
// method, a command), so no change can be missed.
constexpr int kPaneSyncFlag = 90;

PaneEdit EditOf(const LeditControl& pane) {
    const LeditControl::EditedSpan span = pane.EditsSinceMark();
    return {span.keptStart, span.keptEnd, span.length};
}

// Copies a part of one pane's text into the other, without scrolling it.
void Copy(LeditControl& into, const LeditControl& from, const PaneCopy& copy) {
    into.ReplaceFromPane(copy.start, copy.end, from, copy.fromStart, copy.fromEnd);
}

// The panes are in step from here on.
void MarkInStep(LeditControl& a, LeditControl& b) {
    for (LeditControl* pane : {&a, &b}) {
        pane->ClearModify(kPaneSyncFlag);
        pane->MarkEdits();
    }
}

}  // namespace

void FormCSD::SplitView() {
    QAction* button = Action(QStringLiteral("buttonSplit"));
    if (!button || !button->isChecked()) {
        UnsplitView();
        return;
    }
    LEDIT1->resize(LEDIT1->width(), LEDIT1->height() / 2);
    LEDIT2->setGeometry(LEDIT1->x(), LEDIT1->y() + LEDIT1->height(), LEDIT1->width(),
                        LEDIT1->height());
    CopyMainPaneToSecond();
    LEDIT2->show();
    WakePaneCopy();
    if (PicNumeri && PicNumeri2) {
        PicNumeri2->setGeometry(PicNumeri->x(), LEDIT2->y(), PicNumeri->width(), LEDIT2->height());
        DrawLineNumbers2();
        PicNumeri2->show();
    }
    Form_Resize();
}

void FormCSD::CopyMainPaneToSecond() {
    // The second pane's own change events (emptied, then filled) are no edits to copy back.
    CopyingBetweenPanes = true;
    const PaneEdit main = EditOf(*LEDIT1);
    LEDIT2->LoadFromPane(*LEDIT1);
    // The panes are in step now; nothing that was waiting needs copying.
    InStepLength = main.length;
    MarkInStep(*LEDIT1, *LEDIT2);
    CopyingBetweenPanes = false;
}

void FormCSD::UnsplitView() {
    if (QAction* button = Action(QStringLiteral("buttonSplit"))) button->setChecked(false);
    TimerAggiorna->stop();
    LEDIT2->hide();
    LEDIT2->SetText(QString());
    LEDIT2->EmptyUndoBuffer();
    LEDIT2->ClearModify(kPaneSyncFlag);
    InStepLength = 0;
    if (PicNumeri2) PicNumeri2->hide();
    Form_Resize();
}

void FormCSD::SyncPanes() {
    // Changes of the main pane wait while the view is not split.
    if (CopyingBetweenPanes || LEDIT2->isHidden()) return;
    const bool mainChanged = LEDIT1->IsModified(kPaneSyncFlag);
    const bool secondChanged = LEDIT2->IsModified(kPaneSyncFlag);
    if (!mainChanged && !secondChanged) return;
    CopyingBetweenPanes = true;
    // Only the parts the edits changed are copied: a key in a large text copies a character.
    const PaneEdit main = EditOf(*LEDIT1);
    const PaneEdit second = EditOf(*LEDIT2);
    if (mainChanged && secondChanged) {
        // Both panes changed before either change was copied: keep both edits when they lie
        // apart; otherwise the main pane's text is kept.
        if (const auto merged = MergePaneEdits(InStepLength, main, second)) {
            Copy(*LEDIT1, *LEDIT2, merged->intoMain);
            Copy(*LEDIT2, *LEDIT1, merged->intoSecond);
        } else {
            Copy(*LEDIT2, *LEDIT1, CopyOverEdits(main, second));
        }
    } else if (mainChanged) {
        Copy(*LEDIT2, *LEDIT1, CopyOverEdits(main, second));
    } else {
        Copy(*LEDIT1, *LEDIT2, CopyOverEdits(second, main));
    }
    InStepLength = EditOf(*LEDIT1).length;
    MarkInStep(*LEDIT1, *LEDIT2);
    CopyingBetweenPanes = false;
}

void FormCSD::WakePaneCopy() {
    // Only while the view is split: changes wait otherwise, and a split copies them all.
    if (TimerAggiorna && !CopyingBetweenPanes && !LEDIT2->isHidden() && !TimerAggiorna->isActive())
        TimerAggiorna->start();
}

void FormCSD::ConnectSplitView() {
    // A change reaches the other pane as soon as it is made; the timer serves anything else.
    connect(LEDIT1, &LeditControl::Change, this, [this] { SyncPanes(); });
    connect(LEDIT2, &LeditControl::Change, this, [this] { SyncPanes(); });
    TimerAggiorna = new QTimer(this);
    TimerAggiorna->setObjectName(QStringLiteral("TimerAggiorna"));
    TimerAggiorna->setInterval(10);
    connect(TimerAggiorna, &QTimer::timeout, this, [this] {
        SyncPanes();
        // It rests once the panes are in step, until either changes again.
        const bool waiting = LEDIT1->IsModified(kPaneSyncFlag) || LEDIT2->IsModified(kPaneSyncFlag);
        if (LEDIT2->isHidden() || (!CopyingBetweenPanes && !waiting)) TimerAggiorna->stop();
    });
    connect(LEDIT1, &LeditControl::Modified, this, &FormCSD::WakePaneCopy);
    connect(LEDIT2, &LeditControl::Modified, this, &FormCSD::WakePaneCopy);
}

}  // namespace zs
