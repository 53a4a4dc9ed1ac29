// Loading and saving a pane's text with failures reported; file-name dialogs.
#include "editing/DocumentSave.h"

#include <QFile>

#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "platform/CommonDialog.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/SafeFile.h"

namespace zs {

void ReportUnreadable(const QString& path) {
    MsgBox(QStringLiteral("Cannot read the file!\r\n") + path, 48, QStringLiteral("File Error"));
}

bool SavePaneText(LeditControl& pane, const QString& path, const QString& title) {
    if (pane.SaveToFile(path)) return true;
    MsgBox(CannotSaveMessage(path), 48, title);
    return false;
}

bool LoadPaneText(LeditControl& pane, const QString& path) {
    if (pane.LoadFromFile(path)) return true;
    ReportUnreadable(path);
    return false;
}

bool CheckReadable(const QString& path) {
    // Only a regular file is read as text: a FIFO would hold the window waiting for a writer.
    QFile file;
    if (OpenRegularFile(file, path)) return true;
    ReportUnreadable(path);
    return false;
}

void MakeFileNormal(const QString& path) {
    QFile file(path);
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString AskFileName(CommonDialog& dialog, QWidget* owner, FileDialogKind kind, const QString& title,
                    const QString& filter) {
    dialog.DialogTitle = title;
    dialog.CancelError = false;
    dialog.Flags = kind == FileDialogKind::Open ? 4100 : 6;
    dialog.FileName.clear();
    dialog.Filter = filter;
    dialog.FilterIndex = 1;
    if (kind == FileDialogKind::Open)
        dialog.ShowOpen(owner);
    else
        dialog.ShowSave(owner);
    const QString path = dialog.FileName;
    if (path.isEmpty()) return path;
    const QString folder = CommonDialog::CurrentFolder();
    if (folder != Module1().DefaultDirectory) dialog.InitDir = folder;
    return path;
}

}  // namespace zs
