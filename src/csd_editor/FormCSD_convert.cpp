// The unified-file editor window's conversion: the sections of the document to an orchestra/score
// pair, and a pair to a new untitled unified text.
#include <QFileInfo>

#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "csd_editor/FormCSD.h"
#include "editing/Bookmarks.h"
#include "editing/CsdSections.h"
#include "editing/DocumentSave.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/TextRules.h"

namespace zs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Writes both files of a pair in the given encoding, each replacing its old file only once
// both texts are wholly on disk; the path that could not be written, or empty on success. A
// name the user did not choose was made from the chosen one: a link found there is replaced,
// never written through.
QString WritePair(const QString& chosen, const QString& orcPath, const QString& orcText,
                  const QString& scoPath, const QString& scoText, bool utf8) {
    const auto links = [&](const QString& path) {
        return path == chosen ? LinkSave::Through : LinkSave::ReplaceLink;
    };
    return WriteFilePairAtomically(orcPath, EncodeDocument(orcText, utf8), scoPath,
                                   EncodeDocument(scoText, utf8), links(orcPath), links(scoPath));
}

}  // namespace

void FormCSD::menuFileConvertToORCSCO_Click() {
    SharedState& m = Module1();
    if (LEDIT1->IsEmpty()) {
        MsgBox(QStringLiteral("No available Document to export!"), 48);
        return;
    }
    EndConversion();
    RichTextBox1.SetText(LEDIT1->Text());

    const std::optional<CsdSplit> split = SplitCsd(RichTextBox1.Text());
    if (!split) {
        EndConversion();
        MsgBox(QStringLiteral("Conversion Error!"), 16, QStringLiteral("Error!"));
        return;
    }
    RichTextBox2.SetText(split->orchestra);
    RichTextBox3.SetText(split->score);

    CommonDialog1.DialogTitle = QStringLiteral("Save Orc/Sco As ... (*.ORC/*.SCO)");
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = 6;
    CommonDialog1.Filter = QStringLiteral("Csound Orc/Sco (*.orc/*.sco)|*.orc");
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.FileName = ExportFileNamePreset(m.CsdFilePath);
    const bool accepted = CommonDialog1.ShowSave(this);
    const QString chosen = accepted ? CommonDialog1.FileName : QString();
    if (chosen.isEmpty()) {
        EndConversion();
        return;
    }

    const OrcScoPaths paths = ExportPairPaths(chosen);
    m.OrcFilePath = paths.orchestra;
    m.ScoFilePath = paths.score;
    // A score written over its own orchestra would leave only the score.
    if (paths.orchestra == paths.score) {
        MsgBox(QStringLiteral("The orchestra and the score cannot share one file!") + kCrLf +
                   paths.orchestra,
               48);
        EndConversion();
        return;
    }
    // Files the save dialog did not ask about are replaced only when the user agrees.
    const struct {
        bool ask;
        QString label;
        QString path;
    } questions[] = {{paths.askForOrchestra, QStringLiteral("File Orchestra: "), paths.orchestra},
                     {paths.askForScore, QStringLiteral("File Score: "), paths.score}};
    for (const auto& q : questions) {
        if (!q.ask || !QFileInfo::exists(q.path)) continue;
        if (MsgBox(q.label + q.path + QStringLiteral(" already exists!") + kCrLf +
                       QStringLiteral("Do you want to replace it?"),
                   49, QStringLiteral("Export CSD to ORC/SCO")) != vbOK) {
            EndConversion();
            return;
        }
    }

    const QString failed = WritePair(chosen, m.OrcFilePath, RichTextBox2.Text(), m.ScoFilePath,
                                     RichTextBox3.Text(), !LEDIT1->IsAnsiEncoded());
    if (!failed.isEmpty()) {
        CommonDialog1.SaveFailed();
        MsgBox(CannotSaveMessage(failed, QStringLiteral("Cannot write the file!")), 48,
               QStringLiteral("Export CSD to ORC/SCO"));
    } else {
        DropSideFileOfExportedText(m.OrcFilePath, QStringLiteral("bko"));
        DropSideFileOfExportedText(m.ScoFilePath, QStringLiteral("bks"));
    }
    EndConversion();
}

// Every way out of a conversion clears the pair's paths and the work buffers.
void FormCSD::EndConversion() {
    SharedState& m = Module1();
    m.OrcFilePath.clear();
    m.ScoFilePath.clear();
    RichTextBox1.SetText(QString());
    RichTextBox2.SetText(QString());
    RichTextBox3.SetText(QString());
}

void FormCSD::menuFileImportaORCSCO_Click() {
    SharedState& m = Module1();
    RichTextBox1.SetText(QString());
    RichTextBox2.SetText(QString());
    RichTextBox3.SetText(QString());

    if (AskToSave(QStringLiteral("File has changed!"), QStringLiteral("Import Orc/Sco Files")) ==
        SavePrompt::Stop)
        return;
    // As on New, changed bookmarks go to the side file of the document they belong to.
    if (m.CsdBookmarksChanged) SaveBookmarks();
    m.OrcFilePath.clear();
    m.ScoFilePath.clear();

    CommonDialog1.DialogTitle = QStringLiteral("Open Project (Orchestra & Score)");
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = 4100;
    CommonDialog1.FileName.clear();
    CommonDialog1.Filter = QStringLiteral("Csound files (orc & sco)|*.orc");
    CommonDialog1.FilterIndex = 1;
    const bool accepted = CommonDialog1.ShowOpen(this);
    const QString chosen = accepted ? CommonDialog1.FileName : QString();
    if (chosen.isEmpty()) return;

    m.OrcFilePath = chosen;
    m.ScoFilePath = FindScorePartner(chosen);
    if (!QFileInfo(m.ScoFilePath).isFile()) {
        MsgBox(QStringLiteral("File Score: ") + m.ScoFilePath + QStringLiteral(" hasn't found!"),
               48);
        m.OrcFilePath.clear();
        m.ScoFilePath.clear();
        return;
    }

    // Each text is read as a document is opened: one too large to open is named as such.
    for (const auto& [buffer, path] :
         {std::pair{&RichTextBox1, m.OrcFilePath}, std::pair{&RichTextBox2, m.ScoFilePath}}) {
        const DocumentRead read = LoadBufferText(*buffer, path);
        if (read) continue;
        EndConversion();
        if (read.outcome == DocumentReadOutcome::TooLarge)
            ReportTooLarge(path, read);
        else
            MsgBox(QStringLiteral("Conversion Error!"), 16, QStringLiteral("Error!"));
        return;
    }
    // The composed text takes the line ends and the encoding of the files it came from: a
    // Windows-1252 pair is saved in Windows-1252 again, and UTF-8 wins when the two differ.
    QString lineEnd = FirstLineEnd(RichTextBox1.Text());
    if (lineEnd.isEmpty()) lineEnd = FirstLineEnd(RichTextBox2.Text());
    if (lineEnd.isEmpty()) lineEnd = kCrLf;
    // Two texts within the limits may together pass them.
    const QString composed = ComposedCsd(RichTextBox1.Text(), RichTextBox2.Text(), lineEnd);
    if (const DocumentRead fits = MeasureComposedDocument(composed); !fits) {
        const QString message = ComposedTooLargeMessage(m.OrcFilePath, m.ScoFilePath, fits);
        EndConversion();
        MsgBox(message, 48, QStringLiteral("File Error"));
        return;
    }
    // The imported text has none of the old one's bookmarks, as after New: a side file found
    // under the name it is saved as describes another text, and that save removes it.
    Bookmarks.Clear();
    LEDIT1->SetText(composed);
    LEDIT1->SetAnsiEncoded(
        WriteTogetherAsAnsi(EncodingOfText(RichTextBox1.Text(), RichTextBox1.IsUtf8()),
                            EncodingOfText(RichTextBox2.Text(), RichTextBox2.IsUtf8())));
    // A named document that becomes untitled is saved nowhere, even when the text is the same.
    if (!IsUnnamed(m.CsdFilePath)) LEDIT1->MarkModified();
    m.CsdFilePath = kUntitled;
    CsdFileState.Forget();
    SetCaption(m.CsdFilePath);
    EndConversion();
}

}  // namespace zs
