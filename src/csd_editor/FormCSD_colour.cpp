// The unified-file editor window: word colouring of both panes and the opcode hint.
#include <QLineEdit>

#include "csd_editor/FormCSD.h"
#include "editing/OpcodeHint.h"
#include "editing/SyntaxColouring.h"

namespace zs {

void FormCSD::HighlightWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                            int32_t& textColor, int& response) {
    zs::HighlightWord(wordCode, wordValue, wordText, bkColor, textColor, response);
}

void FormCSD::ShowOpcodeHint(LeditControl* pane) {
    zs::ShowOpcodeHint(*pane, *TextOpcode, *TextParametri);
}

}  // namespace zs
