// Opcode hint texts.
#include "editing/OpcodeHint.h"

#include <QLineEdit>

#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "platform/editor/LeditControl.h"

namespace zs {

bool OpcodeHintFor(const QString& word, OpcodeHintTexts& texts) {
    if (word.isEmpty()) return false;
    const int index = FindOpcode(word);
    // An index below 1 means the word was not found.
    if (index < 1) return false;
    // The fetch fills the shared OpcodeRecord, which is read next, so this call must come before
    // that read.
    FetchOpcodeRecord(index);
    const OpcodeRecordT& record = Module1().OpcodeRecord;
    texts.opcode = QStringLiteral("[") + word + QStringLiteral("] - ") + record.Description;
    texts.parameters = record.SyntaxText;
    return true;
}

void ShowOpcodeHint(LeditControl& pane, QLineEdit& opcode, QLineEdit& parameters) {
    // The current word must be fetched before WordText is read.
    pane.GetCurrentWord();
    OpcodeHintTexts texts;
    if (!OpcodeHintFor(pane.WordText(), texts)) return;
    opcode.setText(texts.opcode);
    // Long texts are shown from their start, not scrolled to their end.
    opcode.setCursorPosition(0);
    parameters.setText(texts.parameters);
    parameters.setCursorPosition(0);
}

void ResetOpcodeBar(QLineEdit& opcode, QLineEdit& parameters) {
    opcode.setText(QStringLiteral("(Opcode)"));
    parameters.setText(QStringLiteral("(Parameters)"));
}

}  // namespace zs
