// The unified-file editor window: mouse wheel, settings and font commands, and the toolbar's
// help buttons.
#include <QAction>

#include "app/FormFont.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "editing/CsoundHelp.h"
#include "editing/EditorPanes.h"
#include "editing/LineNumberGutter.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/Shell.h"

namespace zs {

void FormCSD::Wheel(int32_t wParam, LeditControl* pane) {
    // The pane under the pointer scrolls, whichever control has the focus; the second pane
    // only while it is shown.
    if (!pane || (pane == LEDIT2 && LEDIT2->isHidden())) return;
    ScrollByWheel(*pane, wParam);
}

void FormCSD::menuFontSize_Click(int index) {
    SharedState& m = Module1();
    m.EditorFontSize = static_cast<int16_t>(index + 6);
    CheckFontSize(menuFontSize, index);
    LEDIT1->SetFontSize(m.EditorFontSize);
    Form_Resize();
}

void FormCSD::menuFilePreferenze_Click() {
    Module1().ActiveEditorKind = QStringLiteral("CSD");
    FormInstance<FormImpostazioni>::Get().Show(true, this);
}

void FormCSD::menuFormatoTipocarattere_Click() {
    SharedState& m = Module1();
    // The hourglass is this window's own pointer; the chooser shows its own.
    setCursor(Qt::WaitCursor);
    // The chooser leaves the chosen face in EditorFontName (unchanged when cancelled).
    FormInstance<FormFont>::Get().Show(true, this);
    unsetCursor();
    PicNumeri->SetFontFace(m.EditorFontName, PicNumeri->Font().pointSizeF());
    ApplyPlainFace(*LEDIT1, m.EditorFontName);
    Form_Resize();
    LEDIT1->SetFocus();
}

void FormCSD::menuLista_Click() {
    SharedState& m = Module1();
    m.EditorFontName = m.DefaultFontNameSetting;
    ApplyPlainFace(*LEDIT1, m.EditorFontName);
    PicNumeri->SetFontFace(m.EditorFontName, PicNumeri->Font().pointSizeF());
    Form_Resize();
    LEDIT1->SetFocus();
}

void FormCSD::buttonCarattereMeno_Click() {
    StepFontSize(-1);
}

void FormCSD::buttonCaratterePiu_Click() {
    StepFontSize(+1);
}

void FormCSD::StepFontSize(int step) {
    SharedState& m = Module1();
    bool apply = false;
    m.EditorFontSize = static_cast<int16_t>(zs::StepFontSize(m.EditorFontSize, step, apply));
    if (!apply) return;
    CheckFontSize(menuFontSize, m.EditorFontSize - 6);
    LEDIT1->SetFontSize(m.EditorFontSize);
    Form_Resize();
}

// ---- Help buttons ----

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

void FormCSD::buttonDefaultDir_Click() {
    CommonDialog1.InitDir = Module1().DefaultDirectory;
}

}  // namespace zs
