// The project window's run launchers (Csound, Winsound, CSoundAV), the analysis windows and the
// command prompt.
#include "analysis/AnalysisWindows.h"
#include "app/Module1.h"
#include "platform/editor/LeditControl.h"
#include "platform/processes/SystemPrograms.h"
#include "project_editor/FormORCSCO.h"
#include "runs/FormCSound.h"
#include "runs/FormCSoundAV.h"
#include "runs/FormWinsound.h"
#include "runs/RunChecks.h"

namespace zs {

namespace {
// The runs work on the files on disk: both must have a name and hold what the editors show. A
// refusal with a message is shown.
bool ProjectReadyToRun(RunProgram program, const LeditControl& orchestra,
                       const LeditControl& score) {
    const SharedState& m = Module1();
    return RunMayStart(ProjectRunRefusal(program, m.OrcFilePath, m.ScoFilePath,
                                         orchestra.IsModified(2), score.IsModified(2),
                                         orchestra.IsEmpty() && score.IsEmpty()));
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
