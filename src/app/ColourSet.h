// The fifteen editor colours: their variables, the names they are stored under and their
// defaults, in the order the store lists them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "app/Module1.h"

namespace zs {

struct ColourEntry {
    int32_t SharedState::*variable;
    const char* storedName;         // as written; the store matches names without regard to case
    int32_t defaultColour;          // used when follows is null
    int32_t SharedState::*follows;  // a default that is another colour's value at that moment
};

// Background, text, orchestra, orchestra back, tags, tag back, reminders, files, files back,
// macros, macro back, selection back, selection fore, instr/endin, instr/endin back: each
// colour's default may follow one listed before it.
const std::array<ColourEntry, 15>& ColourSet();

// An entry's default with the colours as they now stand.
int32_t DefaultColour(const ColourEntry& entry, const SharedState& m);

// Every colour takes its default, in table order.
void ResetColoursToDefaults(SharedState& m);

// A new background: the back colours whose default is the background take it too.
void BackColoursFollowBackground(SharedState& m);

}  // namespace zs
