// The project window's font commands: the editors' size and face, followed by the gutters.
#include <QAction>

#include "app/FormFont.h"
#include "app/Module1.h"
#include "editing/EditorPanes.h"
#include "editing/LineNumberGutter.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

void FormORCSCO::ApplyEditorFontSize() {
    const SharedState& m = Module1();
    CheckFontSize(menuFontSize, m.EditorFontSize - 6);
    LEDIT1->SetFontSize(m.EditorFontSize);
    LEDIT2->SetFontSize(m.EditorFontSize);
    // The layout gives the gutters the orchestra's face and size and measures them again.
    Form_Resize();
}

void FormORCSCO::menuFontSize_Click(int index) {
    Module1().EditorFontSize = static_cast<int16_t>(index + 6);
    ApplyEditorFontSize();
}

void FormORCSCO::buttonCarattereMeno_Click() {
    SharedState& m = Module1();
    bool apply = false;
    m.EditorFontSize = static_cast<int16_t>(StepFontSize(m.EditorFontSize, -1, apply));
    if (apply) ApplyEditorFontSize();
}

void FormORCSCO::buttonCaratterePiu_Click() {
    SharedState& m = Module1();
    bool apply = false;
    m.EditorFontSize = static_cast<int16_t>(StepFontSize(m.EditorFontSize, +1, apply));
    if (apply) ApplyEditorFontSize();
}

void FormORCSCO::ApplyEditorFace(const QString& face) {
    for (LineNumberGutter* gutter : {PicNumeri1, PicNumeri2})
        gutter->SetFontFace(face, gutter->Font().pointSizeF());
    ApplyPlainFace(*LEDIT1, face);
    ApplyPlainFace(*LEDIT2, face);
}

void FormORCSCO::menuFormatoTipocarattere_Click() {
    SharedState& m = Module1();
    // The hourglass is this window's own pointer; the chooser shows its own.
    setCursor(Qt::WaitCursor);
    // The chooser leaves the chosen face in EditorFontName (unchanged when cancelled).
    FormInstance<FormFont>::Get().Show(true, this);
    unsetCursor();
    ApplyEditorFace(m.EditorFontName);
    LEDIT1->SetFocus();
    Form_Resize();
}

void FormORCSCO::menuLista_Click() {
    SharedState& m = Module1();
    m.EditorFontName = m.DefaultFontNameSetting;
    ApplyEditorFace(m.EditorFontName);
    Form_Resize();
    LEDIT1->SetFocus();
}

}  // namespace zs
