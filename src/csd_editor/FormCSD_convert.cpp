// The unified-file editor window's conversion: the sections of the document to an orchestra/score
// pair, and a pair to a new untitled unified text.
#include <QFileInfo>

#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "csd_editor/FormCSD.h"
#include "editing/Bookmarks.h"
#include "editing/CsdSections.h"
#include "editing/DocumentSave.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"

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

    // Both files are read as a document is opened, and the text they make is held to the
    // limits of one document: a file too large to open is named as such, and so is a pair
    // that together is.
    ImportedPair pair = LoadImportedPair(*LEDIT1, m.OrcFilePath, m.ScoFilePath);
    if (!pair.read) {
        const bool tooLarge = pair.read.outcome == DocumentReadOutcome::TooLarge;
        const QString message =
            !tooLarge ? QStringLiteral("Conversion Error!")
            : pair.failed.isEmpty()
                ? ComposedTooLargeMessage(m.OrcFilePath, m.ScoFilePath, pair.read)
                : TooLargeMessage(pair.failed, pair.read);
        EndConversion();
        MsgBox(message, tooLarge ? 48 : 16,
               tooLarge ? QStringLiteral("File Error") : QStringLiteral("Error!"));
        return;
    }
    // The pane holds the composed text now, with the line ends and the encoding of the files it
    // came from: a Windows-1252 pair is saved in Windows-1252 again, and UTF-8 wins when the two
    // differ. The imported text has none of the old one's bookmarks, as after New: a side file
    // found under the name it is saved as describes another text, and that save removes it.
    Bookmarks.Clear();
    // A named document that becomes untitled is saved nowhere, even when the text is the same.
    if (!IsUnnamed(m.CsdFilePath)) LEDIT1->MarkModified();
    m.CsdFilePath = kUntitled;
    CsdFileState.Forget();
    SetCaption(m.CsdFilePath);
    // A split view shows the new document below too, as after an open.
    if (!LEDIT2->isHidden()) CopyMainPaneToSecond();
    EndConversion();
}

}  // namespace zs
