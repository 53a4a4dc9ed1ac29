// Program starts of the unified-file runs and the CSoundAV launchers.
#include "runs/RunJobs.h"

#include <QDir>
#include <QRegularExpression>

#include "platform/files/Paths.h"
#include "platform/text/TextRules.h"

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

ShellJob LauncherCsdJob(const QString& program, const QString& csdPath) {
    ShellJob job;
    job.program = program;
    job.arguments << csdPath;
    job.workingFolder = ProgramFolder(program);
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

bool IsRealtimeOutputName(const QString& name) {
    static const QRegularExpression device(QStringLiteral("^(?:dac|devaudio)(?:[0-9]*|:.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return device.match(name).hasMatch();
}

QString ProjectWavePath(const QString& waveText, const QString& orcPath) {
    const QString wave = RTrimBlanks(waveText);
    if (wave.isEmpty() || IsRealtimeOutputName(wave) || QDir::isAbsolutePath(wave)) return wave;
    // The orchestra's folder is also the working folder of the Csound run.
    return QDir::cleanPath(QDir(paths::FolderOf(orcPath)).absoluteFilePath(wave));
}

namespace {
QString ProjectFilesText(const QString& flags, const QString& wavePath, const QString& orcPath,
                         const QString& scoPath) {
    return RTrimBlanks(flags) + QStringLiteral(" -o ") + Quoted(wavePath) + QLatin1Char(' ') +
           Quoted(orcPath) + QLatin1Char(' ') + Quoted(scoPath);
}

QStringList ProjectArguments(const QString& flags, const QString& wavePath, const QString& orcPath,
                             const QString& scoPath) {
    QStringList arguments = SplitFlagText(RTrimBlanks(flags));
    arguments << QStringLiteral("-o") << wavePath << orcPath << scoPath;
    return arguments;
}
}  // namespace

QString CsoundOrcScoCommandLine(const QString& flags, const QString& wavePath,
                                const QString& orcPath, const QString& scoPath,
                                const QString& rootFolder) {
    QString line = ProjectFilesText(flags, wavePath, orcPath, scoPath);
    if (!rootFolder.isEmpty()) line += QStringLiteral(" -O") + CsoundLogPath(rootFolder);
    return line;
}

ShellJob CsoundOrcScoJob(const QString& csoundExe, const QString& flags, const QString& wavePath,
                         const QString& orcPath, const QString& scoPath,
                         const QString& rootFolder) {
    ShellJob job;
    job.program = csoundExe;
    job.arguments = ProjectArguments(flags, wavePath, orcPath, scoPath);
    if (!rootFolder.isEmpty()) job.arguments << QStringLiteral("-O") + CsoundLogPath(rootFolder);
    job.workingFolder = paths::FolderOf(orcPath);
    job.hidden = true;
    job.commandLine = CsoundOrcScoCommandLine(flags, wavePath, orcPath, scoPath, rootFolder);
    return job;
}

QString WinsoundCommandLine(const QString& flags, const QString& wavePath, const QString& orcPath,
                            const QString& scoPath) {
    return ProjectFilesText(flags, wavePath, orcPath, scoPath);
}

ShellJob WinsoundOrcScoJob(const QString& winsoundExe, const QString& flags,
                           const QString& wavePath, const QString& orcPath,
                           const QString& scoPath) {
    ShellJob job;
    job.program = winsoundExe;
    job.arguments = ProjectArguments(flags, wavePath, orcPath, scoPath);
    job.workingFolder = ProgramFolder(winsoundExe);
    job.hidden = false;
    job.commandLine = WinsoundCommandLine(flags, wavePath, orcPath, scoPath);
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
