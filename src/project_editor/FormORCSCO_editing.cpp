// The project window's editing aids: the edit commands and search launchers on the focused
// editor, instrument navigation, definition and reference search in the orchestra, the
// orchestra headers, and the selection of a line that the compile window asks for.
#include <QLineEdit>

#include "editing/CsdSnippets.h"
#include "editing/DefinitionSearch.h"
#include "editing/EditorPanes.h"
#include "editing/InstrumentNavigation.h"
#include "editing/PanelControls.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"
#include "text_tools/SearchLaunch.h"

namespace zs {

void FormORCSCO::ConnectEditingControls() {
    ConnectEnterKey(TextInstr, this,
                    [this](int& keyCode, int shift) { TextInstr_KeyDown(keyCode, shift); });
}

// ---- Edit commands ------------------------------------------------------------------------------

LeditControl* FormORCSCO::FocusedEditor() const {
    // The window's own focus child: a menu chosen while the window is not the active one
    // still acts on the editor that holds its focus.
    QWidget* focus = focusWidget();
    if (!focus) return nullptr;
    for (LeditControl* edit : {LEDIT1, LEDIT2})
        if (focus == edit || edit->isAncestorOf(focus)) return edit;
    return nullptr;
}

void FormORCSCO::menuModificaUndo_Click() {
    if (LeditControl* e = FocusedEditor()) e->Undo();
}
void FormORCSCO::menuModificaRedo_Click() {
    if (LeditControl* e = FocusedEditor()) e->Redo();
}
void FormORCSCO::menuModificaTaglia_Click() {
    if (LeditControl* e = FocusedEditor()) e->CutToClipboard();
}
void FormORCSCO::menuModificaCopia_Click() {
    if (LeditControl* e = FocusedEditor()) e->CopyToClipboard();
}
void FormORCSCO::menuModificaIncolla_Click() {
    if (LeditControl* e = FocusedEditor()) e->PasteFromClipboard();
}
void FormORCSCO::menuModificaSelezionaTutto_Click() {
    if (LeditControl* e = FocusedEditor()) e->SelectAll();
}

// ---- Search dialogs -----------------------------------------------------------------------------

namespace {
void SearchFocusedEditor(SearchDialog dialog, LeditControl* focused, LeditControl* orchestra,
                         QWidget* owner) {
    if (!focused) return;
    LaunchSearchDialog(dialog, focused,
                       focused == orchestra ? QStringLiteral("ORCHESTRA") : QStringLiteral("SCORE"),
                       owner);
}
}  // namespace

void FormORCSCO::menuModificaTrova_Click() {
    SearchFocusedEditor(SearchDialog::Find, FocusedEditor(), LEDIT1, this);
}

void FormORCSCO::menuModificaSostituisci_Click() {
    SearchFocusedEditor(SearchDialog::Replace, FocusedEditor(), LEDIT1, this);
}

void FormORCSCO::menuModificaTrovaRiga_Click() {
    SearchFocusedEditor(SearchDialog::GoToLine, FocusedEditor(), LEDIT1, this);
}

// ---- Instrument navigation ----------------------------------------------------------------------

void FormORCSCO::GoToFirstInstr() {
    zs::GoToFirstInstr(*LEDIT1);
}
void FormORCSCO::GoToPreviousInstr() {
    zs::GoToPreviousInstr(*LEDIT1);
}
void FormORCSCO::GoToNextInstr() {
    zs::GoToNextInstr(*LEDIT1);
}
void FormORCSCO::GoToLastInstr() {
    zs::GoToLastInstr(*LEDIT1);
}

void FormORCSCO::GoToInstrNumber() {
    // An empty orchestra only takes the focus back, whatever the box holds.
    if (LEDIT1->IsEmpty()) {
        LEDIT1->SetFocus();
        return;
    }
    QString number = TextInstr->text();
    if (zs::GoToInstrNumber(*LEDIT1, number) && number != TextInstr->text())
        TextInstr->setText(number);
}

void FormORCSCO::TextInstr_KeyDown(int& keyCode, int shift) {
    (void)shift;
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) GoToInstrNumber();
}

// ---- Definition and reference search ------------------------------------------------------------

void FormORCSCO::menuPopupDefinition_Click() {
    GoToDefinition(*LEDIT1);
}

void FormORCSCO::menuPopupReference_Click() {
    GoToReference(*LEDIT1);
}

// ---- Orchestra headers --------------------------------------------------------------------------

void FormORCSCO::InsertOrchestraHeader(int index) {
    if (index < 0 || index >= int(kOrchestraHeaderItems.size())) return;
    // Always into the orchestra, whichever editor has the focus.
    InsertAtCaret(*LEDIT1, OrchestraHeader(kOrchestraHeaderItems[index]));
    LEDIT1->SetFocus();
}

// ---- A line selected from outside ---------------------------------------------------------------

void FormORCSCO::SelectTextLine(ProjectText text, int line) {
    LeditControl* edit = text == ProjectText::Orchestra ? LEDIT1 : LEDIT2;
    if (line < 1 || line > edit->LineCount()) return;
    edit->StartLine = line;
    edit->EndLine = line;
    edit->StartPos = 0;
    edit->EndPos = edit->GetLineLength(line);
    edit->SetSelection();
    edit->setFocus();
}

}  // namespace zs
