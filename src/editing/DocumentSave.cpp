// Loading and saving a pane's text with failures reported (a document too large to open among
// them); file-name dialogs.
#include "editing/DocumentSave.h"

#include <QFile>

#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "platform/CommonDialog.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/RichTextBox.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"

namespace zs {

void ReportUnreadable(const QString& path) {
    MsgBox(QStringLiteral("Cannot read the file!\r\n") + path, 48, QStringLiteral("File Error"));
}

QString TooLargeMessage(const QString& path, qint64 size) {
    constexpr qint64 kMB = qint64(1) << 20;
    const qint64 sizeMB = size / kMB + (size % kMB != 0 ? 1 : 0);
    return QStringLiteral(
               "The file is too large to open!\r\n%1\r\nIts size is %2 MB; the largest "
               "document ZolvaneStudio opens is %3 MB.")
        .arg(path)
        .arg(sizeMB)
        .arg(kMaxDocumentBytes / kMB);
}

void ReportTooLarge(const QString& path, qint64 size) {
    MsgBox(TooLargeMessage(path, size), 48, QStringLiteral("File Error"));
}

void ReportReadFailure(const QString& path, const DocumentRead& read) {
    if (read.outcome == DocumentReadOutcome::TooLarge)
        ReportTooLarge(path, read.size);
    else
        ReportUnreadable(path);
}

bool SavePaneText(LeditControl& pane, const QString& path, const QString& title,
                  DocumentFileState& file) {
    if (!file.MaySaveOver(path, title)) return false;
    FileIdentity written;
    if (pane.SaveToFile(path, &written)) {
        file.Remember(path, written);
        return true;
    }
    MsgBox(CannotSaveMessage(path), 48, title);
    return false;
}

bool LoadPaneText(LeditControl& pane, const QString& path, DocumentFileState& file) {
    const DocumentRead read = pane.LoadFromFile(path);
    if (read) {
        // What was read: a change made after the open is seen by the next save.
        file.Remember(path, read.identity);
        return true;
    }
    ReportReadFailure(path, read);
    return false;
}

bool CheckDocument(const QString& path) {
    QFile file;
    const DocumentRead read = OpenDocumentFile(file, path);
    if (read) return true;
    ReportReadFailure(path, read);
    return false;
}

DocumentRead LoadBufferText(RichTextBuffer& buffer, const QString& path) {
    DocumentRead read;
    const std::optional<QByteArray> bytes = ReadDocumentFile(path, read);
    if (!bytes) return read;
    const DecodedText decoded = DecodeDocument(*bytes);
    buffer.SetText(decoded.text);
    buffer.SetUtf8(decoded.utf8);
    return read;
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
