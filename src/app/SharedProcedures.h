// Small procedures several windows share: long-path expansion, flag-number check, file
// properties, the document kind of a path, and the message of a failed save.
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

// The message of a file that could not be saved: the first line ("Cannot save the file!"), the
// path, and on a third line the system's reason for the last failed save ("No space left on
// device"), so the user knows what to mend. Built right after the failed save.
QString CannotSaveMessage(const QString& path,
                          const QString& firstLine = QStringLiteral("Cannot save the file!"));

}  // namespace zs
