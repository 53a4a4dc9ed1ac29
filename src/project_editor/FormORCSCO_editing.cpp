// The project window's editing aids: the editors' right click and context menu, the edit
// commands on the focused editor, the editors' keys, definition and reference search in the
// orchestra, instrument navigation and the orchestra headers.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include "app/Module1.h"
#include "editing/CsdSnippets.h"
#include "editing/CsoundHelp.h"
#include "editing/DefinitionSearch.h"
#include "editing/EditorKeys.h"
#include "editing/EditorPanes.h"
#include "editing/InstrumentNavigation.h"
#include "platform/LeditControl.h"
#include "platform/Twips.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

void FormORCSCO::ConnectEditingCommands() {
    auto on = [this](const char* name, auto handler) {
        if (QAction* a = Action(QLatin1String(name)))
            connect(a, &QAction::triggered, this, handler);
    };
    // Edit commands, from the Edit menu and the context menu.
    const std::pair<const char*, void (FormORCSCO::*)()> edits[] = {
        {"menuModificaUndo", &FormORCSCO::menuModificaUndo_Click},
        {"menuPopupUndo", &FormORCSCO::menuModificaUndo_Click},
        {"menuModificaRedo", &FormORCSCO::menuModificaRedo_Click},
        {"menuPopupRedo", &FormORCSCO::menuModificaRedo_Click},
        {"menuModificaTaglia", &FormORCSCO::menuModificaTaglia_Click},
        {"menuPopupTaglia", &FormORCSCO::menuModificaTaglia_Click},
        {"menuModificaCopia", &FormORCSCO::menuModificaCopia_Click},
        {"menuPopupCopia", &FormORCSCO::menuModificaCopia_Click},
        {"menuModificaIncolla", &FormORCSCO::menuModificaIncolla_Click},
        {"menuPopupIncolla", &FormORCSCO::menuModificaIncolla_Click},
        {"menuModificaSelezionaTutto", &FormORCSCO::menuModificaSelezionaTutto_Click},
        {"menuPopupSelezionaTutto", &FormORCSCO::menuModificaSelezionaTutto_Click},
        {"menuPopupOpcodeHelp", &FormORCSCO::menuPopupOpcodeHelp_Click},
        {"menuPopupDefinition", &FormORCSCO::menuPopupDefinition_Click},
        {"menuPopupReference", &FormORCSCO::menuPopupReference_Click},
        {"menuPopupBookmark", &FormORCSCO::menuPopupBookmark_Click},
        {"menuToolsBookmark", &FormORCSCO::menuPopupBookmark_Click},
        {"menuPopupRemoveBookmark", &FormORCSCO::menuPopupRemoveBookmark_Click},
        {"menuToolsRemoveBookmark", &FormORCSCO::menuPopupRemoveBookmark_Click},
        {"menuPopupRemoveAllBookmarks", &FormORCSCO::menuPopupRemoveAllBookmarks_Click},
        {"menuToolsRemoveAllBookmark", &FormORCSCO::menuPopupRemoveAllBookmarks_Click},
    };
    for (const auto& [name, handler] : edits) on(name, handler);
    on("menuFormatoTipocarattere", &FormORCSCO::menuFormatoTipocarattere_Click);
    on("menuLista", &FormORCSCO::menuLista_Click);

    // The orchestra headers of the Header menu.
    for (int i = 0; i < int(kOrchestraHeaderItems.size()); ++i)
        on(kOrchestraHeaderItems[i].name, [this, i] { InsertOrchestraHeader(i); });

    // Keys and right clicks of the editors; the bookmark lists.
    connect(LEDIT1, &LeditControl::KeyDown, this, &FormORCSCO::LEDIT1_KeyDown);
    connect(LEDIT2, &LeditControl::KeyDown, this, &FormORCSCO::LEDIT2_KeyDown);
    connect(LEDIT1, &LeditControl::MouseDown, this, &FormORCSCO::LEDIT1_MouseDown);
    connect(LEDIT2, &LeditControl::MouseDown, this, &FormORCSCO::LEDIT2_MouseDown);
    connect(Tree1, &QTreeWidget::itemClicked, this, &FormORCSCO::Tree1_NodeClick);
    connect(Tree2, &QTreeWidget::itemClicked, this, &FormORCSCO::Tree2_NodeClick);

    // The instrument search: four navigation buttons, the go button and Enter in the box.
    ConnectInstrumentSearch(
        InstrumentSearch, this, [this](int index) { Toolbar_INSTR_ButtonClick(index); },
        [this] { Toolbar_INSTR_2_ButtonClick(1); });
}

// ---- Right click and edit commands ------------------------------------------------------------

void FormORCSCO::LEDIT1_MouseDown(int button, int shift, int x, int y) {
    (void)shift;
    ShowEditorMenu(LEDIT1, button, x, y);
}

void FormORCSCO::LEDIT2_MouseDown(int button, int shift, int x, int y) {
    (void)shift;
    ShowEditorMenu(LEDIT2, button, x, y);
}

void FormORCSCO::ShowEditorMenu(LeditControl* editor, int button, int x, int y) {
    editor->SetFocus();
    if (button != 2) return;
    PlaceCaretForMenu(*editor, x, y);
    SharedState& m = Module1();
    m.HelpKeyword.clear();
    m.HelpCaptionWord = QStringLiteral("Opcode");
    const QString word = NameAtCaret(*editor);
    // The orchestra offers opcodes and tags; the score its statements.
    const bool orchestra = editor == LEDIT1;
    const QString keyword = orchestra ? HelpKeywordFor(word, true) : ScoreHelpKeywordFor(word);
    if (!keyword.isEmpty()) {
        m.HelpKeyword = keyword;
        m.HelpCaptionWord = keyword;
    }
    Action(QStringLiteral("menuPopupOpcodeHelp"))
        ->setText(m.HelpCaptionWord + QStringLiteral(" -> Help"));
    QAction* definition = Action(QStringLiteral("menuPopupDefinition"));
    QAction* reference = Action(QStringLiteral("menuPopupReference"));
    definition->setVisible(orchestra);
    reference->setVisible(orchestra);
    if (orchestra) {
        definition->setText(QStringLiteral("Go to definition of ") + word.left(50));
        reference->setText(QStringLiteral("Go to reference of ") + word.left(50));
    }
    menuPopup->popup(editor->mapToGlobal(QPoint(TwipsToPx(x), TwipsToPx(y))));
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

void FormORCSCO::menuPopupOpcodeHelp_Click() {
    if (!HelpFileSetForKeys()) return;
    ShowCsoundHelp(CommonDialog1, kHelpKeyword, Module1().HelpKeyword, this);
}

// ---- Keys ---------------------------------------------------------------------------------------

void FormORCSCO::LEDIT1_KeyDown(int& keyCode, int shift) {
    EditorKeyDown(LEDIT1, keyCode, shift);
}

void FormORCSCO::LEDIT2_KeyDown(int& keyCode, int shift) {
    EditorKeyDown(LEDIT2, keyCode, shift);
}

void FormORCSCO::EditorKeyDown(LeditControl* editor, int& keyCode, int shift) {
    const bool orchestra = editor == LEDIT1;
    // Alt alone: Alt+F4 closes the window; every other such key stops here.
    if (shift == 4) {
        if (keyCode == Qt::Key_F4)
            Unload(UnloadMode::User);
        else
            keyCode = 0;
        return;
    }
    if (const std::optional<SearchDialog> dialog = SearchKeyDialog(keyCode, shift)) {
        keyCode = 0;
        LaunchSearchDialog(*dialog, editor,
                           orchestra ? QStringLiteral("ORCHESTRA") : QStringLiteral("SCORE"), this);
        return;
    }
    SharedState& m = Module1();
    switch (keyCode) {
        case Qt::Key_F12:
            if (orchestra) LEDIT2->SetFocus();
            return;
        case Qt::Key_F11:
            if (!orchestra) LEDIT1->SetFocus();
            return;
        case Qt::Key_F1: {
            if (!HelpFileSetForKeys()) return;
            // The orchestra asks for the opcode at the caret (any of the table); the score
            // always for the GEN routines.
            if (orchestra) {
                const QString word = NameAtCaret(*editor);
                m.HelpKeyword = IsOpcodeName(word) ? word : QString();
            } else {
                m.HelpKeyword = QStringLiteral("Gen Routines");
            }
            ShowCsoundHelp(CommonDialog1, kHelpKeyword, m.HelpKeyword, this);
            return;
        }
        default:
            HandleCommonPaneKey(*editor, keyCode, shift, CommonDialog1, this);
            return;
    }
}

// ---- Definition and reference search ----------------------------------------------------------

void FormORCSCO::menuPopupDefinition_Click() {
    GoToDefinition(*LEDIT1);
}

void FormORCSCO::menuPopupReference_Click() {
    GoToReference(*LEDIT1);
}

// ---- Instrument navigation -------------------------------------------------------------------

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

void FormORCSCO::Toolbar_INSTR_ButtonClick(int index) {
    NavigateInstruments(*LEDIT1, index);
}

void FormORCSCO::Toolbar_INSTR_2_ButtonClick(int index) {
    if (index == 1) GoToInstrNumber();
}

void FormORCSCO::TextInstr_KeyDown(int& keyCode, int shift) {
    (void)shift;
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) GoToInstrNumber();
}

// ---- Orchestra headers -----------------------------------------------------------------------

void FormORCSCO::InsertOrchestraHeader(int index) {
    if (index < 0 || index >= int(kOrchestraHeaderItems.size())) return;
    // Always into the orchestra, whichever editor has the focus.
    InsertAtCaret(*LEDIT1, OrchestraHeader(kOrchestraHeaderItems[index]));
    LEDIT1->SetFocus();
}

}  // namespace zs
