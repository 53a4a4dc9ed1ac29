// Menu caption of a recent-file entry, shared by the editor windows.
#pragma once

#include <QString>

namespace zs {

// "[" + the first two characters of the entry + "] " + its file name (after the last "/",
// the whole entry when it has none), cut to 40 characters; the entry is trimmed of blanks
// first. Empty for an empty entry (its menu item keeps "...").
QString RecentFileCaption(const QString& entry);

}  // namespace zs
