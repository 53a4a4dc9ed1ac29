// The program starts of the unified-file runs and the CSoundAV launchers as plain values: the
// argument list that is started, the working folder, the show state and the command-line text.
#pragma once

#include <QString>

#include "platform/processes/Shell.h"

namespace zs {

// Name of the compiler log inside the private folder.
inline const QString kCsoundLogName = QStringLiteral("tmp.txt");

// The log file of a run: rootFolder followed by "tmp.txt"; empty without a private folder.
QString CsoundLogPath(const QString& rootFolder);

// The folder part of a program path, used as the working folder of the programs that are not
// Csound: up to, not including, the last "/"; empty when there is none.
QString ProgramFolder(const QString& programPath);

// "\"<csd>\" -O<root>tmp.txt": the command line as the console compile window describes it.
QString CsoundCsdCommandLine(const QString& csdPath, const QString& rootFolder);
// Csound on a unified file, hidden, in the document's folder; the document path is one
// argument and the log flag another ("-O" joined to the log path). Without a private folder
// no log flag is passed, so nothing is written under a fixed name elsewhere.
ShellJob CsoundCsdJob(const QString& csoundExe, const QString& csdPath, const QString& rootFolder);

// Winsound or CSoundAV (the program) on the saved unified file, in a normal window, in the
// program's own folder; the command line is the quoted document path.
ShellJob LauncherCsdJob(const QString& program, const QString& csdPath);

// Flag text with trailing blanks removed, a blank, the quoted orchestra, a blank, the quoted
// score. The flags are passed unchecked.
QString CSoundAVCommandLine(const QString& flags, const QString& orcPath, const QString& scoPath);
// CSoundAV on an orchestra and score: the typed flags split by blanks and double quotes, then
// the two paths, each one argument.
ShellJob CSoundAVOrcScoJob(const QString& csoundAvExe, const QString& flags, const QString& orcPath,
                           const QString& scoPath);

// Csound's names for the sound card as an output ("devaudio" or "dac", alone, with a device
// number or with ":" and a device name): not files.
bool IsRealtimeOutputName(const QString& name);

// The wave file of a project run as one path for every use (existence check, deletion, the
// program's argument, the player): the wave text less its trailing blanks; a relative name
// means the orchestra's folder. A sound-card name and an empty text stay as they are.
QString ProjectWavePath(const QString& waveText, const QString& orcPath);

// "<flags> -o \"<wave>\" \"<orc>\" \"<sco>\" -O<root>tmp.txt": the flag text less its trailing
// blanks, then the project's files; an empty flag text leaves the line starting with a blank.
QString CsoundOrcScoCommandLine(const QString& flags, const QString& wavePath,
                                const QString& orcPath, const QString& scoPath,
                                const QString& rootFolder);
// Csound on a project, hidden, in the orchestra's folder: the typed flags split by blanks and
// double quotes, "-o", the wave, the orchestra, the score, each path one argument, then the
// log flag (none without a private folder).
ShellJob CsoundOrcScoJob(const QString& csoundExe, const QString& flags, const QString& wavePath,
                         const QString& orcPath, const QString& scoPath, const QString& rootFolder);

// As CsoundOrcScoCommandLine without the log option.
QString WinsoundCommandLine(const QString& flags, const QString& wavePath, const QString& orcPath,
                            const QString& scoPath);
// Winsound on a project, in a normal window, in Winsound's own folder; arguments as for
// Csound without the log flag.
ShellJob WinsoundOrcScoJob(const QString& winsoundExe, const QString& flags,
                           const QString& wavePath, const QString& orcPath, const QString& scoPath);

// True when the options section of a unified text (from "<CsOptions>" up to the first
// "</CsOptions>" after it) holds the log flag "-O"; a missing tag means no section.
bool CsdOptionsHoldLogFlag(const QString& csdText);

}  // namespace zs
