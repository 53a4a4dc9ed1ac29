// Documents of both editor windows: loading and saving a pane's text with a failure reported
// (a document too large to open among them), the attributes of an opened file, and the
// file-name dialogs.
#pragma once

#include <QByteArray>
#include <QString>

#include "editing/DocumentFileState.h"
#include "platform/files/SafeFile.h"

class QWidget;

namespace zs {

class CommonDialog;
class LeditControl;

// Writes the pane's text to path, once file (what the window knows of the document's file)
// allows it: a file changed since it was read or written is saved over only when the user says
// so, and No returns false with nothing written. The document's own file is looked at again
// just before the new file replaces it: changed during the write, it is left as it is and the
// same question is asked, Yes writing again (and looking again) and No returning false with
// nothing written. A failure shows "Cannot save the file!", the
// path and the system's reason (style 48, the given title) and returns false, leaving the text
// marked modified. After a save, file knows the file written.
bool SavePaneText(LeditControl& pane, const QString& path, const QString& title,
                  DocumentFileState& file);

// Loads the file into the pane, and file knows the file read; a failure shows why
// (ReportReadFailure), returns false and leaves file as it was.
bool LoadPaneText(LeditControl& pane, const QString& path, DocumentFileState& file);

// Whether the file can be opened as a document: a regular file within the limits of
// DocumentLimits.h, read whole and measured as LoadPaneText reads it. False shows why, as
// LoadPaneText does.
bool CheckDocument(const QString& path);
// An orchestra and a score loaded into a pane as the unified text an import makes of them
// (ComposedCsd, with the line ends of the first line end found in them; a file's byte-order mark
// left out), held to the limits of one document. The pair's sizes are looked at before a byte is
// read: a pair that together passes the size limit is refused unread. Each file is then read as
// a document is, and the text goes into the pane's loader as it is made, measured once as
// UTF-8; the pane takes it, with no undo history, only when both files and the text are within
// the limits.
struct ImportedPair {
    // Read: the pane holds the unified text. Otherwise how the read went, the pane as it was:
    // of `failed` when that file could not be read or passed a limit on its own; of the unified
    // text when `failed` is empty.
    DocumentRead read;
    QString failed;
    bool ansi = false;  // the two files are saved together as Windows-1252 (WriteTogetherAsAnsi)
};
ImportedPair LoadImportedPair(LeditControl& pane, const QString& orchestraPath,
                              const QString& scorePath);

// Whether the file can be opened for reading (any size); false shows ReportUnreadable.
bool CheckReadable(const QString& path);
// "Cannot read the file!" and the path (style 48, "File Error"), with why on a third line when
// it is given.
void ReportUnreadable(const QString& path, const QString& why = QString());
// The third line of a read that failed because the file changed (grew) while it was read.
inline const QString kChangedWhileRead = QStringLiteral("It changed while it was read.");
// "The file is too large to open!", the path, and the limit the document passed with its own
// figure and the limit's: its size (or the UTF-8 text a file that is not UTF-8 becomes), its
// lines, its longest line, the bytes in its long lines or the different characters it uses. Sizes
// are in whole MB, a figure just over a whole number counting as the next.
QString TooLargeMessage(const QString& path, const DocumentRead& read);
// The last line of TooLargeMessage: the limit passed, the document's figure and the limit's.
QString PassedLimitText(const DocumentRead& read);
// "The imported document is too large to open!", both paths and PassedLimitText.
QString ComposedTooLargeMessage(const QString& orchestraPath, const QString& scorePath,
                                const DocumentRead& read);
// TooLargeMessage, shown like ReportUnreadable's message (style 48, "File Error").
void ReportTooLarge(const QString& path, const DocumentRead& read);
// ReportTooLarge or ReportUnreadable (with kChangedWhileRead for a file that changed while it
// was read), as the read went.
void ReportReadFailure(const QString& path, const DocumentRead& read);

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
