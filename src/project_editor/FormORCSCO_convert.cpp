// The project window's import of a unified file into its two texts and its export of the two
// texts as a unified file, through the shared section rules.
#include <QLabel>

#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "editing/Bookmarks.h"
#include "editing/CsdFileImport.h"
#include "editing/CsdSections.h"
#include "editing/DocumentSave.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/Paths.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

namespace {
const QString kCsdFilter = QStringLiteral("Csound CSD (*.csd)|*.csd|All Files (*.*)|*.*");
}  // namespace

void FormORCSCO::menuFileImportaCSD_Click() {
    SharedState& m = Module1();
    const QString title = QStringLiteral("Import CSD File");
    // The prompt of New: a Yes whose save does not complete stops the import like Cancel, and
    // changed bookmarks go to the side file of the text they belong to.
    for (const TextSide& side : {Orchestra(), Score()})
        if (AskToSaveText(side, title) == SavePrompt::Stop) return;

    // The import leaves the work buffer empty, as the commands that use it do (a printed
    // selection stays in it until then); the import itself reads the file straight into the
    // panes.
    RichTextBox1.SetText(QString());
    CommonDialog1.DialogTitle = QStringLiteral("Open CSound Unified File Format (*.CSD)");
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = 4100;
    CommonDialog1.FileName.clear();
    CommonDialog1.Filter = kCsdFilter;
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.ShowOpen(this);
    const QString chosen = CommonDialog1.FileName;
    if (chosen.isEmpty()) return;
    // Read as a document is opened: one too large to open changes nothing. A file that cannot
    // be read holds no sections. Each section goes from the file into its pane's own document,
    // with the unified file's encoding, which the texts keep when they are saved.
    CsdFileImport import;
    const DocumentRead read = import.Read(chosen);
    if (read.outcome == DocumentReadOutcome::TooLarge) {
        ReportTooLarge(chosen, read);
        return;
    }
    const bool filled = import.Fill(*Orchestra().edit, *Score().edit);

    // The orchestra is taken before the score is looked for: a file without the score's tags
    // leaves the new orchestra in place.
    for (const auto& [section, side, extension] :
         {std::tuple{CsdFileImport::kOrchestra, Orchestra(), QStringLiteral(".orc")},
          std::tuple{CsdFileImport::kScore, Score(), QStringLiteral(".sco")}}) {
        if (!filled || !import.Has(section)) {
            MsgBox(QStringLiteral("Conversion Error!"), 16, QStringLiteral("Error!"));
            return;
        }
        const QString path = paths::ChangeLastExtension(chosen, extension);
        // Another name is a file the text is not written to yet, even when the text is the
        // same: it counts as changed until it is saved.
        const bool renamed = path != side.path;
        side.path = path;
        // The new text has none of the old one's bookmarks, as after New: the side file under
        // its name describes the old text, and the next save of the text removes it.
        side.bookmarks.Clear();
        side.edit->SetFontSize(m.EditorFontSize);
        // The frame the export writes around a text is not part of it.
        import.Show(section);
        if (renamed) side.edit->MarkModified();
        ShowLabel(side);
    }
    LEDIT1->SetFocus();
}

void FormORCSCO::menuFileConvertToCSD_Click() {
    const SharedState& m = Module1();
    if (LEDIT1->IsEmpty() || LEDIT2->IsEmpty()) {
        MsgBox(QStringLiteral("No available Orchestra or Score to convert!"), 48);
        return;
    }
    const QString orchestra = LEDIT1->Text();
    const QString score = LEDIT2->Text();
    // The unified file takes the line ends of the texts it is made of.
    QString lineEnd = FirstLineEnd(orchestra);
    if (lineEnd.isEmpty()) lineEnd = FirstLineEnd(score);
    if (lineEnd.isEmpty()) lineEnd = QStringLiteral("\r\n");
    RichTextBox1.SetText(ComposedCsd(orchestra, score, lineEnd));
    RichTextBox1.SetUtf8(!WriteTogetherAsAnsi(EncodingOfText(orchestra, !LEDIT1->IsAnsiEncoded()),
                                              EncodingOfText(score, !LEDIT2->IsAnsiEncoded())));

    CommonDialog1.DialogTitle = QStringLiteral("Save CSD File As ... (*.CSD)");
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = 6;
    CommonDialog1.Filter = kCsdFilter;
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.FileName.clear();
    // The orchestra's name with ".csd"; an unnamed orchestra proposes no name.
    if (!IsUnnamed(m.OrcFilePath))
        CommonDialog1.FileName =
            paths::ChangeLastExtension(paths::FileNameOf(m.OrcFilePath), QStringLiteral(".csd"));
    CommonDialog1.ShowSave(this);
    const QString chosen = CommonDialog1.FileName;
    if (chosen.isEmpty()) {
        RichTextBox1.SetText(QString());
        return;
    }
    if (!RichTextBox1.SaveFile(chosen)) {
        CommonDialog1.SaveFailed();
        MsgBox(CannotSaveMessage(chosen), 48, QStringLiteral("Export ORC/SCO to CSD"));
    } else {
        DropSideFileOfExportedText(chosen, QStringLiteral("bkm"));
    }
    LEDIT1->SetFocus();
    RichTextBox1.SetText(QString());
}

}  // namespace zs
