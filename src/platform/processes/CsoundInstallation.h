// Where the installed Csound program and its HTML manual are, found as an installer would have
// recorded them for the settings.
#pragma once

#include <QString>

namespace zs {

// The full path of the "csound" program found on PATH (its folders that are absolute paths, in
// order); empty when none is installed there.
QString InstalledCsoundProgram();

// The index page of the Csound HTML manual, doc/csound-doc/html/index.html in the first data
// folder that holds it ($XDG_DATA_HOME, then $XDG_DATA_DIRS, by default /usr/local/share and
// /usr/share, where Debian's csound-doc puts it); empty when it is not installed.
QString InstalledCsoundManual();

}  // namespace zs
