// Opcode hint: the texts of the opcode bar for a word, from the opcode table.
#pragma once

#include <QString>

namespace zs {

struct OpcodeHintTexts {
    QString opcode;      // "[" + word + "] - " + the description field, padding included
    QString parameters;  // the syntax field, padding included
};

// The bar's texts when word is an opcode (letter-range look-up, exact and case-sensitive);
// false when the word is empty or no opcode, so the bar keeps what it shows. When the
// record cannot be read the description and syntax of the record read before are used.
bool OpcodeHintFor(const QString& word, OpcodeHintTexts& texts);

}  // namespace zs
