// The editor pane a search dialog works on, named by a target value ("CSD", "ORCHESTRA",
// "SCORE"), and the small rules the three search dialogs share.
#pragma once

#include <QString>

#include "platform/text/TextRules.h"

namespace zs {

class LeditControl;

// The pane a target value names: "CSD" the unified-file editor's main pane, "ORCHESTRA" and
// "SCORE" the project window's orchestra and score panes. Null for any other value and when
// the window is not open: looking up a target never creates a window. Resolve again at every
// use; the pane goes away with its window.
LeditControl* SearchTargetPane(const QString& target);

// A dialog caption for a target: the base for "CSD", the base with " (Orchestra)" or
// " (Score)" for the project panes, and `other` for any other value.
QString SearchTargetCaption(const QString& base, const QString& target, const QString& other);

// The line a go-to-line text names: the number rounded to the nearest whole number (a half to
// the even neighbour), held to the range of a 32-bit line number, so a number of any size past
// the last line still names a line past it (the pane goes to its last line). Call only for a
// text that IsNumberText accepts.
int LineNumberOf(const QString& text);

}  // namespace zs
