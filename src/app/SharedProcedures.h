// Small procedures several windows share: long-path expansion, flag-number check, file
// properties, and the document kind of a path.
#pragma once

#include <QString>

class QWidget;

namespace zs {

// Makes a relative path absolute against startFolder (the start-up folder when empty),
// keeping its letter case; a path beginning with two separators comes back unchanged, and so
// does any path that cannot be expanded.
QString ExpandLongPath(const QString& path, const QString& startFolder = QString());

// True when the text holds only "-", ".", "/" and digits, with at most one "."; empty passes.
bool IsFlagNumberText(const QString& flagText);

// Shows the file manager's properties window of a file, owned by the calling window.
void ShowFileProperties(const QString& fileName, QWidget* ownerWindow);

// Document kind of a path: its last three characters upper-cased ("ORC", "SCO", or other).
QString DocumentKindOf(const QString& path);

}  // namespace zs
