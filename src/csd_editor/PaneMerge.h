// Bringing the two panes of a split view back in step after each was edited on its own, from
// what each edit left alone at the start and the end of the text, without a copy of either text.
#pragma once

#include <QtGlobal>
#include <optional>

namespace zs {

// One pane's edits since the panes were last in step: the bytes they left as they were at the
// start and at the end of the text, and the pane's length now.
struct PaneEdit {
    qint64 keptStart = 0;
    qint64 keptEnd = 0;
    qint64 length = 0;
};

// Bytes [start, end) of a pane's text replaced by bytes [fromStart, fromEnd) of the other's.
struct PaneCopy {
    qint64 start = 0;
    qint64 end = 0;
    qint64 fromStart = 0;
    qint64 fromEnd = 0;
};

// What gives `to` the text of `from`: the part either of them changed since they were in step.
PaneCopy CopyOverEdits(const PaneEdit& from, const PaneEdit& to);

// Both panes edited since they were in step (a text of base bytes), and their edits lie apart:
// the copy of the second pane's edit into the main pane, then, made after it, the copy of the
// main pane's edit (taken from the main pane as the first copy left it) into the second pane.
// Nothing when the edits touch or overlap.
struct PaneMerge {
    PaneCopy intoMain;
    PaneCopy intoSecond;
};
std::optional<PaneMerge> MergePaneEdits(qint64 base, const PaneEdit& main, const PaneEdit& second);

}  // namespace zs
