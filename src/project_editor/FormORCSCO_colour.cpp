// The project window: word colouring of the orchestra and the score, and the opcode hint of
// the orchestra.
#include "editing/OpcodeHint.h"
#include "editing/SyntaxColouring.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

void FormORCSCO::LEDIT1_ControlHighlight(int wordCode, int wordValue, const QString& wordText,
                                         int32_t& bkColor, int32_t& textColor, int& response) {
    HighlightOrchestraWord(wordCode, wordValue, wordText, bkColor, textColor, response);
}

void FormORCSCO::LEDIT2_ControlHighlight(int wordCode, int wordValue, const QString& wordText,
                                         int32_t& bkColor, int32_t& textColor, int& response) {
    HighlightScoreWord(wordCode, wordValue, wordText, bkColor, textColor, response);
}

void FormORCSCO::LEDIT1_Change() {
    ShowOpcodeHint(*LEDIT1, *TextOpcode, *TextParametri);
}

}  // namespace zs
