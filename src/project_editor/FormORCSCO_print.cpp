// The project window's print commands: the project (orchestra, then score) or one text, and the
// print margins.
#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"
#include "text_tools/EditorPrinting.h"
#include "text_tools/FormImpostaMargini.h"

namespace zs {

namespace {
// Both editors show one font; the orchestra editor's is printed.
PrintFont EditorFont(const LeditControl& orchestra) {
    return {orchestra.FontName(), orchestra.FontSize()};
}
}  // namespace

void FormORCSCO::menuFileStampaProgetto_Click() {
    if (LEDIT1->IsEmpty() || LEDIT2->IsEmpty()) {
        MsgBox(QStringLiteral("No complete Project to print!"), 48);
        return;
    }
    const SharedState& m = Module1();
    PrintEditorTexts(CommonDialog1, this, RichTextBox1, EditorFont(*LEDIT1),
                     {{LEDIT1, m.OrcFilePath, QStringLiteral("orchestra")},
                      {LEDIT2, m.ScoFilePath, QStringLiteral("score")}});
}

void FormORCSCO::menuFileStampaOrchestra_Click() {
    PrintText(LEDIT1, Module1().OrcFilePath);
}

void FormORCSCO::menuFileStampaScore_Click() {
    PrintText(LEDIT2, Module1().ScoFilePath);
}

void FormORCSCO::PrintText(LeditControl* edit, const QString& path) {
    PrintEditorText(CommonDialog1, this, RichTextBox1, *edit, EditorFont(*LEDIT1), path);
}

void FormORCSCO::menuFileMargineStampa_Click() {
    FormInstance<FormImpostaMargini>::Get().Show(true, this);
}

}  // namespace zs
