// The unified-file editor window's help: the Csound and CSoundAV help of the Info menu, of the
// toolbar's help buttons and of the context menu, this program's help and the About window.
#include "app/FormAbout.h"
#include "app/FormHelp.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "editing/CsoundHelp.h"
#include "editing/EditorKeys.h"
#include "platform/desktop/MsgBox.h"

namespace zs {

void FormCSD::menuPopupOpcodeHelp_Click() {
    if (!HelpFileSetForKeys()) return;
    ShowCsoundHelp(CommonDialog1, kHelpKeyword, Module1().HelpKeyword, this);
}

void FormCSD::menuInfoCsoundHelp_Click() {
    ShowCsoundHelpContents(CommonDialog1, this);
}

void FormCSD::menuInfoCSoundAVHelp_Click() {
    ShowCSoundAVHelp(CommonDialog1, this);
}

void FormCSD::menuInfoZolvaneHelp_Click() {
    // Beside the editor, which stays usable.
    FormInstance<FormHelp>::Get().Show(false, this);
}

void FormCSD::menuInfoAbout_Click() {
    FormInstance<FormAbout>::Get().Show(true, this);
}

// ---- Help buttons -------------------------------------------------------------------------------

// The contents and the CSoundAV topic are the Info menu's own commands.
void FormCSD::buttonHelp_Click() {
    menuInfoCsoundHelp_Click();
}

void FormCSD::buttonDirectHelp_Click() {
    menuInfoCSoundAVHelp_Click();
}

void FormCSD::buttonOpcodeHelp_Click() {
    ShowCsoundHelpIndex(CommonDialog1, this);
}

void FormCSD::buttonFlagsHelp_Click() {
    if (Module1().CsoundHelpFile.isEmpty()) {
        MsgBox(kNoHelpFileForMenu, 48);
        return;
    }
    ShowCsoundHelpTopic(CommonDialog1, QStringLiteral("csound, command line flags"), this);
}

void FormCSD::buttonDirectHtml_Click() {
    ShowCSoundAVHtmlHelp();
}

}  // namespace zs
