// The desktop's own calculator and terminal, which stand in for the system calculator and the
// command prompt: the first one installed of a short list, started without waiting.
#pragma once

#include <QString>
#include <QStringList>

namespace zs {

// Candidate programs, in the order they are tried.
QStringList CalculatorCandidates();
// $TERMINAL first (when set), then the common terminal emulators.
QStringList TerminalCandidates();

// Starts the first candidate found on PATH that starts; false when none did.
bool StartCalculator();
// A terminal in the root folder "/", as the command prompt opened at the drive's root.
bool StartCommandPrompt();

}  // namespace zs
