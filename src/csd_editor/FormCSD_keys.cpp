// Keys, right clicks and wheel of the unified-file editor's two panes: search dialogs, help keys,
// instrument keys, pane switching, redo, closing, the context menu with its captions, and the
// wheel.
#include <QAction>
#include <QMenu>

#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "editing/CsoundHelp.h"
#include "editing/DefinitionSearch.h"
#include "editing/EditorKeys.h"
#include "editing/EditorPanes.h"
#include "editing/LineNumberGutter.h"
#include "platform/editor/LeditControl.h"
#include "platform/windows/Twips.h"
#include "text_tools/SearchLaunch.h"

namespace zs {

void FormCSD::ConnectKeys() {
    connect(LEDIT1, &LeditControl::KeyDown, this,
            [this](int& keyCode, int shift) { LEDIT1_KeyDown(keyCode, shift); });
    connect(LEDIT2, &LeditControl::KeyDown, this,
            [this](int& keyCode, int shift) { LEDIT2_KeyDown(keyCode, shift); });
    connect(LEDIT1, &LeditControl::MouseDown, this,
            [this](int button, int, int x, int y) { ShowEditorContextMenu(LEDIT1, button, x, y); });
    connect(LEDIT2, &LeditControl::MouseDown, this,
            [this](int button, int, int x, int y) { ShowEditorContextMenu(LEDIT2, button, x, y); });
    // The wheel over a pane or its gutter.
    connect(LEDIT1, &LeditControl::Wheel, this, [this](int d) { Wheel(d, LEDIT1); });
    connect(LEDIT2, &LeditControl::Wheel, this, [this](int d) { Wheel(d, LEDIT2); });
    connect(PicNumeri, &LineNumberGutter::Wheel, this, [this](int d) { Wheel(d, LEDIT1); });
    connect(PicNumeri2, &LineNumberGutter::Wheel, this, [this](int d) { Wheel(d, LEDIT2); });
}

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
    if (const std::optional<SearchDialog> dialog = SearchKeyDialog(keyCode, shift)) {
        keyCode = 0;
        // Both panes show the one document: the dialog works on the main pane.
        LaunchSearchDialog(*dialog, pane, QStringLiteral("CSD"), this);
        return;
    }
    switch (keyCode) {
        case Qt::Key_F1: {
            SharedState& m = Module1();
            if (!HelpFileSetForKeys()) return;
            m.HelpKeyword = HelpKeywordFor(NameAtCaret(*pane), false);
            ShowCsoundHelp(CommonDialog1, kHelpKeyword, m.HelpKeyword, this);
            return;
        }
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
        default:
            HandleCommonPaneKey(*pane, keyCode, shift, CommonDialog1, this);
            return;
    }
}

void FormCSD::ShowEditorContextMenu(LeditControl* pane, int button, int x, int y) {
    pane->SetFocus();
    if (button != 2) return;
    ContextMenuPane = pane;
    SharedState& m = Module1();
    PlaceCaretForMenu(*pane, x, y);

    m.HelpKeyword.clear();
    QString captionWord = QStringLiteral("Opcode");
    const QString word = NameAtCaret(*pane);
    const QString keyword = HelpKeywordFor(word, true);
    if (!keyword.isEmpty()) {
        m.HelpKeyword = keyword;
        captionWord = keyword;
    }
    if (QAction* a = Action(QStringLiteral("menuPopupOpcodeHelp")))
        a->setText(captionWord + QStringLiteral(" -> Help"));
    if (QAction* a = Action(QStringLiteral("menuPopupDefinition")))
        a->setText(QStringLiteral("Go to definition of ") + word.left(50));
    if (QAction* a = Action(QStringLiteral("menuPopupReference")))
        a->setText(QStringLiteral("Go to reference of ") + word.left(50));
    if (menuPopup) menuPopup->popup(pane->mapToGlobal(QPoint(TwipsToPx(x), TwipsToPx(y))));
}

void FormCSD::Wheel(int32_t wParam, LeditControl* pane) {
    // The pane under the pointer scrolls, whichever control has the focus; the second pane
    // only while it is shown.
    if (!pane || (pane == LEDIT2 && LEDIT2->isHidden())) return;
    ScrollByWheel(*pane, wParam);
}

}  // namespace zs
