// Bringing two copies of one text back together after each was edited on its own.
#pragma once

#include <QString>
#include <optional>

namespace zs {

// The text with both edits applied, when `a` and `b` each differ from `base` by one edit
// (one replaced part) and the two edits lie apart; nothing when they touch or overlap.
std::optional<QString> MergePaneEdits(const QString& base, const QString& a, const QString& b);

}  // namespace zs
