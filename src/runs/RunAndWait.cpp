// The run-and-wait loop and the run summary.
#include "runs/RunAndWait.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>

#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"
#include "platform/windows/RichTextBox.h"
#include "runs/RunChecks.h"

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
    state->LastEnd = RunEnd();
    Shell::StartError error = Shell::StartError::None;
    const std::unique_ptr<Shell::Run> run = Shell::StartRun(job, &error);
    if (!run) {
        ReportFailedStart(error, job.program);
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
    state->LastEnd = RunEnd{run->ExitCode(), run->ExitSignal()};
    return RunOutcome::Ended;
}

namespace {

// Lines longer than kLogLineChars go on in further lines.
QString InPiecesOfLines(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / kLogLineChars + 1);
    qsizetype column = 0;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r') {
            column = 0;
        } else if (++column > kLogLineChars) {
            out += u'\n';
            column = 1;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::optional<QString> RunLogText(const QString& logPath) {
    return BoundedFileText(logPath, QStringLiteral("log"));
}

std::optional<QString> BoundedFileText(const QString& path, const QString& kind) {
    QFile file;
    if (!OpenRegularFile(file, path)) return std::nullopt;
    const qint64 size = file.size();
    if (size <= kLogShownBytes) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return std::nullopt;
        return InPiecesOfLines(DecodeDocument(bytes).text);
    }
    // The beginning up to its last line end, the end from its first one.
    QByteArray head = file.read(kLogShownBytes / 2);
    if (const qsizetype end = head.lastIndexOf('\n'); end >= 0) head.truncate(end + 1);
    QByteArray tail;
    if (file.seek(size - kLogShownBytes / 2)) tail = file.read(kLogShownBytes / 2);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    if (const qsizetype start = tail.indexOf('\n'); start >= 0 && start + 1 < tail.size())
        tail.remove(0, start + 1);
    if (!head.endsWith('\n')) head += '\n';
    const QString note =
        QStringLiteral(
            "\n----- The %1 holds %2 MB: only its beginning and its end are shown. "
            "The whole %1 is in %3 -----\n\n")
            .arg(kind)
            .arg(size / 1048576.0, 0, 'f', 1)
            .arg(path);
    return InPiecesOfLines(DecodeDocument(head).text) + note +
           InPiecesOfLines(DecodeDocument(tail).text);
}

QStringList RunEndLines(const RunEnd& end, LogState log) {
    QStringList lines;
    if (end.signal != 0) {
        const QString name = Shell::SignalName(end.signal);
        lines << (name.startsWith(QLatin1String("SIG"))
                      ? QStringLiteral("CSound was ended by signal ") + name
                      : QStringLiteral("CSound was ended by ") + name);
    } else if (end.exitCode != 0) {
        lines << QStringLiteral("CSound ended with exit code %1").arg(end.exitCode);
    }
    // A run that ended well but left no log is said too: the box would show nothing of it.
    switch (log) {
        case LogState::Missing:
            lines << QStringLiteral("The log file is missing.");
            break;
        case LogState::Empty:
            lines << QStringLiteral("The log file is empty.");
            break;
        case LogState::Unreadable:
            lines << QStringLiteral("The log file cannot be read.");
            break;
        case LogState::Shown:
        case LogState::NoLogFile:
            break;
    }
    return lines;
}

void ShowRunLog(RichTextBox& box, const QString& logPath, uint32_t runStartTick,
                const RunEnd& end) {
    QApplication::beep();
    const std::optional<QString> log = logPath.isEmpty() ? std::nullopt : RunLogText(logPath);
    LogState logState = LogState::Shown;
    if (logPath.isEmpty())
        logState = LogState::NoLogFile;
    else if (!log)
        logState = QFileInfo::exists(logPath) ? LogState::Unreadable : LogState::Missing;
    else if (log->isEmpty())
        logState = LogState::Empty;
    const QStringList endLines = RunEndLines(end, logState);
    if (!log) {
        ShowRunSummary(box, runStartTick, endLines);
        return;
    }
    // The summary goes into the empty box and the log after it: putting a summary in front of
    // a long text costs the box as much as the text itself.
    box.SetText(QString());
    ShowRunSummary(box, runStartTick, endLines);
    const int afterSummary = box.SelStart();
    box.SetSelText(*log);
    box.SetSelStart(afterSummary);
    // The summary stays in view above the log, wherever the caret took the view.
    box.verticalScrollBar()->setValue(0);
}

void ShowRunSummary(RichTextBox& box, uint32_t runStartTick, const QStringList& endLines) {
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
    QString details;
    for (const QString& line : endLines) details += line + crlf;
    box.SetSelText(details + crlf + crlf + QStringLiteral("CSound Compiler Details:") + crlf);
    box.SetSelColor(RGB(0, 0, 0));
}

}  // namespace zs
