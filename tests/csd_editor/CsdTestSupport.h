// Helpers of the unified-file editor tests: colours, data tables and a small opcode table.
#pragma once

#include <QString>

namespace zs::test {

// Gives each of the fifteen shared colours its own value, so every rule can be told apart.
void UseDistinctColours();

// Reads opcode.txt, csd.txt and score.txt from the program's data folder into the shared
// state, with the letter index.
void LoadDataTables();

// Writes a small opcode table (oscil, oscili, reverb, among others) to path and reads it.
void LoadOpcodeFixture(const QString& path);

}  // namespace zs::test
