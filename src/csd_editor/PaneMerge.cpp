// Merging of two separately edited panes of one text, by the parts each edit changed.
#include "csd_editor/PaneMerge.h"

#include <algorithm>

namespace zs {

namespace {

// The part of the text of `base` bytes an edit replaced: [start, end).
struct Replaced {
    qint64 start;
    qint64 end;
};
Replaced ReplacedPart(qint64 base, const PaneEdit& edit) {
    const qint64 start = std::min(edit.keptStart, base);
    return {start, std::max(start, base - edit.keptEnd)};
}

// The copy of `edit` (made in `from`) into a pane whose own edit lies wholly before it or
// wholly after it: the same part of the text there, moved by what the other edit added.
PaneCopy CopyEdit(qint64 base, const PaneEdit& from, const PaneEdit& into, bool intoEditBefore) {
    const Replaced part = ReplacedPart(base, from);
    const qint64 shift = intoEditBefore ? into.length - base : 0;
    return {part.start + shift, part.end + shift, part.start,
            std::max(part.start, from.length - from.keptEnd)};
}

}  // namespace

PaneCopy CopyOverEdits(const PaneEdit& from, const PaneEdit& to) {
    const qint64 keptStart = std::min({from.keptStart, to.keptStart, from.length, to.length});
    const qint64 keptEnd =
        std::min({from.keptEnd, to.keptEnd, from.length - keptStart, to.length - keptStart});
    return {keptStart, to.length - keptEnd, keptStart, from.length - keptEnd};
}

std::optional<PaneMerge> MergePaneEdits(qint64 base, const PaneEdit& main, const PaneEdit& second) {
    const Replaced a = ReplacedPart(base, main);
    const Replaced b = ReplacedPart(base, second);
    // Edits that touch or share a place cannot both be kept.
    const bool mainFirst = a.start <= b.start;
    if (mainFirst ? a.end >= b.start : b.end >= a.start) return std::nullopt;
    PaneMerge merge{CopyEdit(base, second, main, mainFirst),
                    CopyEdit(base, main, second, !mainFirst)};
    // The second pane's edit, copied first, moves the main pane's own when it lies before it.
    if (!mainFirst) {
        merge.intoSecond.fromStart += second.length - base;
        merge.intoSecond.fromEnd += second.length - base;
    }
    return merge;
}

}  // namespace zs
