// The unified-file editor window's print commands: the document, and the print margins.
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/editor/LeditControl.h"
#include "text_tools/EditorPrinting.h"
#include "text_tools/FormImpostaMargini.h"

namespace zs {

void FormCSD::menuFileStampaOrchestra_Click() {
    PrintEditorText(CommonDialog1, this, RichTextBox1, *LEDIT1,
                    {LEDIT1->FontName(), LEDIT1->FontSize()}, Module1().CsdFilePath);
}

void FormCSD::menuFileMargineStampa_Click() {
    FormInstance<FormImpostaMargini>::Get().Show(true, this);
}

}  // namespace zs
