// The run-and-wait loop and the run summary.
#include "runs/RunAndWait.h"

#include <QApplication>
#include <QPointer>

#include "platform/MsgBox.h"
#include "platform/RichTextBox.h"
#include "platform/TextRules.h"

namespace zs {

// Marks a state as running for the life of one loop and remembers the run to kill on Stop.
class RunScope {
  public:
    explicit RunScope(std::shared_ptr<RunState> state) : state_(std::move(state)) {
        state_->running_ = true;
    }
    ~RunScope() {
        state_->active_ = nullptr;
        state_->running_ = false;
    }
    void SetActive(Shell::Run* run) { state_->active_ = run; }

  private:
    std::shared_ptr<RunState> state_;
};

void RunState::RequestStop() {
    StopRequested = true;
    if (active_) active_->Terminate();
}

QString NextProgressText(const QString& text) {
    static const QString steps[] = {QStringLiteral("Compiling"), QStringLiteral("Compiling ."),
                                    QStringLiteral("Compiling .."),
                                    QStringLiteral("Compiling ...")};
    for (int i = 0; i < 4; ++i)
        if (text == steps[i]) return steps[(i + 1) % 4];
    return text;
}

QString ElapsedTimeText(uint32_t elapsedMs) {
    const auto seconds = static_cast<uint32_t>(RoundHalfEven(elapsedMs / 1000.0));
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

RunOutcome RunAndWait(const std::shared_ptr<RunState>& state, const ShellJob& job,
                      RichTextBox* progressBox) {
    RunScope scope(state);
    Shell::StartError error = Shell::StartError::None;
    const std::unique_ptr<Shell::Run> run = Shell::StartRun(job, &error);
    if (!run) {
        MsgBox(error == Shell::StartError::NotFound
                   ? QStringLiteral("File was not found.")
                   : QStringLiteral("An unexpected error occured."),
               0);
        return RunOutcome::FailedToStart;
    }
    scope.SetActive(run.get());

    QPointer<RichTextBox> box(progressBox);
    if (box) {
        box->SetText(QString());
        box->SetSelColor(RGB(0, 0, 0));
        box->SetText(QStringLiteral("Compiling"));
    }
    state->StopRequested = false;
    uint32_t lastSecond = 0;
    for (;;) {
        const bool ended = run->Finished();
        if (state->StopRequested) {
            run->Terminate();
            if (box) box->SetText(QStringLiteral("Stopped by user!!!"));
            return RunOutcome::Stopped;
        }
        if (box) {
            const uint32_t second = Shell::TickCount() / 1000;
            if (second > lastSecond) {
                lastSecond = second;
                const QString current = box->Text();
                const QString next = NextProgressText(current);
                if (next != current) box->SetText(next);
            }
        }
        if (ended) break;
        // The window's handlers (Stop, Exit, the close box) run while this sleeps.
        run->WaitFor(100);
    }
    return RunOutcome::Ended;
}

void ShowRunLog(RichTextBox& box, const QString& logPath, uint32_t runStartTick) {
    QApplication::beep();
    if (!logPath.isEmpty()) box.LoadFile(logPath);
    ShowRunSummary(box, runStartTick);
}

void ShowRunSummary(RichTextBox& box, uint32_t runStartTick) {
    const QString rule(50, QLatin1Char('='));
    const QString crlf = QStringLiteral("\r\n");
    const uint32_t elapsed = Shell::TickCount() - runStartTick;
    box.SetSelColor(RGB(0, 150, 0));
    box.SetSelAlignment(rtfCenter);
    box.SetSelText(rule + crlf + QStringLiteral("Finished!!!") + crlf +
                   QStringLiteral("Elapsed time (mm:ss) -> ") + ElapsedTimeText(elapsed) +
                   QStringLiteral(" ") + crlf + rule + crlf);
    box.SetSelAlignment(rtfLeft);
    box.SetSelColor(RGB(200, 0, 0));
    box.SetSelText(crlf + crlf + QStringLiteral("CSound Compiler Details:") + crlf);
    box.SetSelColor(RGB(0, 0, 0));
}

}  // namespace zs
