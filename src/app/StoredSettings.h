// The fourteen settings and fifteen colours as the settings store holds them: read at start-up
// with their defaults, written by the settings dialog, taken again when another running
// program stored new ones, and the installed Csound recorded where nothing was ever stored.
#pragma once

#include "app/Module1.h"

namespace zs {

// Records the installed Csound program (FileCSound) and its HTML manual (FileGuida) as an
// installer would have, each only when the store has never held that value (a value the user
// stored, an empty one included, is never replaced), and only when a csound program is
// installed at all. For the start-up, before the settings are read.
void RecordInstalledCsound();

// The start-up's read: the fourteen settings into their mirrors with their defaults, the
// wheel step and the editor font size derived from them.
void ReadStoredSettings(SharedState& m);
// The start-up's read of the fifteen colours; an empty one takes its default.
void ReadStoredColours(SharedState& m);

// Writes the fourteen settings and the fifteen colours as the shared state holds them, under
// the names the settings dialog writes. Every write is tried; false when one was refused.
bool WriteStoredSettings(SharedState& m);

// Takes into the shared state, with the start-up's defaults, every setting and colour whose
// stored text changed since this program last read or wrote it: another running program saved
// its settings meanwhile. A value this program changed and has not stored yet stays while the
// store still holds what this program saw. A store that cannot be read gives nothing. True
// when a colour changed.
bool TakeSettingsStoredMeanwhile(SharedState& m);

}  // namespace zs
