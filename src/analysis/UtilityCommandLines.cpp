// Command lines of Csound's analysis utilities.
#include "analysis/UtilityCommandLines.h"

#include <QDir>
#include <QFileInfo>

#include "platform/files/Paths.h"
#include "platform/text/TextRules.h"

namespace zs {
namespace {

// Messages of Csound's utilities carry no colour codes, so the output window shows them plain.
const QString kPlainMessages = QStringLiteral("-+msg_color=0");

// Quotes a path only for the shown command line; the started job gets each path as a bare argument
// of its own, and quote characters inside the text are left as they are.
QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Builds the flag text and the argument list together.
class FlagBuilder {
  public:
    // A flag glued to its value: one argument, after the separator in the text.
    void Flag(QLatin1StringView separator, const QString& flagAndValue) {
        // The separator goes into the shown text but never into the argument, so the first flag
        // passes kFirst and the text starts without a blank.
        flags_.text += separator + flagAndValue;
        flags_.arguments << flagAndValue;
    }
    // Flags the user typed: split into arguments by blanks and double quotes.
    void Typed(QLatin1StringView separator, const QString& typed) {
        flags_.text += separator + typed;
        // The typed text goes into the shown text whole, while the argument list gets the pieces
        // SplitFlagText makes of it, so one typed field can add several arguments.
        flags_.arguments << SplitFlagText(typed);
    }
    // Text that only separates.
    void Blank() { flags_.text += QLatin1Char(' '); }
    UtilityFlags Result() const { return flags_; }

  private:
    // Text and argument list grow together: every method but Blank adds to both, which keeps the
    // shown line and the started one matching.
    UtilityFlags flags_;
};

// The empty separator for the first flag of a text; kBlank is used for every later one.
constexpr QLatin1StringView kFirst("");
constexpr QLatin1StringView kBlank(" ");

// The fixed leading flags, each glued to its trimmed value, separated by single blanks.
void LeadingFlags(FlagBuilder& b, std::initializer_list<std::pair<const char*, QString>> flags) {
    // Only the first pair gets kFirst: {"-b"," 1 "},{"-d","2"} gives the text "-b1 -d2" and the
    // arguments "-b1","-d2". Every listed flag is added even when its field is blank, then as the
    // bare flag.
    bool first = true;
    for (const auto& [flag, value] : flags) {
        b.Flag(first ? kFirst : kBlank, QLatin1String(flag) + TrimBlanks(value));
        first = false;
    }
}

void MoreFlags(FlagBuilder& b, bool checked, const QString& typed) {
    // Typed flags count only when their box is checked and the field holds text; the text is
    // passed untrimmed.
    if (checked && !typed.isEmpty()) b.Typed(kBlank, typed);
}

// Canonical form of a path for comparing: links and "." or ".." resolved where the file exists.
QString ComparablePath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist yet, as a new output usually is,
    // so the fallback cleans "." and ".." from the absolute path but cannot resolve links.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool SameFile(const QString& a, const QString& b) {
    // Empty names never match, so the default empty noise name never refuses an output.
    if (a.isEmpty() || b.isEmpty()) return false;
    return ComparablePath(a) == ComparablePath(b);
}

}  // namespace

UtilityFlags HetroFlags(const HetroFields& f) {
    FlagBuilder b;
    LeadingFlags(b, {{"-b", f.T[0]},
                     {"-d", f.T[1]},
                     {"-M", f.T[2]},
                     {"-m", f.T[3]},
                     {"-c", f.T[5]},
                     {"-h", f.T[6]},
                     {"-n", f.T[7]}});
    // "-l" and "-s" stay out of the leading run: "-l" is passed only for a value above 0, "-s"
    // only when the value is not 10000, and neither value is trimmed.
    if (Val(f.T[4]) > 0) b.Flag(kBlank, QStringLiteral("-l") + f.T[4]);
    if (Val(f.T[8]) != 10000) b.Flag(kBlank, QStringLiteral("-s") + f.T[8]);
    MoreFlags(b, f.moreFlags, f.moreText);
    return b.Result();
}

UtilityFlags LpanalFlags(const LpanalFields& f) {
    FlagBuilder b;
    // The verbosity joins the leading flags, so "-v" is always passed, bare when its field is
    // empty.
    LeadingFlags(b, {{"-b", f.T[0]},
                     {"-d", f.T[1]},
                     {"-p", f.T[2]},
                     {"-h", f.T[3]},
                     {"-c", f.T[5]},
                     {"-P", f.T[6]},
                     {"-Q", f.T[7]},
                     {"-v", f.verbosity}});
    // The comment is one argument whatever blanks it holds: split, it makes the utility
    // take its words for file names.
    if (!f.T[4].isEmpty()) b.Flag(kBlank, QStringLiteral("-C") + f.T[4]);
    if (Val(f.T[8]) != 10000) b.Flag(kBlank, QStringLiteral("-s") + f.T[8]);
    // Flags without a value, added only when their boxes are checked.
    if (f.graphic) b.Flag(kBlank, QStringLiteral("-g"));
    if (f.poles) b.Flag(kBlank, QStringLiteral("-a"));
    MoreFlags(b, f.moreFlags, f.moreText);
    return b.Result();
}

UtilityFlags PvanalFlags(const PvanalFields& f) {
    FlagBuilder b;
    LeadingFlags(b, {{"-b", f.T[0]}, {"-d", f.T[1]}, {"-c", f.T[2]}, {"-n", f.T[3]}});
    // Blank puts the separating space into the text only, so the method flag after it uses kFirst:
    // the text gets one blank and the argument list no empty entry.
    b.Blank();
    // The method choice picks "-h" or "-w"; both take the untrimmed T[4], e.g. "-h128" or "-w128".
    b.Flag(kFirst, (f.hopsize ? QStringLiteral("-h") : QStringLiteral("-w")) + f.T[4]);
    if (Val(f.T[5]) != 10000) b.Flag(kBlank, QStringLiteral("-s") + f.T[5]);
    // The text file's name is one argument whatever blanks it holds.
    if (f.textFile && !f.T[7].isEmpty()) b.Flag(kBlank, QStringLiteral("-V") + f.T[7]);
    // "-G" carries T[6] as it stands, added only when latch is checked.
    if (f.latch) b.Flag(kBlank, QStringLiteral("-G") + f.T[6]);
    if (f.graphic) b.Flag(kBlank, QStringLiteral("-g"));
    if (f.verbose) b.Flag(kBlank, QStringLiteral("-v"));
    MoreFlags(b, f.moreFlags, f.moreText);
    return b.Result();
}

UtilityFlags CvanalFlags(const CvanalFields& f) {
    FlagBuilder b;
    LeadingFlags(b, {{"-b", f.T[0]}, {"-d", f.T[1]}});
    // "-c" is left out when the field's value is 0, "-s" when it is 10000; cvanal takes no typed
    // flags.
    if (Val(f.T[2]) != 0) b.Flag(kBlank, QStringLiteral("-c") + f.T[2]);
    if (Val(f.T[3]) != 10000) b.Flag(kBlank, QStringLiteral("-s") + f.T[3]);
    return b.Result();
}

UtilityFlags DnoiseFlags(const DnoiseFields& f) {
    FlagBuilder b;
    // Each flag is paired with its field index; field 1 is missing here because it goes with the
    // method flag after the loop.
    const std::pair<const char*, int> leading[] = {{"-N", 0}, {"-L", 2},  {"-D", 3}, {"-b", 4},
                                                   {"-B", 5}, {"-e", 6},  {"-E", 7}, {"-t", 8},
                                                   {"-S", 9}, {"-n", 10}, {"-m", 11}};
    bool first = true;
    for (const auto& [flag, field] : leading) {
        const bool endOfNoise = field == 6 || field == 7;
        // Fields 6 and 7 are skipped unless their value is above 0. "-N" at index 0 is never
        // skipped, so it always takes kFirst: with T[6] "0" the text reads "-N… -L… … -b… -B…
        // -t…".
        if (endOfNoise && !(Val(f.T[field]) > 0)) continue;
        b.Flag(first ? kFirst : kBlank, QLatin1String(flag) + TrimBlanks(f.T[field]));
        first = false;
    }
    // The window flag follows the leading run: "-M" when the window-length method is chosen, else
    // "-w", both with the untrimmed T[1].
    b.Flag(kBlank, (f.windowLength ? QStringLiteral("-M") : QStringLiteral("-w")) + f.T[1]);
    // The format letter becomes its own flag: 'W' gives "-W".
    b.Flag(kBlank, QStringLiteral("-") + f.format);
    // The sound-file flags are trimmed, then split like typed flags.
    if (!f.soundfileFlags.isEmpty()) b.Typed(kBlank, TrimBlanks(f.soundfileFlags));
    if (f.rewrite) b.Flag(kBlank, QStringLiteral("-R"));
    // The heartbeat value is trimmed; an empty one gives a bare "-H".
    if (f.heartbeat) b.Flag(kBlank, QStringLiteral("-H") + TrimBlanks(f.heartbeatText));
    if (f.verbose) b.Flag(kBlank, QStringLiteral("-V"));
    MoreFlags(b, f.moreFlags, f.moreText);
    return b.Result();
}

QString CsoundUtilityCommandLine(const QString& utility, const QString& flagText,
                                 const QString& input, const QString& output) {
    // Both files are quoted here and the output is shown as the user typed it, unresolved.
    return QStringLiteral("-U ") + utility + QLatin1Char(' ') + flagText + QLatin1Char(' ') +
           Quoted(input) + QLatin1Char(' ') + Quoted(output);
}

QString DnoiseCommandLine(const QString& flagText, const QString& noise, const QString& output,
                          const QString& input) {
    return QStringLiteral("-U dnoise ") + flagText + QStringLiteral(" -i") + Quoted(noise) +
           QStringLiteral(" -o") + Quoted(output) + QLatin1Char(' ') + Quoted(input);
}

QString AnalysisOutputName(const QString& input, const QString& letters) {
    // Inputs of three characters or fewer give only the letters: "abc" and "lp" give "lp".
    return (input.size() > 3 ? input.chopped(3) : QString()) + letters;
}

QString ResolveOutputPath(const QString& output, const QString& input) {
    // An absolute output passes through unchanged; when FolderOf finds no folder for the input, a
    // relative name stays relative.
    if (output.isEmpty() || input.isEmpty() || QFileInfo(output).isAbsolute()) return output;
    const QString folder = paths::FolderOf(input);
    return folder.isEmpty() ? output : folder + output;
}

QString OutputOverwriteRefusal(const QString& output, const QString& input, const QString& noise) {
    // The name is resolved first, so a relative "voice.wav" is compared where it would land, in
    // the input's folder. The input is checked before the noise file, so a name matching both gets
    // the input message.
    const QString resolved = ResolveOutputPath(output, input);
    if (SameFile(resolved, input))
        return QStringLiteral(
            "Output File and Input File are the same file!\r\nChoose another Output File.");
    if (SameFile(resolved, noise))
        return QStringLiteral(
            "Output File and Noise File are the same file!\r\nChoose another Output File.");
    return QString();
}

ShellJob CsoundUtilityJob(const QString& csoundExe, const QString& utility,
                          const QStringList& flagArguments, const QStringList& fileArguments,
                          const QString& input, const QString& commandLine) {
    ShellJob job;
    job.program = csoundExe;
    // The colour option comes first, then "-U", the utility, the flags and last the files.
    job.arguments << kPlainMessages << QStringLiteral("-U") << utility << flagArguments
                  << fileArguments;
    // Relative names mean the input's own folder (Csound's folder is not writable).
    job.workingFolder = paths::FolderOf(input);
    job.captureOutput = true;
    // commandLine is only shown; the started job is program and arguments.
    job.commandLine = commandLine;
    return job;
}

ShellJob AnalysisJob(const QString& csoundExe, const QString& utility, const UtilityFlags& flags,
                     const QString& input, const QString& output) {
    // The argument list gets the resolved output, while the shown command line keeps the name as
    // typed.
    return CsoundUtilityJob(csoundExe, utility, flags.arguments,
                            {input, ResolveOutputPath(output, input)}, input,
                            CsoundUtilityCommandLine(utility, flags.text, input, output));
}

ShellJob DnoiseJob(const QString& csoundExe, const UtilityFlags& flags, const QString& noise,
                   const QString& output, const QString& input) {
    // dnoise's "-i" and "-o" are glued to their paths as one argument each; only the output is
    // resolved against the input's folder.
    return CsoundUtilityJob(csoundExe, QStringLiteral("dnoise"), flags.arguments,
                            {QStringLiteral("-i") + noise,
                             QStringLiteral("-o") + ResolveOutputPath(output, input), input},
                            input, DnoiseCommandLine(flags.text, noise, output, input));
}

ShellJob PvlookListingJob(const QString& csoundExe, const std::array<QString, 4>& fields,
                          bool integers, const QString& input, const QString& listingFile) {
    // Options and defaults pair by index: an empty first field gives "-bb" "1", an empty second
    // "-eb" "-1".
    static const char* const options[4] = {"-bb", "-eb", "-bf", "-ef"};
    static const char* const defaults[4] = {"1", "-1", "1", "-1"};
    ShellJob job;
    job.program = csoundExe;
    job.arguments << kPlainMessages << QStringLiteral("-U") << QStringLiteral("pvlook");
    for (int i = 0; i < 4; ++i) {
        const QString value = TrimBlanks(fields[i]);
        // Each option and its value are pushed as two separate arguments.
        job.arguments << QLatin1String(options[i])
                      << (value.isEmpty() ? QLatin1String(defaults[i]) : value);
    }
    if (integers) job.arguments << QStringLiteral("-i");
    job.arguments << input;
    job.workingFolder = paths::FolderOf(input);
    // outputFile is set and captureOutput is not, so this job is sent to listingFile rather than
    // to an output window.
    job.outputFile = listingFile;
    // mid(1) drops the colour option, so the shown line begins "-U pvlook"; unlike the other
    // command lines it quotes nothing.
    job.commandLine = job.arguments.mid(1).join(QLatin1Char(' '));
    return job;
}

}  // namespace zs
