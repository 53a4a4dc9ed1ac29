// Loading and saving a pane's text with failures reported (a document too large to open among
// them); file-name dialogs.
#include "editing/DocumentSave.h"

#include <QFile>
#include <algorithm>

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

namespace {

constexpr qint64 kMB = qint64(1) << 20;

// Whole megabytes, a figure just over a whole number counting as the next, so a figure over a
// limit never reads as the limit.
qint64 WholeMB(qint64 bytes) {
    return bytes / kMB + (bytes % kMB != 0 ? 1 : 0);
}

// A count with its thousands set apart: 16,000,000.
QString Grouped(qint64 count) {
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return digits;
}

}  // namespace

QString PassedLimitText(const DocumentRead& read) {
    const DocumentMeasure& m = read.measure;
    QString why;
    switch (read.limit) {
        case DocumentLimit::Lines:
            why = QStringLiteral("It has %1 lines; the most lines ZolvaneStudio opens is %2.")
                      .arg(Grouped(m.lines), Grouped(kMaxDocumentLines));
            break;
        case DocumentLimit::LongestLine:
            why = QStringLiteral(
                      "Its longest line is %1 MB; the longest line ZolvaneStudio opens is %2 MB.")
                      .arg(WholeMB(m.longestLine))
                      .arg(kMaxLineBytes / kMB);
            break;
        case DocumentLimit::LongLines:
            why = QStringLiteral(
                      "Its lines of %1 KB or more hold %2 MB together; ZolvaneStudio opens at most "
                      "%3 MB in such lines.")
                      .arg(kLongLineBytes / 1024)
                      .arg(WholeMB(m.longLineBytes))
                      .arg(kMaxLongLinesBytes / kMB);
            break;
        case DocumentLimit::LongLineCharacters:
            why = QStringLiteral(
                      "Its lines of %1 KB or more use %2 different characters; ZolvaneStudio opens "
                      "at most %3 different characters in such lines.")
                      .arg(kLongLineBytes / 1024)
                      .arg(Grouped(m.longLineCharacters), Grouped(kMaxLongLineCharacters));
            break;
        default:
            // The file itself, or the UTF-8 text a file that is not UTF-8 becomes.
            if (m.bytes <= kMaxDocumentBytes && m.textBytes > kMaxDocumentBytes)
                why = QStringLiteral(
                          "Read as Windows-1252, its text takes %1 MB; the largest document "
                          "ZolvaneStudio opens is %2 MB.")
                          .arg(WholeMB(m.textBytes))
                          .arg(kMaxDocumentBytes / kMB);
            else
                why = QStringLiteral(
                          "Its size is %1 MB; the largest document ZolvaneStudio opens is %2 MB.")
                          .arg(WholeMB(std::max(m.bytes, read.size)))
                          .arg(kMaxDocumentBytes / kMB);
            break;
    }
    return why;
}

QString TooLargeMessage(const QString& path, const DocumentRead& read) {
    return QStringLiteral("The file is too large to open!\r\n") + path + QStringLiteral("\r\n") +
           PassedLimitText(read);
}

DocumentRead MeasureComposedDocument(const QString& text) {
    DocumentRead read;
    // The UTF-8 length first: a text past the size is refused without a copy of it that large.
    qint64 length = 0;
    for (const QChar c : text)
        length += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    if (length > kMaxDocumentBytes) {
        read.size = read.measure.bytes = read.measure.textBytes = length;
        read.limit = DocumentLimit::Size;
    } else {
        const QByteArray bytes = text.toUtf8();
        read.measure =
            MeasureDocument(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        read.size = read.measure.bytes;
        read.limit = ExceededLimit(read.measure);
    }
    read.outcome = read.limit == DocumentLimit::None ? DocumentReadOutcome::Read
                                                     : DocumentReadOutcome::TooLarge;
    return read;
}

QString ComposedTooLargeMessage(const QString& orchestraPath, const QString& scorePath,
                                const DocumentRead& read) {
    return QStringLiteral("The imported document is too large to open!\r\n") + orchestraPath +
           QStringLiteral("\r\n") + scorePath + QStringLiteral("\r\n") + PassedLimitText(read);
}

void ReportTooLarge(const QString& path, const DocumentRead& read) {
    MsgBox(TooLargeMessage(path, read), 48, QStringLiteral("File Error"));
}

void ReportReadFailure(const QString& path, const DocumentRead& read) {
    if (read.outcome == DocumentReadOutcome::TooLarge)
        ReportTooLarge(path, read);
    else
        ReportUnreadable(path);
}

bool SavePaneText(LeditControl& pane, const QString& path, const QString& title,
                  DocumentFileState& file) {
    std::optional<FileIdentity> found;
    if (!file.MaySaveOver(path, title, &found)) return false;
    // The document's own file is looked at again just before the new one replaces it: what
    // another program wrote there during the write is asked about as before it.
    const bool own = file.IsOwnFile(path);
    for (;;) {
        FileIdentity written;
        SaveOutcome outcome = SaveOutcome::Failed;
        if (own)
            outcome = pane.SaveToFileIfUnchanged(path, found, &written);
        else if (pane.SaveToFile(path, &written))
            outcome = SaveOutcome::Saved;
        if (outcome == SaveOutcome::Saved) {
            file.Remember(path, written);
            return true;
        }
        if (outcome == SaveOutcome::Failed) {
            MsgBox(CannotSaveMessage(path), 48, title);
            return false;
        }
        if (!AskToSaveOverChangedFile(path, title)) return false;
        found = CurrentFileIdentity(path);
    }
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
    DocumentRead read;
    if (ReadDocumentFile(path, read)) return true;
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
