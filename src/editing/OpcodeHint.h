// Opcode hint: the texts of the opcode bar for a word, from the opcode table, and the bar of
// an editor window showing them for the word at a pane's caret.
#pragma once

#include <QString>

class QLineEdit;

namespace zs {

class LeditControl;

struct OpcodeHintTexts {
    QString opcode;      // "[" + word + "] - " + the description field, padding included
    QString parameters;  // the syntax field, padding included
};

// The bar's texts when word is an opcode (letter-range look-up, exact and case-sensitive);
// false when the word is empty or no opcode, so the bar keeps what it shows. When the
// record cannot be read the description and syntax of the record read before are used.
bool OpcodeHintFor(const QString& word, OpcodeHintTexts& texts);

// Shows the hint for the word at the pane's caret in the bar's two boxes, from their start; a
// word that is no opcode leaves the boxes as they are.
void ShowOpcodeHint(LeditControl& pane, QLineEdit& opcode, QLineEdit& parameters);

// Puts the bar's own texts "(Opcode)" and "(Parameters)" back (a new document).
void ResetOpcodeBar(QLineEdit& opcode, QLineEdit& parameters);

}  // namespace zs
