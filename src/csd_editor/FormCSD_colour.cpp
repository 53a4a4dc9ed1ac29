// The unified-file editor window: word colouring of both panes and the opcode hint.
#include <QLineEdit>

#include "csd_editor/FormCSD.h"
#include "csd_editor/OpcodeHint.h"
#include "csd_editor/SyntaxColouring.h"
#include "platform/LeditControl.h"

namespace zs {

void FormCSD::HighlightWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                            int32_t& textColor, int& response) {
    zs::HighlightWord(wordCode, wordValue, wordText, bkColor, textColor, response);
}

void FormCSD::ShowOpcodeHint(LeditControl* pane) {
    pane->GetCurrentWord();
    OpcodeHintTexts texts;
    // A word that is no opcode leaves the bar as it is.
    if (!OpcodeHintFor(pane->WordText(), texts)) return;
    TextOpcode->setText(texts.opcode);
    TextOpcode->setCursorPosition(0);
    TextParametri->setText(texts.parameters);
    TextParametri->setCursorPosition(0);
}

}  // namespace zs
