// Commands of the unified-file editor window: the launchers of Csound, Winsound and CSoundAV,
// which check the saved document and the program path before a run, and the command prompt.
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/processes/SystemPrograms.h"
#include "runs/FormCSoundAV.h"
#include "runs/FormCSoundCSD.h"
#include "runs/RunChecks.h"
#include "runs/RunJobs.h"

namespace zs {

namespace {

// The runs work on the file on disk: it must have a name and hold what the pane shows. A
// refusal with a message is shown.
bool DocumentReadyToRun(const LeditControl* ledit, RunProgram program) {
    return RunMayStart(CsdRunRefusal(program, Module1().CsdFilePath, ledit && ledit->IsModified(2),
                                     ledit ? ledit->Text() : QString()));
}

}  // namespace

void FormCSD::RunCsound() {
    if (DocumentReadyToRun(LEDIT1, RunProgram::Csound)) ShowRunWindow<FormCSoundCSD>(this);
}

void FormCSD::RunWinsound() {
    if (!DocumentReadyToRun(LEDIT1, RunProgram::Winsound)) return;
    if (MsgBox(QStringLiteral("Compile File?"), 33, QStringLiteral("Winsound Compiler")) != vbOK)
        return;
    // Detached and not waited for; a start that fails is reported.
    const SharedState& m = Module1();
    StartReportingFailure(LauncherCsdJob(m.WinsoundExePath, m.CsdFilePath));
}

void FormCSD::RunCSoundAV() {
    if (DocumentReadyToRun(LEDIT1, RunProgram::CSoundAV)) ShowRunWindow<FormCSoundAV>(this);
}

void FormCSD::OpenCommandPrompt() {
    // Not waited for; a terminal that cannot be started is not reported.
    StartCommandPrompt();
}

}  // namespace zs
