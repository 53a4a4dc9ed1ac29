// The fourteen settings and fifteen colours as the settings store holds them: read at start-up
// with their defaults, written by the settings dialog where they changed, taken again when
// another running program stored new ones, and the installed Csound recorded where nothing was
// ever stored.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include "app/Module1.h"

namespace zs {

// Records the installed Csound program (FileCSound) and its HTML manual (FileGuida) as an
// installer would have, each only when the store has never held that value (a value the user
// stored, an empty one included, is never replaced), and only when a csound program is
// installed at all. For the start-up, before the settings are read; it does not wait while
// another running program holds the store's lock (the next start records what this one could
// not).
void RecordInstalledCsound();

// The start-up's read: the fourteen settings into their mirrors with their defaults, the
// wheel step and the editor font size derived from them.
void ReadStoredSettings(SharedState& m);
// The start-up's read of the fifteen colours; an empty one takes its default.
void ReadStoredColours(SharedState& m);

// The texts Save and Exit stores for the fourteen settings and the fifteen colours as the shared
// state holds them, by the names it writes them under ("TabSize", "colorOrchestra").
QHash<QString, QString> SettingTextsToStore(const SharedState& m);

// The names of the settings and colours whose values in use differ from what the store held
// when this program last read or wrote them: changes of this program not stored yet (a path
// browsed or a colour picked in a settings dialog then closed with Esc).
QSet<QString> SettingsNotStored(const SharedState& m);

// Save and Exit's store, as one read-modify-write under the store's lock: the settings and
// colours named in changed, and every one the store lacks, are written as the shared state
// holds them; every other one is left as the store holds it now (another running program may
// have stored it meanwhile), and the shared state takes it with the start-up's defaults. False
// when the store could not be written (Registry::LastWriteError() tells why); the shared state
// then keeps its values. *coloursTaken tells whether a colour was taken from the store.
bool StoreSettings(SharedState& m, const QSet<QString>& changed, bool* coloursTaken);

// Takes into the shared state, with the start-up's defaults, every setting and colour whose
// stored text changed since this program last read or wrote it: another running program saved
// its settings meanwhile. A value this program changed and has not stored yet stays while the
// store still holds what this program saw. A store that cannot be read gives nothing. True
// when a colour changed.
bool TakeSettingsStoredMeanwhile(SharedState& m);

}  // namespace zs
