// Helpers of the unified-file editor tests: colours, data tables and a small opcode table.
#pragma once

#include <QString>
#include <utility>

namespace zs {
class LeditControl;
}

namespace zs::test {

// Gives each of the fifteen shared colours its own value, so every rule can be told apart.
void UseDistinctColours();

// Reads opcode.txt, csd.txt and score.txt from the program's data folder into the shared
// state, with the letter index.
void LoadDataTables();

// Writes a small opcode table (oscil, oscili, reverb, among others) to path and reads it.
void LoadOpcodeFixture(const QString& path);

// The colours (fore, back; 0x00BBGGRR) a pane draws the character at the start of the
// (skip + 1)-th occurrence of `what` in its text `text` with.
std::pair<long, long> ColoursAt(LeditControl* pane, const QString& text, const QString& what,
                                int skip = 0);

}  // namespace zs::test
