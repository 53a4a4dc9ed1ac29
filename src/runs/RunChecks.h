// The checks both editor windows make before they hand a document to a run window: the
// document named and saved, the program set (the analysis dialogs check it too), and the
// showing of a refusal; the message of a program that did not start; and the modal showing of
// the run window.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/processes/Shell.h"
#include "platform/windows/Form.h"

namespace zs {

enum class RunProgram { Csound, Winsound, CSoundAV };

// "CSound compiler", "Winsound compiler" or "CSoundAV": how the messages name the run.
QString RunPhrase(RunProgram program);
// The setting that names the program (CsoundExePath, WinsoundExePath or CSoundAVExePath).
QString RunProgramPath(RunProgram program);

// "<document>" is "File", "File Orchestra" or "File Score".
// "No name associated to <document>!" CRLF "You must save it with a valid name before start
// <phrase> (CTRL+S)".
QString NotNamedMessage(const QString& document, RunProgram program);
// "<document> has changed!" CRLF "You must save it before start <phrase> (CTRL+S)".
QString NotSavedMessage(const QString& document, RunProgram program);
// The check before every run and analysis: when the program's setting is empty, "Cannot find
// CSound.exe!" CRLF "Select File->Settings->Csound.exe!" or its sister; empty when it is set.
QString ProgramMissingRefusal(RunProgram program);
// A program that did not start, for every run and analysis: "Cannot find the program: <path>"
// when no such file exists, "Cannot start the program: <path>" otherwise.
QString FailedStartMessage(Shell::StartError error, const QString& program);
// Shows that message, style 0 and the program's title, as every run reports a failed start.
void ReportFailedStart(Shell::StartError error, const QString& program);
// Starts a program that is not waited for (the Winsound and CSoundAV launchers); a start that
// fails, also a target the desktop's handler cannot open, is reported as above.
void StartReportingFailure(const ShellJob& job);

// A refusal of a run: the message box the editor window shows (style 48), or none.
struct RunRefusal {
    bool refused = false;
    QString message;  // empty: the launcher ends without a message
    QString title;    // empty: the program's title
};

// The project's checks in their order: orchestra named, score named, orchestra saved, score
// saved, the program set; Csound and Winsound: a text to run (a project whose orchestra and
// score are both empty ends silently).
RunRefusal ProjectRunRefusal(RunProgram program, const QString& orcPath, const QString& scoPath,
                             bool orcModified, bool scoModified, bool empty);

// The unified file's checks in their order: document named, document saved; Csound and
// Winsound: a text to run (an empty one ends silently); the program set; Csound: no log flag
// of the user's own in the options section.
RunRefusal CsdRunRefusal(RunProgram program, const QString& csdPath, bool modified,
                         const QString& text);

// Shows the refusal's message box, if it has one; true when nothing refused the run.
bool RunMayStart(const RunRefusal& refusal);

// Shows a run window modally, owned by the editor window, and releases it afterwards, so each
// run gets a fresh window.
template <class F>
void ShowRunWindow(QWidget* owner) {
    FormInstance<F>::Get().Show(true, owner);
    if (F* form = FormInstance<F>::Peek()) form->Unload(UnloadMode::Program);
    // Typing goes on in the editor window, also where no window manager hands it the keys.
    if (owner) owner->activateWindow();
}

}  // namespace zs
