// Loading and saving a pane's text with failures reported (a document too large to open among
// them); file-name dialogs.
#include "editing/DocumentSave.h"

#include <QFile>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "editing/CsdSections.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

namespace zs {

void ReportUnreadable(const QString& path, const QString& why) {
    MsgBox(QStringLiteral("Cannot read the file!\r\n") + path +
               (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why),
           48, QStringLiteral("File Error"));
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
        case DocumentLimit::Characters:
            why = QStringLiteral(
                      "It uses %1 different characters; the most different characters "
                      "ZolvaneStudio opens is %2.")
                      .arg(Grouped(m.characters), Grouped(kMaxDocumentCharacters));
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
        ReportUnreadable(
            path, read.outcome == DocumentReadOutcome::Changed ? kChangedWhileRead : QString());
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
    // Read and measured a piece at a time: nothing of it is kept.
    DocumentStream stream;
    DocumentRead read = stream.Open(path);
    if (read) read = stream.Finish();
    if (read) return true;
    ReportReadFailure(path, read);
    return false;
}

namespace {

// What a text read as its measure says needs when it is written with another (EncodingOfText).
TextEncoding EncodingOfDocument(const DocumentMeasure& measure) {
    if (!measure.utf8) return TextEncoding::Ansi;
    return measure.ascii ? TextEncoding::Ascii : TextEncoding::Utf8;
}

// The first line end of a document being read ("" for none), found by reading it from its start
// until one comes; the stream then stands at its start again. False when the read fails.
bool FindFirstLineEnd(DocumentStream& stream, std::string_view& lineEnd) {
    for (;;) {
        const std::optional<std::string_view> piece = stream.Next();
        if (!piece) return false;
        lineEnd = stream.FirstLineEnd();
        // A file past a limit before its first line end is found so when it is read again.
        if (piece->empty() || !lineEnd.empty() || stream.PassedSoFar() != DocumentLimit::None)
            break;
    }
    return stream.Restart();
}

}  // namespace

ImportedPair LoadImportedPair(LeditControl& pane, const QString& orchestraPath,
                              const QString& scorePath) {
    ImportedPair pair;
    const QString paths[] = {orchestraPath, scorePath};
    DocumentStream streams[2];
    DocumentRead reads[2];
    const auto failed = [&](int i) {
        pair.read = reads[i];
        pair.failed = paths[i];
        return pair;
    };
    // A read that could not go on, with the reason.
    const auto broken = [&](int i) {
        reads[i] = streams[i].Finish();
        return failed(i);
    };
    // Both sizes before a byte is read: the unified text holds at least both files and the
    // frame around them.
    for (int i = 0; i < 2; ++i) {
        reads[i] = streams[i].Open(paths[i]);
        if (!reads[i]) return failed(i);
    }
    const CsdFrame least = ComposedCsdFrame(QStringLiteral("\n"));
    pair.read = DocumentOfSize(reads[0].size + reads[1].size + least.head.size() +
                               least.middle.size() + least.tail.size());
    if (!pair.read) return pair;

    // The frame takes the first line end of the orchestra, else of the score, else CRLF; the
    // frame's head comes first, so that line end is looked for before the text is made.
    std::string_view lineEnd;
    for (int i = 0; i < 2 && lineEnd.empty(); ++i) {
        if (!FindFirstLineEnd(streams[i], lineEnd)) return broken(i);
    }
    if (lineEnd.empty()) lineEnd = "\r\n";
    const CsdFrame frame =
        ComposedCsdFrame(QString::fromLatin1(lineEnd.data(), qsizetype(lineEnd.size())));
    const QByteArray pieces[] = {frame.head.toUtf8(), frame.middle.toUtf8(), frame.tail.toUtf8()};

    // The text goes into the pane's loader as it is made, a piece of a file at a time, and is
    // measured as one document on the way. Each file is taken for UTF-8 until a byte says
    // otherwise; then both are read again, a Windows-1252 one converted a piece at a time.
    for (;;) {
        qint64 capacity = pieces[0].size() + pieces[1].size() + pieces[2].size();
        for (DocumentStream& stream : streams) capacity += stream.TextBytes();
        LeditControl::DocumentLoader loader(pane, capacity);
        // The same text as the pane's leaves it as it is, as setting it would.
        loader.KeepSameText();
        DocumentMeasurer composed;
        bool composing = true;  // false once a file is found to be no UTF-8
        const auto add = [&](std::string_view text) {
            composed.Add(text);
            // Past a limit, the rest is only measured.
            if (composed.PassedSoFar() != DocumentLimit::None) loader.Drop();
            loader.Add(text);
        };
        add(std::string_view(pieces[0].constData(), std::size_t(pieces[0].size())));
        for (int i = 0; i < 2; ++i) {
            if (i == 1 && composing)
                add(std::string_view(pieces[1].constData(), std::size_t(pieces[1].size())));
            while (const std::optional<std::string_view> text = streams[i].NextText())
                if (composing) add(*text);
            // Each file is held to the limits on its own first, as when it is opened.
            reads[i] = streams[i].Finish();
            if (!reads[i]) return failed(i);
            if (streams[i].ReadAgain()) composing = false;
        }
        if (!composing) {
            for (int i = 0; i < 2; ++i)
                if (!streams[i].Restart()) return broken(i);
            continue;
        }
        add(std::string_view(pieces[2].constData(), std::size_t(pieces[2].size())));
        pair.read = ComposedDocumentRead(composed.Finish());
        if (!pair.read) return pair;
        pair.ansi = WriteTogetherAsAnsi(EncodingOfDocument(reads[0].measure),
                                        EncodingOfDocument(reads[1].measure));
        // A text the engine had no room for is not shown.
        if (!loader.Show(lineEnd, pair.ansi)) pair.read.outcome = DocumentReadOutcome::Unreadable;
        return pair;
    }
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
