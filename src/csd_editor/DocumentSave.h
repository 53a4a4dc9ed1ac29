// Saving a pane's text, shared by both editor windows: what counts as no name, and a save
// whose failure is reported.
#pragma once

#include <QString>

namespace zs {

class LeditControl;

// Empty, "[Untitled]" or "[Untitled.CSD]": the text has no file yet.
bool IsUnnamed(const QString& path);

// Writes the pane's text to path; a failure shows "Cannot save the file!" and the path
// (style 48, the given title) and returns false, leaving the text marked modified.
bool SavePaneText(LeditControl& pane, const QString& path, const QString& title);

}  // namespace zs
