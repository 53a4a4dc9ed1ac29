// Command lines of Csound's analysis utilities: each dialog's flag text as it is shown and the
// argument list that is started, built side by side so the two always say the same.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "platform/processes/Shell.h"

namespace zs {

// A flag text as shown (flags glued to their values, separated by single blanks) and the same
// flags as arguments: a flag with its value is one argument, typed flag texts are split by
// blanks and double quotes.
struct UtilityFlags {
    QString text;
    QStringList arguments;
};

// The fields of each dialog as the user left them.
struct HetroFields {
    std::array<QString, 9> T;
    bool moreFlags = false;
    QString moreText;
};
struct LpanalFields {
    std::array<QString, 9> T;
    QString verbosity;
    bool graphic = false;
    bool poles = false;
    bool moreFlags = false;
    QString moreText;
};
struct PvanalFields {
    std::array<QString, 8> T;
    bool hopsize = false;  // the method list shows "Hopsize (-h):"
    bool textFile = false;
    bool latch = false;
    bool graphic = false;
    bool verbose = false;
    bool moreFlags = false;
    QString moreText;
};
struct CvanalFields {
    std::array<QString, 4> T;
};
struct DnoiseFields {
    std::array<QString, 12> T;
    bool windowLength = false;        // the method list shows "Window Length (-M):"
    QChar format = QLatin1Char('W');  // 'W', 'A' or 'J'
    QString soundfileFlags;
    bool rewrite = false;
    bool heartbeat = false;
    QString heartbeatText;
    bool verbose = false;
    bool moreFlags = false;
    QString moreText;
};

UtilityFlags HetroFlags(const HetroFields& f);
UtilityFlags LpanalFlags(const LpanalFields& f);
UtilityFlags PvanalFlags(const PvanalFields& f);
UtilityFlags CvanalFlags(const CvanalFields& f);
// The end time and final sample of the noise reference are passed only above 0: the utility
// reads 0 as "end at 0", not as "the end of the file".
UtilityFlags DnoiseFlags(const DnoiseFields& f);

// "-U <utility> <flags> \"<input>\" \"<output>\"": the argument text as the dialogs show it.
QString CsoundUtilityCommandLine(const QString& utility, const QString& flagText,
                                 const QString& input, const QString& output);
// dnoise names its files with flags, before the input: "-U dnoise <flags>
// -i\"<noise>\" -o\"<output>\" \"<input>\"".
QString DnoiseCommandLine(const QString& flagText, const QString& noise, const QString& output,
                          const QString& input);

// The output name Browse proposes: the input path without its last three characters, then the
// letters ("voice.wav" and "lp" give "voice.lp").
QString AnalysisOutputName(const QString& input, const QString& letters);

// Where an output name lands: a relative name against the input's folder; an empty name, or
// any name when there is no input, stays as it is.
QString ResolveOutputPath(const QString& output, const QString& input);

// The message that refuses an output that would overwrite the input or the noise reference;
// empty when the output is safe. Paths compare after resolving links and "." or "..".
QString OutputOverwriteRefusal(const QString& output, const QString& input,
                               const QString& noise = QString());

// Csound in utility mode: plain colourless messages captured for the output window, the flags
// and then the files as arguments, in the input's folder.
ShellJob CsoundUtilityJob(const QString& csoundExe, const QString& utility,
                          const QStringList& flagArguments, const QStringList& fileArguments,
                          const QString& input, const QString& commandLine);
// The job of a dialog that names its input and output last.
ShellJob AnalysisJob(const QString& csoundExe, const QString& utility, const UtilityFlags& flags,
                     const QString& input, const QString& output);
// The dnoise job: the noise reference and the output as flags, then the input.
ShellJob DnoiseJob(const QString& csoundExe, const UtilityFlags& flags, const QString& noise,
                   const QString& output, const QString& input);

// The pvlook listing of an analysis file written to listingFile: each option and its value are
// separate arguments (the utility ignores a value glued to its option); an empty value is the
// option's default.
ShellJob PvlookListingJob(const QString& csoundExe, const std::array<QString, 4>& fields,
                          bool integers, const QString& input, const QString& listingFile);

}  // namespace zs
