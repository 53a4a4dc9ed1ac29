// Commands of the unified-file editor window: the launchers of Csound, Winsound and CSoundAV,
// which check the saved document and the program path before a run.
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/Shell.h"
#include "runs/FormCSoundAV.h"
#include "runs/FormCSoundCSD.h"
#include "runs/RunChecks.h"
#include "runs/RunJobs.h"

namespace zs {
namespace {

// The runs work on the file on disk: it must have a name and hold what the pane shows.
bool DocumentReadyToRun(const LeditControl* ledit, RunProgram program) {
    if (IsUnnamedPath(Module1().CsdFilePath)) {
        MsgBox(NotNamedMessage(QStringLiteral("File"), program), 48);
        return false;
    }
    if (ledit && ledit->IsModified(2)) {
        MsgBox(NotSavedMessage(QStringLiteral("File"), program), 48);
        return false;
    }
    return true;
}

}  // namespace

// The menu items and toolbar buttons of the launchers are connected with the other menu
// commands; nothing more to connect here.
void FormCSD::ConnectRunCommands() {}

void FormCSD::RunCsound() {
    if (!DocumentReadyToRun(LEDIT1, RunProgram::Csound)) return;
    const QString text = LEDIT1 ? LEDIT1->Text() : QString();
    if (text.isEmpty()) return;
    if (Module1().CsoundExePath.isEmpty()) {
        MsgBox(ProgramMissingMessage(RunProgram::Csound), 48);
        return;
    }
    // The console compile window writes its own log option.
    if (CsdOptionsHoldLogFlag(text)) {
        MsgBox(QStringLiteral("Don't use '-O' flag in Zolvane!"), 48, QStringLiteral("Error"));
        return;
    }
    ShowRunWindow<FormCSoundCSD>(this);
}

void FormCSD::RunWinsound() {
    if (!DocumentReadyToRun(LEDIT1, RunProgram::Winsound)) return;
    if (!LEDIT1 || LEDIT1->IsEmpty()) return;
    const SharedState& m = Module1();
    if (m.WinsoundExePath.isEmpty()) {
        MsgBox(ProgramMissingMessage(RunProgram::Winsound), 48);
        return;
    }
    if (MsgBox(QStringLiteral("Compile File?"), 33, QStringLiteral("Winsound Compiler")) != vbOK)
        return;
    // Detached and not waited for; a start that fails is not reported.
    Shell::Start(WinsoundCsdJob(m.WinsoundExePath, m.CsdFilePath));
}

void FormCSD::RunCSoundAV() {
    if (!DocumentReadyToRun(LEDIT1, RunProgram::CSoundAV)) return;
    if (Module1().CSoundAVExePath.isEmpty()) {
        MsgBox(ProgramMissingMessage(RunProgram::CSoundAV), 48);
        return;
    }
    ShowRunWindow<FormCSoundAV>(this);
}

}  // namespace zs
