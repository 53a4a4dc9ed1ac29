// The console compile window.
#include "runs/FormCSoundCSD.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "platform/windows/RichTextBox.h"
#include "runs/RunJobs.h"

namespace zs {

FormCSoundCSD::FormCSoundCSD() {
    setObjectName(QStringLiteral("FormCSoundCSD"));
    setWindowTitle(QStringLiteral("CSound Console Compiler"));
    // Esc must not end a compile by accident.
    SetCloseOnEsc(false);

    TxtOutputs = new RichTextBox(this);
    TxtOutputs->setObjectName(QStringLiteral("TxtOutputs"));
    btnStop = new QPushButton(QStringLiteral("&Stop Compiler"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    Command2 = new QPushButton(QStringLiteral("&Compile"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("E&xit"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // No default button: Enter in the log must not start or end anything.
    for (QPushButton* b : {btnStop, Command2, Command1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(btnStop);
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TxtOutputs, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(Command2, &QPushButton::clicked, this, &FormCSoundCSD::Command2_Click);
    connect(btnStop, &QPushButton::clicked, this, &FormCSoundCSD::btnStop_Click);
    connect(Command1, &QPushButton::clicked, this, &FormCSoundCSD::Command1_Click);
}

void FormCSoundCSD::Form_Load() {
    update();
}

void FormCSoundCSD::Command2_Click() {
    // A second run inside the first would overwrite its log: Compile waits for the run's end.
    if (run_->Running()) return;
    QPointer<FormCSoundCSD> self(this);
    CompileCsdFile();
    if (self) TxtOutputs->setFocus();
}

void FormCSoundCSD::btnStop_Click() {
    run_->RequestStop();
    btnStop->setEnabled(false);
}

void FormCSoundCSD::Command1_Click() {
    run_->RequestStop();
    Unload(UnloadMode::User);
}

void FormCSoundCSD::Form_Unload(bool& cancel) {
    (void)cancel;  // a close is never refused
    // The run ends first: a Csound still starting could otherwise make the log again.
    run_->RequestStop();
    const QString log = CsoundLogPath(Module1().RootFolder);
    if (!log.isEmpty() && QFile::exists(log)) QFile::remove(log);
}

void FormCSoundCSD::CompileCsdFile() {
    const SharedState& m = Module1();
    const ShellJob job = CsoundCsdJob(m.CsoundExePath, m.CsdFilePath, m.RootFolder);
    const QString log = CsoundLogPath(m.RootFolder);
    btnStop->setEnabled(true);
    run_->RunStartTick = Shell::TickCount();
    if (!log.isEmpty() && QFile::exists(log)) QFile::remove(log);

    // The window may be closed and destroyed while the loop waits; its state outlives it.
    QPointer<FormCSoundCSD> self(this);
    const std::shared_ptr<RunState> state = run_;
    const RunOutcome outcome = RunAndWait(state, job, TxtOutputs);
    if (!self || outcome != RunOutcome::Ended) return;

    ShowRunLog(*TxtOutputs, log, state->RunStartTick, state->LastEnd);
    btnStop->setEnabled(false);
}

}  // namespace zs
