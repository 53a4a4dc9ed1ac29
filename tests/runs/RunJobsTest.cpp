// Program starts as values: argument lists, working folders, command-line texts, and the
// options test of the Csound launcher.
#include <gtest/gtest.h>

#include "runs/RunJobs.h"

using namespace zs;

// The path holds quotes, a semicolon and a flag-like "-o", yet it must stay one argument. The
// working folder is the path up to and including its last slash. The log option is "-O" joined
// directly to the private folder plus "tmp.txt".
TEST(RunJobs, CsoundOnAUnifiedFileKeepsEachPathOneArgument) {
    const QString csd = "/home/me/my \"best\" song; -o x.csd";
    const ShellJob job = CsoundCsdJob("/usr/bin/csound", csd, "/run/user/1/zolvanestudio/42/");
    EXPECT_EQ(job.program, "/usr/bin/csound");
    EXPECT_EQ(job.arguments, QStringList({csd, "-O/run/user/1/zolvanestudio/42/tmp.txt"}));
    EXPECT_EQ(job.workingFolder, "/home/me/");
    EXPECT_TRUE(job.hidden);
    // Only the whole path is wrapped in double quotes; the quotes inside it are left as they are,
    // so this text is not meant to be split back into arguments.
    EXPECT_EQ(job.commandLine,
              "\"/home/me/my \"best\" song; -o x.csd\" -O/run/user/1/zolvanestudio/42/tmp.txt");
    // The same rule holds for a drive-letter path: the folder "C:/" gives the log option
    // "-OC:/tmp.txt".
    EXPECT_EQ(CsoundCsdCommandLine("C:/Music/song.csd", "C:/"),
              "\"C:/Music/song.csd\" -OC:/tmp.txt");
    EXPECT_EQ(CsoundLogPath("/r/"), "/r/tmp.txt");

    // Without a private folder no log goes anywhere.
    const ShellJob noLog = CsoundCsdJob("csound", "/a/b.csd", QString());
    EXPECT_EQ(noLog.arguments, QStringList{"/a/b.csd"});
    EXPECT_EQ(CsoundLogPath(QString()), QString());
}

TEST(RunJobs, WindowsProgramsRunVisibleInTheirOwnFolder) {
    // The working folder is the program's own folder without its trailing slash:
    // "/opt/ws/winsound" gives "/opt/ws". A bare name gives an empty folder, and "/winsound" keeps
    // the root "/".
    const ShellJob ws = LauncherCsdJob("/opt/ws/winsound", "/m/a b.csd");
    EXPECT_EQ(ws.arguments, QStringList{"/m/a b.csd"});
    EXPECT_EQ(ws.workingFolder, "/opt/ws");
    EXPECT_FALSE(ws.hidden);
    // The command line holds only the quoted file, never the program path.
    EXPECT_EQ(ws.commandLine, "\"/m/a b.csd\"");
    EXPECT_EQ(LauncherCsdJob("winsound", "/m/a.csd").workingFolder, QString());
    EXPECT_EQ(LauncherCsdJob("/winsound", "/m/a.csd").workingFolder, "/");

    const ShellJob av = LauncherCsdJob("/opt/av/CSoundAV", "/m/a b.csd");
    EXPECT_EQ(av.arguments, QStringList{"/m/a b.csd"});
    EXPECT_EQ(av.workingFolder, "/opt/av");
    EXPECT_FALSE(av.hidden);
    EXPECT_EQ(av.commandLine, "\"/m/a b.csd\"");
}

// Flags are split on blanks, and quotes group words and are stripped from the argument. The
// command line keeps the flags as written, minus trailing blanks, followed by one blank. Empty
// flags therefore start the command line with a single blank. A "-O" among the flags is passed on
// without any refusal.
TEST(RunJobs, CSoundAVOnAProjectPassesTheFlagsUnchecked) {
    struct Case {
        QString flags;
        QStringList arguments;
        QString commandLine;
    };
    const Case cases[] = {
        {"", {"/p/o.orc", "/p/s s.sco"}, " \"/p/o.orc\" \"/p/s s.sco\""},
        {"-W -o dac  ",
         {"-W", "-o", "dac", "/p/o.orc", "/p/s s.sco"},
         "-W -o dac \"/p/o.orc\" \"/p/s s.sco\""},
        {"-O \"my log.txt\"",
         {"-O", "my log.txt", "/p/o.orc", "/p/s s.sco"},
         "-O \"my log.txt\" \"/p/o.orc\" \"/p/s s.sco\""},
    };
    for (const Case& c : cases) {
        const ShellJob job =
            CSoundAVOrcScoJob("/opt/av/CSoundAV", c.flags, "/p/o.orc", "/p/s s.sco");
        // The streamed flags name the failing case in the report.
        EXPECT_EQ(job.arguments, c.arguments) << c.flags.toStdString();
        EXPECT_EQ(job.commandLine, c.commandLine) << c.flags.toStdString();
        EXPECT_EQ(job.workingFolder, "/opt/av");
        EXPECT_FALSE(job.hidden);
    }
}

// The result is true only when a "-O" lies between an opening "<CsOptions>" and a later
// "</CsOptions>". A missing tag, a "-O" after the section, a closing tag that comes before the
// opening one, or lower-case tags all give false. The lower-case "-o" output flag never counts.
TEST(RunJobs, OptionsSectionWithTheLogFlagIsFound) {
    struct Case {
        QString text;
        bool refused;
    };
    const Case cases[] = {
        {"<CsOptions>\r\n-W -o song.wav\r\n</CsOptions>", false},
        {"<CsOptions>\r\n-W -O log.txt\r\n</CsOptions>", true},
        {"<CsOptions>-O</CsOptions>", true},
        {"<CsOptions>\r\n-W\r\n</CsOptions>\r\n; -O after the section", false},
        {"<CsOptions>\r\n-W -O log.txt\r\n", false},  // no closing tag
        {"-O log.txt\r\n</CsOptions>", false},        // no opening tag
        {"</CsOptions> -O <CsOptions>\r\n-W\r\n</CsOptions>", false},
        {"<csoptions>-O</csoptions>", false},  // the tags are case-sensitive
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsdOptionsHoldLogFlag(c.text), c.refused) << c.text.toStdString();
}

// Flags are split as for CSoundAV. Then "-o", the wave, the orchestra and the score follow, each
// as one argument, and "-O<folder>tmp.txt" comes last for Csound only. A quoted part inside a
// flag, such as SSDIR="/a b/c", loses its quotes but stays one argument.
TEST(RunJobs, ProjectRunsPassFlagsSplitThenEachFileAsOneArgument) {
    const QString orc = "/home/me/my \"best\" songs; -o x/song.orc";
    const QString sco = "/home/me/my \"best\" songs; -o x/song one.sco";
    const QString wave = "/home/me/out -O.wav";
    struct Case {
        QString flags;
        QStringList flagArguments;
        QString commandStart;
    };
    const Case cases[] = {
        {"", {}, " -o "},
        {"-W  -d   ", {"-W", "-d"}, "-W  -d -o "},
        {"--env:SSDIR=\"/a b/c\" -m0",
         {"--env:SSDIR=/a b/c", "-m0"},
         "--env:SSDIR=\"/a b/c\" -m0 -o "},
    };
    for (const Case& c : cases) {
        // The private folder "/r/" turns into the last argument "-O/r/tmp.txt".
        const ShellJob cs = CsoundOrcScoJob("/usr/bin/csound", c.flags, wave, orc, sco, "/r/");
        const QStringList files{"-o", wave, orc, sco};
        EXPECT_EQ(cs.arguments, c.flagArguments + files + QStringList{"-O/r/tmp.txt"})
            << c.flags.toStdString();
        EXPECT_EQ(cs.commandLine,
                  c.commandStart + "\"" + wave + "\" \"" + orc + "\" \"" + sco + "\" -O/r/tmp.txt");
        // Csound works in the project's folder; relative names in the texts mean it.
        EXPECT_EQ(cs.workingFolder, "/home/me/my \"best\" songs; -o x/");
        EXPECT_TRUE(cs.hidden);

        // Winsound gets the same arguments minus the log option, and runs visible in its own
        // program folder.
        const ShellJob ws = WinsoundOrcScoJob("/opt/ws/winsound", c.flags, wave, orc, sco);
        EXPECT_EQ(ws.arguments, c.flagArguments + files);
        EXPECT_EQ(ws.commandLine,
                  c.commandStart + "\"" + wave + "\" \"" + orc + "\" \"" + sco + "\"");
        EXPECT_EQ(ws.workingFolder, "/opt/ws");
        EXPECT_FALSE(ws.hidden);
    }
    // Without a private folder no log option is passed.
    EXPECT_EQ(CsoundOrcScoJob("csound", "", wave, orc, sco, QString()).arguments,
              QStringList({"-o", wave, orc, sco}));
}

// Trailing blanks are trimmed, but leading blanks are kept. A relative name is resolved against
// the orchestra's folder with ".." collapsed: "renders/../out one.wav " becomes "/m/proj/out
// one.wav". Blank text gives an empty string. The device names "devaudio", "dac", "dacN" and
// "dac:..." pass unchanged, while "dacs.wav" and "devaudio.wav" are files.
TEST(RunJobs, WavePathsMeanTheOrchestraFolderAndLoseTrailingBlanks) {
    const QString orc = "/m/proj/song.orc";
    struct Case {
        QString wave;
        QString path;
    };
    const Case cases[] = {
        {"/m/proj/song.wav", "/m/proj/song.wav"},
        {"/m/proj/song.wav   ", "/m/proj/song.wav"},
        {"out.wav", "/m/proj/out.wav"},
        {"renders/../out one.wav ", "/m/proj/out one.wav"},
        {"  lead.wav", "/m/proj/  lead.wav"},  // leading blanks belong to the name
        {"", ""},
        {"   ", ""},
        {"devaudio", "devaudio"},
        {"dac", "dac"},
        {"dac2", "dac2"},
        {"dac:hw:1,0", "dac:hw:1,0"},
        {"devaudio ", "devaudio"},
        {"dacs.wav", "/m/proj/dacs.wav"},
        {"devaudio.wav", "/m/proj/devaudio.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectWavePath(c.wave, orc), c.path) << c.wave.toStdString();
}
