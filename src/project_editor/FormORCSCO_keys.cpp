// Keys, right clicks and wheel of the project window's two editors: search dialogs, help keys,
// editor switching, closing, the context menu with its captions, and the wheel.
#include <QAction>
#include <QMenu>

#include "app/Module1.h"
#include "editing/CsoundHelp.h"
#include "editing/DefinitionSearch.h"
#include "editing/EditorKeys.h"
#include "editing/EditorPanes.h"
#include "editing/LineNumberGutter.h"
#include "platform/editor/LeditControl.h"
#include "platform/windows/Twips.h"
#include "project_editor/FormORCSCO.h"
#include "text_tools/SearchLaunch.h"

namespace zs {

// Each editor's key, mouse and wheel signals reach one shared handler per kind, which takes the
// editor as an argument. A gutter's wheel scrolls the editor beside it, so the gutters never
// scroll on their own.
void FormORCSCO::ConnectKeys() {
    connect(LEDIT1, &LeditControl::KeyDown, this, &FormORCSCO::LEDIT1_KeyDown);
    connect(LEDIT2, &LeditControl::KeyDown, this, &FormORCSCO::LEDIT2_KeyDown);
    connect(LEDIT1, &LeditControl::MouseDown, this, &FormORCSCO::LEDIT1_MouseDown);
    connect(LEDIT2, &LeditControl::MouseDown, this, &FormORCSCO::LEDIT2_MouseDown);
    // The wheel over an editor or its gutter.
    connect(LEDIT1, &LeditControl::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT1); });
    connect(LEDIT2, &LeditControl::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT2); });
    connect(PicNumeri1, &LineNumberGutter::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT1); });
    connect(PicNumeri2, &LineNumberGutter::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT2); });
}

void FormORCSCO::LEDIT1_KeyDown(int& keyCode, int shift) {
    EditorKeyDown(LEDIT1, keyCode, shift);
}

void FormORCSCO::LEDIT2_KeyDown(int& keyCode, int shift) {
    EditorKeyDown(LEDIT2, keyCode, shift);
}

// keyCode is passed by reference, so setting it to 0 swallows the key before the editor acts on
// it. Any editor other than LEDIT1 is treated as the score.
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
    // The key is swallowed before the dialog opens. The "ORCHESTRA" or "SCORE" text tells the
    // dialog which editor it is searching.
    if (const std::optional<SearchDialog> dialog = SearchKeyDialog(keyCode, shift)) {
        keyCode = 0;
        LaunchSearchDialog(*dialog, editor,
                           orchestra ? QStringLiteral("ORCHESTRA") : QStringLiteral("SCORE"), this);
        return;
    }
    SharedState& m = Module1();
    switch (keyCode) {
        // F12 only works from the orchestra and F11 only from the score. In the other editor they
        // return without zeroing keyCode and without reaching the shared handler.
        case Qt::Key_F12:
            if (orchestra) LEDIT2->SetFocus();
            return;
        case Qt::Key_F11:
            if (!orchestra) LEDIT1->SetFocus();
            return;
        case Qt::Key_F1: {
            // Without a help file, F1 stops here and never falls through to the shared pane keys.
            if (!HelpFileSetForKeys()) return;
            // The orchestra asks for the opcode at the caret (any of the table); the score
            // always for the GEN routines.
            if (orchestra) {
                const QString word = NameAtCaret(*editor);
                // A word that is not an opcode leaves an empty keyword, which is still passed to
                // the help call below.
                m.HelpKeyword = IsOpcodeName(word) ? word : QString();
            } else {
                m.HelpKeyword = QStringLiteral("Gen Routines");
            }
            ShowCsoundHelp(CommonDialog1, kHelpKeyword, m.HelpKeyword, this);
            return;
        }
        default:
            // Every key not handled above goes to the handler shared with the other editor
            // windows, which may also change keyCode.
            HandleCommonPaneKey(*editor, keyCode, shift, CommonDialog1, this);
            return;
    }
}

void FormORCSCO::LEDIT1_MouseDown(int button, int shift, int x, int y) {
    (void)shift;
    ShowEditorMenu(LEDIT1, button, x, y);
}

void FormORCSCO::LEDIT2_MouseDown(int button, int shift, int x, int y) {
    (void)shift;
    ShowEditorMenu(LEDIT2, button, x, y);
}

// Any button gives the editor focus, but only button 2 opens the menu. The caret is moved to the
// click first so that NameAtCaret reads the clicked word.
void FormORCSCO::ShowEditorMenu(LeditControl* editor, int button, int x, int y) {
    editor->SetFocus();
    if (button != 2) return;
    PlaceCaretForMenu(*editor, x, y);
    SharedState& m = Module1();
    // This clears any keyword left from an earlier click, so menuPopupOpcodeHelp_Click never uses
    // a word that was not clicked.
    m.HelpKeyword.clear();
    // With no help keyword, the caption reads "Opcode -> Help".
    QString captionWord = QStringLiteral("Opcode");
    const QString word = NameAtCaret(*editor);
    // The orchestra offers opcodes and tags; the score its statements.
    const bool orchestra = editor == LEDIT1;
    const QString keyword = orchestra ? HelpKeywordFor(word, true) : ScoreHelpKeywordFor(word);
    if (!keyword.isEmpty()) {
        m.HelpKeyword = keyword;
        captionWord = keyword;
    }
    Action(QStringLiteral("menuPopupOpcodeHelp"))
        ->setText(captionWord + QStringLiteral(" -> Help"));
    QAction* definition = Action(QStringLiteral("menuPopupDefinition"));
    QAction* reference = Action(QStringLiteral("menuPopupReference"));
    definition->setVisible(orchestra);
    reference->setVisible(orchestra);
    if (orchestra) {
        // Only the first 50 characters of the word go into the two captions, which keeps the menu
        // narrow for long names.
        definition->setText(QStringLiteral("Go to definition of ") + word.left(50));
        reference->setText(QStringLiteral("Go to reference of ") + word.left(50));
    }
    // x and y arrive in twips relative to the editor. They are converted to pixels and then to
    // screen coordinates for the popup.
    menuPopup->popup(editor->mapToGlobal(QPoint(TwipsToPx(x), TwipsToPx(y))));
}

void FormORCSCO::WheelORCSCO(int32_t wParam, LeditControl* editor) {
    // A hidden editor ignores the wheel, for example when its gutter is scrolled while the Score
    // layout hides the orchestra.
    if (!editor || editor->isHidden()) return;
    ScrollByWheel(*editor, wParam);
}

}  // namespace zs
