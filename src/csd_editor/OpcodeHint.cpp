// Opcode hint texts.
#include "csd_editor/OpcodeHint.h"

#include "app/Module1.h"
#include "app/OpcodeTable.h"

namespace zs {

bool OpcodeHintFor(const QString& word, OpcodeHintTexts& texts) {
    if (word.isEmpty()) return false;
    const int index = FindOpcode(word);
    // FindOpcode gives an index below 1 for a word that is not an opcode; returning here leaves
    // texts as they were.
    if (index < 1) return false;
    // The fetch fills the shared OpcodeRecord that is read next, so it must come first.
    FetchOpcodeRecord(index);
    const OpcodeRecordT& record = Module1().OpcodeRecord;
    texts.opcode = QStringLiteral("[") + word + QStringLiteral("] - ") + record.Description;
    texts.parameters = record.SyntaxText;
    return true;
}

}  // namespace zs
