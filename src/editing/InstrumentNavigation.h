// Moving between the "instr" lines of an editor pane: first, previous, next, last and the
// line that declares a given number. Both editor windows use these on their panes.
#pragma once

#include <QString>

namespace zs {

class LeditControl;

// Each ends with the focus in the pane; an empty text only takes the focus.
void GoToFirstInstr(LeditControl& pane);
void GoToPreviousInstr(LeditControl& pane);
void GoToNextInstr(LeditControl& pane);
void GoToLastInstr(LeditControl& pane);

// Selects the "instr" word of the first "instr" line, from the top, that holds the number of
// `numberText` as a whole word (anywhere on the line) and scrolls that line to the top; when
// there is none the caret and the view are put back. An empty text only gives the focus to
// the pane. A text that is no number does nothing and returns false (the focus stays where it
// is); otherwise `numberText` is trimmed of blanks and the result is true.
bool GoToInstrNumber(LeditControl& pane, QString& numberText);

// The navigation buttons of the instrument search by position: 1 first, 2 previous, 3 next,
// 4 last; any other does nothing.
void NavigateInstruments(LeditControl& pane, int button);

// Whether `word` stands in `line` as a whole word: not preceded or followed by a letter,
// digit or underscore.
bool LineHasWholeWord(const QString& line, const QString& word);

}  // namespace zs
