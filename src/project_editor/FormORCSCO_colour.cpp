// The project window: word colouring of the orchestra and the score, and the opcode hint of
// the orchestra.
#include <functional>

#include "editing/OpcodeHint.h"
#include "editing/SyntaxColouring.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

// Gives each editor a highlight callback that calls the matching member on this window, so the
// orchestra and the score each get their own word rules.
void FormORCSCO::ConnectColouring() {
    LEDIT1->SetControlHighlight(std::bind_front(&FormORCSCO::LEDIT1_ControlHighlight, this));
    LEDIT2->SetControlHighlight(std::bind_front(&FormORCSCO::LEDIT2_ControlHighlight, this));
    // Only orchestra edits refresh the opcode hint; score edits leave it as it is.
    connect(LEDIT1, &LeditControl::Change, this, &FormORCSCO::LEDIT1_Change);
}

void FormORCSCO::LEDIT1_ControlHighlight(int wordCode, int wordValue, const QString& wordText,
                                         int32_t& bkColor, int32_t& textColor, int& response) {
    // Forwards the word unchanged; the colours and response are out-parameters that the orchestra
    // rules fill in.
    HighlightOrchestraWord(wordCode, wordValue, wordText, bkColor, textColor, response);
}

void FormORCSCO::LEDIT2_ControlHighlight(int wordCode, int wordValue, const QString& wordText,
                                         int32_t& bkColor, int32_t& textColor, int& response) {
    HighlightScoreWord(wordCode, wordValue, wordText, bkColor, textColor, response);
}

void FormORCSCO::LEDIT1_Change() {
    // Reads the orchestra editor and writes the hint into the opcode and parameter boxes.
    ShowOpcodeHint(*LEDIT1, *TextOpcode, *TextParametri);
}

}  // namespace zs
