// The project window's run launchers (Csound, Winsound, CSoundAV), the analysis windows and the
// command prompt.
#include "analysis/AnalysisWindows.h"
#include "app/Module1.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/SystemPrograms.h"
#include "project_editor/FormORCSCO.h"
#include "runs/FormCSound.h"
#include "runs/FormCSoundAV.h"
#include "runs/FormWinsound.h"
#include "runs/RunChecks.h"

namespace zs {

namespace {
// The project's checks; a refusal is shown. Csound and Winsound also need one text at least
// (an empty project ends the command silently).
bool ProjectReadyToRun(RunProgram program, const LeditControl& orchestra,
                       const LeditControl& score) {
    const SharedState& m = Module1();
    const QString refusal = ProjectRunRefusal(program, m.OrcFilePath, m.ScoFilePath,
                                              orchestra.IsModified(2), score.IsModified(2));
    if (!refusal.isEmpty()) {
        MsgBox(refusal, 48);
        return false;
    }
    if (program != RunProgram::CSoundAV && orchestra.IsEmpty() && score.IsEmpty()) return false;
    return true;
}
}  // namespace

void FormORCSCO::RunCsound() {
    if (ProjectReadyToRun(RunProgram::Csound, *LEDIT1, *LEDIT2)) ShowRunWindow<FormCSound>(this);
}

void FormORCSCO::RunWinsound() {
    if (ProjectReadyToRun(RunProgram::Winsound, *LEDIT1, *LEDIT2))
        ShowRunWindow<FormWinsound>(this);
}

void FormORCSCO::RunCSoundAV() {
    if (ProjectReadyToRun(RunProgram::CSoundAV, *LEDIT1, *LEDIT2))
        ShowRunWindow<FormCSoundAVORC>(this);
}

void FormORCSCO::menuAnalisi_Click() {
    ShowAnalysisWindow(AnalysisWindow::Launcher, this);
}

void FormORCSCO::OpenCommandPrompt() {
    // Not waited for; a terminal that cannot be started is not reported.
    StartCommandPrompt();
}

}  // namespace zs
