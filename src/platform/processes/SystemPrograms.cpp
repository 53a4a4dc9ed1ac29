// The calculator and the terminal of the desktop.
#include "platform/processes/SystemPrograms.h"

#include <QStandardPaths>

#include "platform/processes/Shell.h"

namespace zs {
namespace {
// Tries the names in order: one not found on PATH is skipped, and one whose start fails gives way
// to the next, so true means exactly one program started.
bool StartFirst(const QStringList& candidates, const QString& workingFolder) {
    for (const QString& name : candidates) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty()) continue;
        ShellJob job;
        job.program = program;
        job.workingFolder = workingFolder;
        // Visible, so the started program inherits this program's output instead of null streams.
        job.hidden = false;
        job.commandLine = name;
        if (Shell::Start(job)) return true;
    }
    return false;
}
}  // namespace

QStringList CalculatorCandidates() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
}

QStringList TerminalCandidates() {
    QStringList names;
    // A blank or all-space TERMINAL adds nothing, leaving only the common list.
    const QString own = qEnvironmentVariable("TERMINAL").trimmed();
    if (!own.isEmpty()) names << own;
    names << QStringLiteral("x-terminal-emulator") << QStringLiteral("gnome-terminal")
          << QStringLiteral("konsole") << QStringLiteral("xfce4-terminal")
          << QStringLiteral("xterm");
    return names;
}

bool StartCalculator() {
    // An empty working folder leaves the calculator in the program's own working folder.
    return StartFirst(CalculatorCandidates(), QString());
}

bool StartCommandPrompt() {
    return StartFirst(TerminalCandidates(), QStringLiteral("/"));
}

}  // namespace zs
