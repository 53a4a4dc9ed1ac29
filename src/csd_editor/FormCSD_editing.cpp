// Commands of the unified-file editor window: edit commands, the search dialog launchers,
// instrument navigation, definition and reference search, and the tag, header and template
// snippets.
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "csd_editor/FormCSD.h"
#include "editing/CsdSnippets.h"
#include "editing/DefinitionSearch.h"
#include "editing/EditorPanes.h"
#include "editing/InstrumentNavigation.h"
#include "editing/PanelControls.h"
#include "platform/editor/LeditControl.h"
#include "text_tools/SearchLaunch.h"

namespace zs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

void FormCSD::ConnectEditingControls() {
    ConnectEnterKey(TextInstr, this,
                    [this](int& keyCode, int shift) { TextInstr_KeyDown(keyCode, shift); });
    connect(List1, &QListWidget::itemClicked, this, [this] { InsertCsdKeyword(); });
}

// ---- Edit commands ------------------------------------------------------------------------------

void FormCSD::menuModificaUndo_Click() {
    LEDIT1->Undo();
}
void FormCSD::menuModificaRedo_Click() {
    LEDIT1->Redo();
}
void FormCSD::menuModificaTaglia_Click() {
    LEDIT1->CutToClipboard();
}
void FormCSD::menuModificaCopia_Click() {
    LEDIT1->CopyToClipboard();
}
void FormCSD::menuModificaIncolla_Click() {
    LEDIT1->PasteFromClipboard();
}
void FormCSD::menuModificaSelezionaTutto_Click() {
    LEDIT1->SelectAll();
}

// ---- Search dialogs -----------------------------------------------------------------------------

void FormCSD::menuModificaTrova_Click() {
    LaunchSearchDialog(SearchDialog::Find, LEDIT1, QStringLiteral("CSD"), this);
}
void FormCSD::menuModificaSostituisci_Click() {
    LaunchSearchDialog(SearchDialog::Replace, LEDIT1, QStringLiteral("CSD"), this);
}
void FormCSD::menuModificaTrovaRiga_Click() {
    LaunchSearchDialog(SearchDialog::GoToLine, LEDIT1, QStringLiteral("CSD"), this);
}

// ---- Instrument navigation ----------------------------------------------------------------------

void FormCSD::GoToFirstInstr() {
    zs::GoToFirstInstr(*LEDIT1);
}
void FormCSD::GoToPreviousInstr() {
    zs::GoToPreviousInstr(*LEDIT1);
}
void FormCSD::GoToNextInstr() {
    zs::GoToNextInstr(*LEDIT1);
}
void FormCSD::GoToLastInstr() {
    zs::GoToLastInstr(*LEDIT1);
}

void FormCSD::GoToInstrNumber() {
    if (!TextInstr) return;
    QString number = TextInstr->text();
    if (zs::GoToInstrNumber(*LEDIT1, number) && number != TextInstr->text())
        TextInstr->setText(number);
}

void FormCSD::TextInstr_KeyDown(int& keyCode, int shift) {
    (void)shift;
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) GoToInstrNumber();
}

// ---- Definition and reference search ------------------------------------------------------------

// The searches work in the main pane. A menu opened in the second pane names the word clicked
// there, so the main pane first takes that caret and word (both panes hold the same text).
void FormCSD::TakeContextMenuWord() {
    if (ContextMenuPane != LEDIT2 || LEDIT2->isHidden()) return;
    LEDIT2->GetSelection();
    LEDIT1->StartLine = LEDIT2->StartLine;
    LEDIT1->StartPos = LEDIT2->StartPos;
    LEDIT1->EndLine = LEDIT2->EndLine;
    LEDIT1->EndPos = LEDIT2->EndPos;
    LEDIT1->SetSelection();
    NameAtCaret(*LEDIT1);
}

void FormCSD::menuPopupDefinition_Click() {
    TakeContextMenuWord();
    GoToDefinition(*LEDIT1);
}

void FormCSD::menuPopupReference_Click() {
    TakeContextMenuWord();
    GoToReference(*LEDIT1);
}

// ---- Snippets -----------------------------------------------------------------------------------

void FormCSD::InsertCsdKeyword() {
    QListWidgetItem* current = List1 ? List1->currentItem() : nullptr;
    const QString tag = current ? current->text() : QString();
    const bool absent = !LEDIT1->Contains(tag);
    if (absent) InsertAtCaret(*LEDIT1, tag + kCrLf);

    // The clicked item loses its selection mark, whether or not it was inserted.
    if (List1) {
        const int index = std::max(0, List1->currentRow());
        if (QListWidgetItem* item = List1->item(index)) item->setSelected(false);
    }

    // The second pane shows the tag at once (only the inserted part is copied).
    if (absent && LEDIT2 && !LEDIT2->isHidden()) SyncPanes();
    LEDIT1->SetFocus();
}

void FormCSD::InsertOrchestraHeader(int index) {
    if (index < 0 || index >= int(kOrchestraHeaderItems.size())) return;
    InsertAtCaret(*LEDIT1, OrchestraHeader(kOrchestraHeaderItems[index]));
    LEDIT1->SetFocus();
}

void FormCSD::InsertCsdTemplate() {
    InsertAtCaret(*LEDIT1, CsdSkeleton());
    LEDIT1->SetFocus();
}

}  // namespace zs
