// Keys and right clicks of the unified-file editor's two panes: search dialogs, help keys,
// instrument keys, pane switching, redo, closing, and the context menu with its captions.
#include <QAction>
#include <QMenu>

#include "app/Module1.h"
#include "csd_editor/CsoundHelp.h"
#include "csd_editor/DefinitionSearch.h"
#include "csd_editor/FormCSD.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "text_tools/SearchLaunch.h"

namespace zs {

void FormCSD::LEDIT1_KeyDown(int& keyCode, int shift) {
    PaneKeyDown(LEDIT1, keyCode, shift);
}
void FormCSD::LEDIT2_KeyDown(int& keyCode, int shift) {
    PaneKeyDown(LEDIT2, keyCode, shift);
}

void FormCSD::PaneKeyDown(LeditControl* pane, int& keyCode, int shift) {
    // Both panes show one document, so no key needs marking for a copy between them.
    if (shift == 4) {
        if (keyCode == Qt::Key_F4) Unload(UnloadMode::User);
        return;
    }
    const bool searchShift = shift == 2 || shift == 3 || shift == 5 || shift == 6 || shift == 7;
    if (searchShift && (keyCode == Qt::Key_F || keyCode == Qt::Key_H || keyCode == Qt::Key_G)) {
        const SearchDialog dialog = keyCode == Qt::Key_F   ? SearchDialog::Find
                                    : keyCode == Qt::Key_H ? SearchDialog::Replace
                                                           : SearchDialog::GoToLine;
        keyCode = 0;
        // Both panes show the one document: the dialog works on the main pane.
        LaunchSearchDialog(dialog, pane, QStringLiteral("CSD"), this);
        return;
    }
    switch (keyCode) {
        case Qt::Key_F1: {
            SharedState& m = Module1();
            if (m.CsoundHelpFile.isEmpty()) {
                MsgBox(kNoHelpFileForKeys, 48);
                return;
            }
            m.HelpKeyword = HelpKeywordFor(NameAtCaret(*pane), false);
            ShowCsoundHelp(CommonDialog1, kHelpKeyword, m.HelpKeyword, this);
            return;
        }
        case Qt::Key_F2:
            if (Module1().CsoundHelpFile.isEmpty()) {
                MsgBox(kNoHelpFileForKeys, 48);
                return;
            }
            ShowCsoundHelp(CommonDialog1, kHelpContents, QString(), this);
            return;
        case Qt::Key_F5:
            GoToFirstInstr();
            return;
        case Qt::Key_F6:
            GoToPreviousInstr();
            return;
        case Qt::Key_F7:
            GoToNextInstr();
            return;
        case Qt::Key_F8:
            GoToLastInstr();
            return;
        case Qt::Key_F12:
            if (pane == LEDIT1 && LEDIT2->isVisible()) LEDIT2->SetFocus();
            return;
        case Qt::Key_F11:
            if (pane == LEDIT2) LEDIT1->SetFocus();
            return;
        case Qt::Key_Z:
            if (shift == 6) {
                keyCode = 0;
                pane->Redo();
            }
            return;
        default:
            return;
    }
}

void FormCSD::ShowEditorContextMenu(LeditControl* pane, int button, int x, int y) {
    pane->SetFocus();
    if (button != 2) return;
    ContextMenuPane = pane;
    SharedState& m = Module1();
    // A right click inside the selection keeps it; anywhere else it moves the caret there.
    bool placeCaret = pane->SelLength() == 0;
    if (!placeCaret) {
        pane->GetSelection();
        m.ClickX = TwipsToPx(x);
        m.ClickY = TwipsToPx(y);
        const int line = m.ClickY / pane->UnitsVertical() + pane->FirstVisibleLine();
        int startX = 0, startY = 0, endX = 0, endY = 0;
        pane->GetLocation(pane->StartLine, pane->StartPos, startX, startY);
        pane->GetLocation(pane->EndLine, pane->EndPos, endX, endY);
        placeCaret = line < pane->StartLine || line > pane->EndLine ||
                     (line == pane->StartLine && m.ClickX < startX) ||
                     (line == pane->EndLine && m.ClickX > endX);
    }
    if (placeCaret) pane->PlaceCaretAt(x, y);

    m.HelpKeyword.clear();
    m.HelpCaptionWord = QStringLiteral("Opcode");
    const QString word = NameAtCaret(*pane);
    const QString keyword = HelpKeywordFor(word, true);
    if (!keyword.isEmpty()) {
        m.HelpKeyword = keyword;
        m.HelpCaptionWord = keyword;
    }
    if (QAction* a = Action(QStringLiteral("menuPopupOpcodeHelp")))
        a->setText(m.HelpCaptionWord + QStringLiteral(" -> Help"));
    if (QAction* a = Action(QStringLiteral("menuPopupDefinition")))
        a->setText(QStringLiteral("Go to definition of ") + word.left(50));
    if (QAction* a = Action(QStringLiteral("menuPopupReference")))
        a->setText(QStringLiteral("Go to reference of ") + word.left(50));
    if (menuPopup) menuPopup->popup(pane->mapToGlobal(QPoint(TwipsToPx(x), TwipsToPx(y))));
}

}  // namespace zs
