// The unified-file editor window: word colouring of both panes and the opcode hint.
#include <QLineEdit>
#include <functional>

#include "csd_editor/FormCSD.h"
#include "editing/OpcodeHint.h"
#include "editing/SyntaxColouring.h"
#include "platform/editor/LeditControl.h"

namespace zs {

void FormCSD::ConnectColouring() {
    LEDIT1->SetControlHighlight(std::bind_front(&FormCSD::HighlightWord, this));
    LEDIT2->SetControlHighlight(std::bind_front(&FormCSD::HighlightWord, this));
    // The hint follows the pane typed in, never the pane a copy between the panes changed.
    connect(LEDIT1, &LeditControl::Change, this, [this] {
        if (!CopyingBetweenPanes) ShowOpcodeHint(LEDIT1);
    });
    connect(LEDIT2, &LeditControl::Change, this, [this] {
        if (!CopyingBetweenPanes) ShowOpcodeHint(LEDIT2);
    });
}

void FormCSD::HighlightWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                            int32_t& textColor, int& response) {
    zs::HighlightWord(wordCode, wordValue, wordText, bkColor, textColor, response);
}

void FormCSD::ShowOpcodeHint(LeditControl* pane) {
    zs::ShowOpcodeHint(*pane, *TextOpcode, *TextParametri);
}

}  // namespace zs
