// Going from a word of an editor pane to its definition or its next use: macros, global
// names (beginning with "g") and names local to the enclosing instrument, each searched in
// its own scope. Both editor windows use these on their panes.
#pragma once

#include <QString>

namespace zs {

class LeditControl;

// Whether the word is one of the opcode names (the whole table, exact).
bool IsOpcodeName(const QString& word);

// The name the help and the definition and reference searches take at the pane's caret: a
// unified-file tag as it stands ("<CsScore>"), else the name at the caret ("kamp" in
// "asig/kamp*kenv"). The pane's WordText holds it afterwards.
QString NameAtCaret(LeditControl& pane);

// Selects the definition of the pane's WordText (as its last NameAtCaret left it). An
// opcode, an empty word or an empty text does nothing; a word not found in its scope leaves
// the selection as it was.
void GoToDefinition(LeditControl& pane);

// Selects the next use of the pane's WordText below the caret, within its scope.
void GoToReference(LeditControl& pane);

}  // namespace zs
