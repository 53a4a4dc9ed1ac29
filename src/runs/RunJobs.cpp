// Program starts of the unified-file runs and the CSoundAV launchers.
#include "runs/RunJobs.h"

#include "platform/Paths.h"
#include "platform/TextRules.h"

namespace zs {
namespace {
QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}
}  // namespace

QString CsoundLogPath(const QString& rootFolder) {
    return rootFolder.isEmpty() ? QString() : rootFolder + kCsoundLogName;
}

QString ProgramFolder(const QString& programPath) {
    const qsizetype slash = programPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    return slash == 0 ? QStringLiteral("/") : programPath.left(slash);
}

QString CsoundCsdCommandLine(const QString& csdPath, const QString& rootFolder) {
    QString line = Quoted(csdPath);
    if (!rootFolder.isEmpty()) line += QStringLiteral(" -O") + CsoundLogPath(rootFolder);
    return line;
}

ShellJob CsoundCsdJob(const QString& csoundExe, const QString& csdPath, const QString& rootFolder) {
    ShellJob job;
    job.program = csoundExe;
    job.arguments << csdPath;
    if (!rootFolder.isEmpty()) job.arguments << QStringLiteral("-O") + CsoundLogPath(rootFolder);
    // Relative output names in the document's options mean the document's own folder.
    job.workingFolder = paths::FolderOf(csdPath);
    job.hidden = true;
    job.commandLine = CsoundCsdCommandLine(csdPath, rootFolder);
    return job;
}

ShellJob WinsoundCsdJob(const QString& winsoundExe, const QString& csdPath) {
    ShellJob job;
    job.program = winsoundExe;
    job.arguments << csdPath;
    job.workingFolder = ProgramFolder(winsoundExe);
    job.hidden = false;
    job.commandLine = RTrimBlanks(Quoted(csdPath));
    return job;
}

ShellJob CSoundAVCsdJob(const QString& csoundAvExe, const QString& csdPath) {
    ShellJob job;
    job.program = csoundAvExe;
    job.arguments << csdPath;
    job.workingFolder = ProgramFolder(csoundAvExe);
    job.hidden = false;
    job.commandLine = Quoted(csdPath);
    return job;
}

QString CSoundAVCommandLine(const QString& flags, const QString& orcPath, const QString& scoPath) {
    return RTrimBlanks(flags) + QLatin1Char(' ') + Quoted(orcPath) + QLatin1Char(' ') +
           Quoted(scoPath);
}

ShellJob CSoundAVOrcScoJob(const QString& csoundAvExe, const QString& flags, const QString& orcPath,
                           const QString& scoPath) {
    ShellJob job;
    job.program = csoundAvExe;
    job.arguments = SplitFlagText(RTrimBlanks(flags));
    job.arguments << orcPath << scoPath;
    job.workingFolder = ProgramFolder(csoundAvExe);
    job.hidden = false;
    job.commandLine = CSoundAVCommandLine(flags, orcPath, scoPath);
    return job;
}

bool CsdOptionsHoldLogFlag(const QString& csdText) {
    const qsizetype open = csdText.indexOf(QLatin1String("<CsOptions>"));
    if (open < 0) return false;
    const qsizetype close = csdText.indexOf(QLatin1String("</CsOptions>"), open);
    if (close < 0) return false;
    return csdText.mid(open, close - open).contains(QLatin1String("-O"));
}

}  // namespace zs
