// Menu caption of a recent-file entry, shared by the editor windows.
#pragma once

#include <QString>

namespace zs {

// "[" + the name of the file's folder + "] " + its file name (after the last "/"), cut to 40
// characters: "[t] ats.csd" for "/t/ats.csd". A file at the root, or an entry without a
// folder, shows its name alone. The entry is trimmed of blanks first. Empty for an empty
// entry (its menu item keeps "...").
QString RecentFileCaption(const QString& entry);

}  // namespace zs
