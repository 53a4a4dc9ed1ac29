// Checks before a run and their messages.
#include "runs/RunChecks.h"

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "runs/RunJobs.h"

namespace zs {

QString RunPhrase(RunProgram program) {
    switch (program) {
        case RunProgram::Csound:
            return QStringLiteral("CSound compiler");
        case RunProgram::Winsound:
            return QStringLiteral("Winsound compiler");
        case RunProgram::CSoundAV:
            return QStringLiteral("CSoundAV");
    }
    return QString();
}

QString RunProgramPath(RunProgram program) {
    const SharedState& m = Module1();
    switch (program) {
        case RunProgram::Csound:
            return m.CsoundExePath;
        case RunProgram::Winsound:
            return m.WinsoundExePath;
        case RunProgram::CSoundAV:
            return m.CSoundAVExePath;
    }
    return QString();
}

QString NotNamedMessage(const QString& document, RunProgram program) {
    return QStringLiteral("No name associated to ") + document +
           QStringLiteral("!\r\nYou must save it with a valid name before start ") +
           RunPhrase(program) + QStringLiteral(" (CTRL+S)");
}

QString NotSavedMessage(const QString& document, RunProgram program) {
    return document + QStringLiteral(" has changed!\r\nYou must save it before start ") +
           RunPhrase(program) + QStringLiteral(" (CTRL+S)");
}

namespace {
QString ProgramMissingMessage(RunProgram program) {
    switch (program) {
        case RunProgram::Csound:
            return QStringLiteral("Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!");
        case RunProgram::Winsound:
            return QStringLiteral(
                "Cannot find Winsound.exe!\r\nSelect File->Settings->Winsound.exe!");
        case RunProgram::CSoundAV:
            return QStringLiteral(
                "Cannot find CSoundAV.exe or DirectCSound.exe!\r\n"
                "Select File->Settings->CSoundAV.exe!");
    }
    return QString();
}
}  // namespace

QString ProgramMissingRefusal(RunProgram program) {
    return RunProgramPath(program).isEmpty() ? ProgramMissingMessage(program) : QString();
}

QString FailedStartMessage(Shell::StartError error, const QString& program) {
    return (error == Shell::StartError::NotFound ? QStringLiteral("Cannot find the program: ")
                                                 : QStringLiteral("Cannot start the program: ")) +
           program;
}

void ReportFailedStart(Shell::StartError error, const QString& program) {
    MsgBox(FailedStartMessage(error, program), 0);
}

void StartReportingFailure(const ShellJob& job) {
    Shell::StartError error = Shell::StartError::None;
    const QString program = job.program;
    if (!Shell::Start(job, &error,
                      [program] { ReportFailedStart(Shell::StartError::Failed, program); }))
        ReportFailedStart(error, program);
}

RunRefusal ProjectRunRefusal(RunProgram program, const QString& orcPath, const QString& scoPath,
                             bool orcModified, bool scoModified, bool empty) {
    const QString orchestra = QStringLiteral("File Orchestra");
    const QString score = QStringLiteral("File Score");
    if (IsUnnamed(orcPath)) return {true, NotNamedMessage(orchestra, program), {}};
    if (IsUnnamed(scoPath)) return {true, NotNamedMessage(score, program), {}};
    if (orcModified) return {true, NotSavedMessage(orchestra, program), {}};
    if (scoModified) return {true, NotSavedMessage(score, program), {}};
    if (QString missing = ProgramMissingRefusal(program); !missing.isEmpty())
        return {true, missing, {}};
    if (program != RunProgram::CSoundAV && empty) return {true, {}, {}};
    return {};
}

RunRefusal CsdRunRefusal(RunProgram program, const QString& csdPath, bool modified,
                         const QString& text) {
    const QString document = QStringLiteral("File");
    if (IsUnnamed(csdPath)) return {true, NotNamedMessage(document, program), {}};
    if (modified) return {true, NotSavedMessage(document, program), {}};
    if (program != RunProgram::CSoundAV && text.isEmpty()) return {true, {}, {}};
    if (QString missing = ProgramMissingRefusal(program); !missing.isEmpty())
        return {true, missing, {}};
    // The console compile window writes its own log option.
    if (program == RunProgram::Csound && CsdOptionsHoldLogFlag(text))
        return {true, QStringLiteral("Don't use '-O' flag in Zolvane!"), QStringLiteral("Error")};
    return {};
}

bool RunMayStart(const RunRefusal& refusal) {
    if (!refusal.message.isEmpty()) MsgBox(refusal.message, 48, refusal.title);
    return !refusal.refused;
}

}  // namespace zs
