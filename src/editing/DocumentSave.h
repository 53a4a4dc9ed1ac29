// Documents of both editor windows: loading and saving a pane's text with a failure reported,
// the attributes of an opened file, and the file-name dialogs.
#pragma once

#include <QString>

class QWidget;

namespace zs {

class CommonDialog;
class LeditControl;

// Writes the pane's text to path; a failure shows "Cannot save the file!", the path and the
// system's reason (style 48, the given title) and returns false, leaving the text marked
// modified.
bool SavePaneText(LeditControl& pane, const QString& path, const QString& title);

// Loads the file into the pane; a failure shows "Cannot read the file!" and the path (style
// 48, "File Error") and returns false.
bool LoadPaneText(LeditControl& pane, const QString& path);

// Whether the file can be opened for reading; false shows the same message as LoadPaneText.
bool CheckReadable(const QString& path);
// The message of LoadPaneText and CheckReadable for a file that cannot be read.
void ReportUnreadable(const QString& path);

// The normal state of an opened document on Linux: its owner may read and write it. A file
// that is missing or cannot be changed is left alone.
void MakeFileNormal(const QString& path);

// Asks for a file name with the open dialog (flags 4100: the file must exist) or the save
// dialog (flags 6: overwriting asks first), from the first filter entry and an empty name.
// Empty when cancelled. After a choice the dialog's initial folder becomes the folder chosen
// in, unless that is the default directory.
enum class FileDialogKind { Open, Save };
QString AskFileName(CommonDialog& dialog, QWidget* owner, FileDialogKind kind, const QString& title,
                    const QString& filter);

}  // namespace zs
