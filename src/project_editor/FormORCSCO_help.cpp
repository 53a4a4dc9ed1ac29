// The project window's help: the Csound and CSoundAV help of the Info menu and of the context
// menu, this program's help and the About window.
#include "app/FormAbout.h"
#include "app/FormHelp.h"
#include "app/Module1.h"
#include "editing/CsoundHelp.h"
#include "editing/EditorKeys.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

void FormORCSCO::menuPopupOpcodeHelp_Click() {
    if (!HelpFileSetForKeys()) return;
    ShowCsoundHelp(CommonDialog1, kHelpKeyword, Module1().HelpKeyword, this);
}

void FormORCSCO::menuInfoCsoundHelp_Click() {
    ShowCsoundHelpContents(CommonDialog1, this);
}

void FormORCSCO::menuInfoCSoundAVHelp_Click() {
    ShowCSoundAVHelp(CommonDialog1, this);
}

void FormORCSCO::menuInfoZolvaneHelp_Click() {
    // Beside the window, which stays usable.
    FormInstance<FormHelp>::Get().Show(false, this);
}

void FormORCSCO::menuInfoAbout_Click() {
    FormInstance<FormAbout>::Get().Show(true, this);
}

}  // namespace zs
