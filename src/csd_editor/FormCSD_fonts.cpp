// The unified-file editor window's font commands: the panes' size and face, followed by the
// gutters.
#include <QAction>

#include "app/FormFont.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "editing/EditorPanes.h"
#include "editing/LineNumberGutter.h"
#include "platform/editor/LeditControl.h"

namespace zs {

void FormCSD::menuFontSize_Click(int index) {
    SharedState& m = Module1();
    m.EditorFontSize = static_cast<int16_t>(index + 6);
    CheckFontSize(menuFontSize, index);
    LEDIT1->SetFontSize(m.EditorFontSize);
    Form_Resize();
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

}  // namespace zs
