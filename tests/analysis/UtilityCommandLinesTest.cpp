// The analysis utilities' command lines: the flag text each dialog shows, the argument list that
// is started with it, output names, where relative outputs land and the refusal of an output
// that would overwrite a source.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "analysis/UtilityCommandLines.h"

using namespace zs;

namespace {

// T follows the order of the base flags in the Hetro test: T[0] -b, T[1] -d, T[2] -M, T[3] -m,
// T[4] the low-pass value, T[5] -c, T[6] -h, T[7] -n and T[8] the rate. At 10000 the rate adds no
// -s.
HetroFields HetroDefaults() {
    HetroFields f;
    f.T = {"0.0", "0.0", "32767", "64", "0", "1", "10", "256", "10000"};
    return f;
}
// T[0] -b, T[1] -d, T[2] -p, T[3] -h, T[4] the comment (-C, empty by default so it adds nothing),
// T[5] -c, T[6] -P, T[7] -Q, T[8] the rate; verbosity gives the trailing -v.
LpanalFields LpanalDefaults() {
    LpanalFields f;
    f.T = {"0.0", "0.0", "34", "200", "", "1", "70", "200", "10000"};
    f.verbosity = "0";
    return f;
}
// T[0] -b, T[1] -d, T[2] -c, T[3] -n, T[4] the window count (-w) or hop size (-h), T[5] the rate,
// T[6] the -G value used with latch, T[7] the -V text file name.
PvanalFields PvanalDefaults() {
    PvanalFields f;
    f.T = {"0.0", "0.0", "1", "256", "4", "10000", "200", ""};
    return f;
}
// T[0] -b, T[1] -d, T[2] the channel, where 0 adds no -c, and T[3] the rate.
CvanalFields CvanalDefaults() {
    CvanalFields f;
    f.T = {"0.0", "0.0", "0", "10000"};
    return f;
}
// T[0] -N, T[1] -w (or -M with windowLength), T[2] -L, T[3] -D, T[4] -b, T[5] -B, T[6] the end
// time -e, T[7] the final sample -E, T[8] -t, T[9] -S, T[10] -n, T[11] -m.
DnoiseFields DnoiseDefaults() {
    DnoiseFields f;
    f.T = {"1024", "-1", "0", "0", "0.0", "0", "0.0", "0", "30", "1", "5", "-40"};
    return f;
}

// Each case changes the defaults and names the flag text and arguments it must give.
template <class Fields>
struct Case {
    const char* what;
    // This is null for the defaults case, and Check then leaves the defaults untouched.
    std::function<void(Fields&)> change;
    QString text;
    QStringList arguments;
};

// Every case starts from a fresh defaults() copy, so one case's changes never reach the next. Both
// the shown text and the argument list must match, and what names the failing case.
template <class Fields>
void Check(const std::vector<Case<Fields>>& cases, Fields (*defaults)(),
           UtilityFlags (*build)(const Fields&)) {
    for (const auto& c : cases) {
        Fields f = defaults();
        if (c.change) c.change(f);
        const UtilityFlags flags = build(f);
        EXPECT_EQ(flags.text, c.text) << c.what;
        EXPECT_EQ(flags.arguments, c.arguments) << c.what;
    }
}

}  // namespace

TEST(UtilityFlags, Hetro) {
    // arguments normally hold the same flags as the text split at its blanks; the cases below show
    // where that split is not made.
    const QStringList base = {"-b0.0", "-d0.0", "-M32767", "-m64", "-c1", "-h10", "-n256"};
    const QString baseText = "-b0.0 -d0.0 -M32767 -m64 -c1 -h10 -n256";
    // The cases cover: a low-pass value of 0 or below is left out, a rate of 10000 or 10000.0
    // gives no -s, leading and trailing blanks are trimmed, and more flags count only while
    // checked.
    Check<HetroFields>(
        {
            {"defaults", nullptr, baseText, base},
            {"LPF 0 or negative adds nothing", [](auto& f) { f.T[4] = "-5"; }, baseText, base},
            {"LPF and rate after -n, -l before -s",
             [](auto& f) {
                 // 0.5 is above 0, so -l0.5 follows -n256; 22050 is not the default rate, so
                 // -s22050 comes after it.
                 f.T[4] = "0.5";
                 f.T[8] = "22050";
             },
             baseText + " -l0.5 -s22050", base + QStringList{"-l0.5", "-s22050"}},
            {"10000.0 is the default rate", [](auto& f) { f.T[8] = "10000.0"; }, baseText, base},
            {"leading values trimmed", [](auto& f) { f.T[0] = " 1.5 "; },
             "-b1.5 -d0.0 -M32767 -m64 -c1 -h10 -n256", QStringList{"-b1.5"} + base.mid(1)},
            {"more flags split into arguments",
             [](auto& f) {
                 f.moreFlags = true;
                 // The text keeps the quotes as typed, while the arguments split like a shell
                 // would: "a b" becomes one argument without its quotes.
                 f.moreText = "-X 3 \"a b\"";
             },
             baseText + " -X 3 \"a b\"", base + QStringList{"-X", "3", "a b"}},
            {"more flags unchecked add nothing", [](auto& f) { f.moreText = "-X"; }, baseText,
             base},
        },
        &HetroDefaults, &HetroFlags);
}

TEST(UtilityFlags, Lpanal) {
    // -v0 comes from the verbosity field, not from T, and it ends the list.
    const QStringList base = {"-b0.0", "-d0.0", "-p34", "-h200", "-c1", "-P70", "-Q200", "-v0"};
    const QString baseText = "-b0.0 -d0.0 -p34 -h200 -c1 -P70 -Q200 -v0";
    Check<LpanalFields>(
        {
            {"defaults", nullptr, baseText, base},
            // Split at its blank the comment makes lpanal count too many file names.
            {"a comment is one argument, before -s",
             [](auto& f) {
                 // The comment follows -v0 and precedes -s. Its blank stays inside the single
                 // argument "-Cfirst take" even though the shown text looks like two words.
                 f.T[4] = "first take";
                 f.T[8] = "22050";
             },
             baseText + " -Cfirst take -s22050", base + QStringList{"-Cfirst take", "-s22050"}},
            {"graphic then poles after -s, empty more flags add nothing",
             [](auto& f) {
                 f.T[8] = "8000";
                 // moreText stays empty, so the checked moreFlags adds nothing. The flags come in
                 // the order -s8000, -g, -a.
                 f.graphic = f.poles = f.moreFlags = true;
             },
             baseText + " -s8000 -g -a", base + QStringList{"-s8000", "-g", "-a"}},
            {"verbosity from the list", [](auto& f) { f.verbosity = "2"; },
             "-b0.0 -d0.0 -p34 -h200 -c1 -P70 -Q200 -v2", base.mid(0, 7) + QStringList{"-v2"}},
            {"a lone minus, a lone dot and 1/2 pass as typed",
             [](auto& f) {
                 // None of these values is checked as a number; each is passed on as typed after
                 // its flag.
                 f.T[0] = "-";
                 f.T[1] = ".";
                 f.T[2] = "1/2";
             },
             "-b- -d. -p1/2 -h200 -c1 -P70 -Q200 -v0",
             QStringList{"-b-", "-d.", "-p1/2"} + base.mid(3)},
        },
        &LpanalDefaults, &LpanalFlags);
}

TEST(UtilityFlags, Pvanal) {
    // baseText ends in a blank, because -w4, or -h in hopsize mode, is always appended after
    // -n256.
    const QStringList base = {"-b0.0", "-d0.0", "-c1", "-n256"};
    const QString baseText = "-b0.0 -d0.0 -c1 -n256 ";
    Check<PvanalFields>(
        {
            {"defaults", nullptr, baseText + "-w4", base + QStringList{"-w4"}},
            {"hopsize method",
             [](auto& f) {
                 // With hopsize set, T[4] goes out as -h200 in place of -w.
                 f.hopsize = true;
                 f.T[4] = "200";
             },
             baseText + "-h200", base + QStringList{"-h200"}},
            {"-V with blanks is one argument, before -G, then -g -v",
             [](auto& f) {
                 f.T[5] = "22050";
                 // The order is -w4, -s, -V with the file name kept whole, -G200 from T[6] for
                 // latch, then -g and -v.
                 f.textFile = f.latch = f.graphic = f.verbose = true;
                 f.T[7] = "my list.txt";
             },
             baseText + "-w4 -s22050 -Vmy list.txt -G200 -g -v",
             base + QStringList{"-w4", "-s22050", "-Vmy list.txt", "-G200", "-g", "-v"}},
            {"text file checked but empty adds nothing", [](auto& f) { f.textFile = true; },
             baseText + "-w4", base + QStringList{"-w4"}},
            {"10000.0 adds no -s", [](auto& f) { f.T[5] = "10000.0"; }, baseText + "-w4",
             base + QStringList{"-w4"}},
        },
        &PvanalDefaults, &PvanalFlags);
}

TEST(UtilityFlags, Cvanal) {
    // A channel of 0 or 0.0 adds no -c. A negative channel is passed as typed.
    Check<CvanalFields>(
        {
            {"defaults", nullptr, "-b0.0 -d0.0", {"-b0.0", "-d0.0"}},
            {"channel 0.0 is all channels",
             [](auto& f) { f.T[2] = "0.0"; },
             "-b0.0 -d0.0",
             {"-b0.0", "-d0.0"}},
            {"negative channel passed, -c before -s",
             [](auto& f) {
                 f.T[2] = "-1";
                 // The output is -c-1 followed by -s44100.
                 f.T[3] = "44100";
             },
             "-b0.0 -d0.0 -c-1 -s44100",
             {"-b0.0", "-d0.0", "-c-1", "-s44100"}},
        },
        &CvanalDefaults, &CvanalFlags);
}

TEST(UtilityFlags, Dnoise) {
    // Without -e and -E: dnoise reads 0 as "end at 0" and fails on every default run.
    const QString baseText = "-N1024 -L0 -D0 -b0.0 -B0 -t30 -S1 -n5 -m-40 -w-1 -W";
    const QStringList base = {"-N1024", "-L0", "-D0",   "-b0.0", "-B0", "-t30",
                              "-S1",    "-n5", "-m-40", "-w-1",  "-W"};
    Check<DnoiseFields>(
        {
            {"defaults", nullptr, baseText, base},
            {"end time and final sample only above 0",
             [](auto& f) {
                 // 0.5 is above 0, so -e0.5 goes in after -B0 and before -t30. The final sample -3
                 // is not above 0, so no -E appears.
                 f.T[6] = "0.5";
                 f.T[7] = "-3";
             },
             "-N1024 -L0 -D0 -b0.0 -B0 -e0.5 -t30 -S1 -n5 -m-40 -w-1 -W",
             QStringList{"-N1024", "-L0", "-D0", "-b0.0", "-B0", "-e0.5", "-t30", "-S1", "-n5",
                         "-m-40", "-w-1", "-W"}},
            {"window length after -m, AIFF",
             [](auto& f) {
                 f.windowLength = true;
                 f.T[1] = "0";
                 // windowLength turns T[1] into -M0 in place of -w-1, and format 'A' gives -A in
                 // place of -W. base.mid(0, 9) keeps -N1024 through -m-40.
                 f.format = 'A';
             },
             "-N1024 -L0 -D0 -b0.0 -B0 -t30 -S1 -n5 -m-40 -M0 -A",
             base.mid(0, 9) + QStringList{"-M0", "-A"}},
            {"soundfile flags of blanks add a blank only",
             [](auto& f) { f.soundfileFlags = "   "; }, baseText + " ", base},
            {"rewrite, heartbeat, verbose, more flags in order",
             [](auto& f) {
                 // In the text, the soundfile flags keep their inner double blank and lose their
                 // outer blanks. In the arguments, they split into -h and -3. heartbeatText " 1 "
                 // trims to -H1. The order is format, soundfile flags, -R, -H, -V, more flags.
                 f.format = 'J';
                 f.soundfileFlags = " -h  -3 ";
                 f.rewrite = f.heartbeat = f.verbose = f.moreFlags = true;
                 f.heartbeatText = " 1 ";
                 f.moreText = "-x";
             },
             "-N1024 -L0 -D0 -b0.0 -B0 -t30 -S1 -n5 -m-40 -w-1 -J -h  -3 -R -H1 -V -x",
             base.mid(0, 10) + QStringList{"-J", "-h", "-3", "-R", "-H1", "-V", "-x"}},
        },
        &DnoiseDefaults, &DnoiseFlags);
}

TEST(UtilityCommandLine, ShownTextsAndStartedJobs) {
    // The shown text is -U, the utility name, the flags, then input and output, each in double
    // quotes.
    EXPECT_EQ(CsoundUtilityCommandLine("hetro", "-b0.0", "/snd/voice.wav", "/snd/voice.het"),
              "-U hetro -b0.0 \"/snd/voice.wav\" \"/snd/voice.het\"");
    // For dnoise, the noise file is attached to -i and the output to -o with the quotes right
    // after the flag, and the input comes last.
    EXPECT_EQ(DnoiseCommandLine("-N1024", "/snd/hiss.wav", "/snd/take.den", "/snd/take.wav"),
              "-U dnoise -N1024 -i\"/snd/hiss.wav\" -o\"/snd/take.den\" \"/snd/take.wav\"");
    // Empty names still give empty quoted strings, so every position stays in the text.
    EXPECT_EQ(DnoiseCommandLine("-N1024", "", "", ""), "-U dnoise -N1024 -i\"\" -o\"\" \"\"");

    // UtilityFlags holds the shown text first and then the argument list; the blank in the comment
    // stays inside one argument.
    UtilityFlags flags{"-Cfirst take", {"-Cfirst take"}};
    const ShellJob job =
        AnalysisJob("/usr/bin/csound", "lpanal", flags, "/snd/my voice.wav", "out put.lp");
    EXPECT_EQ(job.program, "/usr/bin/csound");
    // A relative output lands beside the input; the text keeps what the user typed.
    EXPECT_EQ(job.arguments, QStringList({"-+msg_color=0", "-U", "lpanal", "-Cfirst take",
                                          "/snd/my voice.wav", "/snd/out put.lp"}));
    EXPECT_EQ(job.workingFolder, "/snd/");
    EXPECT_TRUE(job.captureOutput);
    EXPECT_EQ(job.commandLine, "-U lpanal -Cfirst take \"/snd/my voice.wav\" \"out put.lp\"");

    const ShellJob dnoise =
        DnoiseJob("csound", {"-W", {"-W"}}, "/n/hiss.wav", "clean.den", "/snd/take.wav");
    EXPECT_EQ(dnoise.arguments, QStringList({"-+msg_color=0", "-U", "dnoise", "-W", "-i/n/hiss.wav",
                                             "-o/snd/clean.den", "/snd/take.wav"}));
    EXPECT_EQ(dnoise.commandLine,
              "-U dnoise -W -i\"/n/hiss.wav\" -o\"clean.den\" \"/snd/take.wav\"");
}

TEST(UtilityCommandLine, PvlookListingHasEachValueAsItsOwnArgument) {
    // Each flag and its value are separate arguments. The empty second value becomes -1, and " 5 "
    // is trimmed to 5. With the flag true, -i and the input follow; the listing goes to
    // outputFile, and the working folder is the input's folder.
    const ShellJob job = PvlookListingJob("csound", {"2", "", " 5 ", "-1"}, true, "/snd/voice.pvx",
                                          "/data/pv_temp.txt");
    EXPECT_EQ(job.arguments, QStringList({"-+msg_color=0", "-U", "pvlook", "-bb", "2", "-eb", "-1",
                                          "-bf", "5", "-ef", "-1", "-i", "/snd/voice.pvx"}));
    EXPECT_EQ(job.outputFile, "/data/pv_temp.txt");
    EXPECT_EQ(job.workingFolder, "/snd/");
    EXPECT_FALSE(PvlookListingJob("csound", {"1", "-1", "1", "-1"}, false, "/a.pv", "/l")
                     .arguments.contains("-i"));
}

TEST(UtilityCommandLine, OutputNameDropsThreeCharacters) {
    // The last three characters are dropped and the extension appended: "/snd/voice.wav" becomes
    // "/snd/voice." + "lp", and "/snd/voice.aiff" becomes "/snd/voice.a" + "lp". A name without an
    // extension loses "ice", and "ab" leaves only "lp".
    const std::pair<QString, QString> cases[] = {
        {"/snd/voice.wav", "/snd/voice.lp"},
        {"/snd/voice.aiff", "/snd/voice.alp"},
        {"/snd/voice", "/snd/volp"},
        {"ab", "lp"},
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(AnalysisOutputName(input, "lp"), output) << input.toStdString();
}

TEST(UtilityCommandLine, OutputThatWouldOverwriteASourceIsRefused) {
    test::TempDir dir;
    const QString input = dir.file("voice.wav");
    const QString noise = dir.file("hiss.wav");
    test::WriteFile(input, "RIFF");
    test::WriteFile(noise, "RIFF");
    // A symbolic link to the input and a sub folder let the cases reach the input through a link
    // and through "..".
    QFile::link(input, dir.file("link.wav"));
    QDir().mkpath(dir.file("sub"));
    const QString sameAsInput =
        "Output File and Input File are the same file!\r\nChoose another Output File.";
    const QString sameAsNoise =
        "Output File and Noise File are the same file!\r\nChoose another Output File.";
    // Relative outputs resolve against the input's folder, and "sub/../voice.wav" and the link
    // both reach the input. An empty message means the output is accepted, which is also the
    // result for an empty output name.
    const struct {
        QString output;
        QString noise;
        QString message;
    } cases[] = {
        {input, "", sameAsInput},
        {"voice.wav", "", sameAsInput},
        {"sub/../voice.wav", "", sameAsInput},
        {dir.file("link.wav"), "", sameAsInput},
        {"hiss.wav", noise, sameAsNoise},
        {"voice.lp", noise, ""},
        {"sub/voice.wav", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputOverwriteRefusal(c.output, input, c.noise), c.message)
            << c.output.toStdString();
}
