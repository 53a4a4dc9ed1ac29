// The Winsound compile window.
#include "runs/FormWinsound.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "app/Module1.h"
#include "runs/RunJobs.h"

namespace zs {

FormWinsound::FormWinsound()
    : ProjectCompileWindow({QStringLiteral("Winsound:"), QStringLiteral("Winsound Directory"),
                            QStringLiteral("Winsound.exe |*.exe"), &SharedState::WinsoundExePath}) {
    setObjectName(QStringLiteral("FormWinsound"));
    setWindowTitle(QStringLiteral("Winsound Compiler"));
}

void FormWinsound::Compila_Click() {
    // One run at a time: a second start would render into the same wave.
    if (run_->Running()) return;
    const QString flags = Flags->currentText();
    // Only the output flag is refused; a log flag reaches Winsound.
    if (RefuseFlag(flags, QStringLiteral("-o"))) return;
    if (!PrepareWave()) return;
    const ShellJob job = WinsoundOrcScoJob(Module1().WinsoundExePath, flags, WavePath(),
                                           Orchestra->text(), Score->text());
    // The window may be closed and destroyed while the loop waits; its state outlives it.
    QPointer<FormWinsound> self(this);
    const std::shared_ptr<RunState> state = run_;
    const RunOutcome outcome = RunAndWait(state, job, nullptr);
    if (!self || outcome != RunOutcome::Ended) return;
    LoadWaveIntoPlayer();
}

void FormWinsound::Command1_Click() {
    run_->RequestStop();
    Unload(UnloadMode::User);
}

void FormWinsound::Form_Unload(bool& cancel) {
    (void)cancel;  // a close is never refused
    RestoreCompilerPath();
    SaveFlagList();
    ClosePlayer();
    run_->RequestStop();
}

}  // namespace zs
