// The opcode table, tag and score-word lists, the letter index and the look-up rule, on small
// tables and on the table made from the installed Csound.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "platform/files/FixedRecordFile.h"

using namespace zs;

namespace {

const QString kDataFolder = QStringLiteral(ZS_TEST_FIXTURES "/../../data/");

QByteArray Record(const QString& name, const QString& description = {},
                  const QString& syntax = {}) {
    return FixedRecordFile::Field(name, kOpcodeNameWidth) +
           FixedRecordFile::Field(description, kOpcodeDescriptionWidth) +
           FixedRecordFile::Field(syntax, kOpcodeSyntaxWidth);
}

// How long the table's maker may take: half a second on an idle machine, and more than the
// tests' usual wait on a loaded one (it runs Csound twice and reads the whole manual); still
// well under the time the test program is given.
constexpr int kMakerWaitMs = 5 * 60 * 1000;

// Runs the table's maker, its output going to the test program's, and waits for its end: its
// exit code, or -1 and a failure when it did not start or end in time. A maker given up on is
// killed, and the Csound it ran with it (its guard ends its group).
int RunMaker(const QStringList& arguments) {
    const QString maker = QCoreApplication::applicationDirPath() + "/make_opcode_table";
    test::ChildProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(maker, arguments);
    if (!process.waitForStarted(test::kWaitMs)) {
        ADD_FAILURE() << "make_opcode_table did not start: " << process.errorString().toStdString();
        return -1;
    }
    if (!process.waitForFinished(kMakerWaitMs)) {
        ADD_FAILURE() << "Gave up after " << kMakerWaitMs / 60000
                      << " minutes waiting for make_opcode_table "
                      << arguments.join(' ').toStdString();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class OpcodeTable : public ::testing::Test {
  protected:
    void SetUp() override { ResetModule1(); }
    void TearDown() override {
        CloseOpcodeTable();
        ResetModule1();
    }
    // Writes a table of the given names (plus any extra bytes), reads it and builds the index.
    void Load(const QStringList& names, const QByteArray& tail = {}) {
        QByteArray bytes;
        for (const QString& n : names) bytes += Record(n, "about " + n, "syntax of " + n);
        ASSERT_TRUE(test::WriteFile(dir.file("opcode.txt"), bytes + tail));
        ReadOpcodeTable(dir.file("opcode.txt"));
        BuildOpcodeLetterIndex();
    }
    test::TempDir dir;
};

}  // namespace

TEST_F(OpcodeTable, CsdTagsKeepEveryItemReadAndTheEmptyLastLine) {
    struct Case {
        QByteArray bytes;
        QStringList items;
    };
    const Case cases[] = {
        {"<A>\r\n</A>", {"", "<A>", "</A>"}},
        {"<A>\r\n</A>\r\n", {"", "<A>", "</A>"}},
        {"<A>\r\n</A>\r\n\r\n", {"", "<A>", "</A>", ""}},
        {"", {"", ""}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::WriteFile(dir.file("csd.txt"), c.bytes));
        ReadCsdKeywords(dir.file("csd.txt"));
        EXPECT_EQ(Module1().CsdKeywords, c.items) << c.bytes.toStdString();
    }
    ReadCsdKeywords(dir.file("missing.txt"));
    EXPECT_EQ(Module1().CsdKeywords, QStringList({"", ""}));
}

TEST_F(OpcodeTable, ScoreWordsLoseTheItemThatReachesTheEnd) {
    struct Case {
        QByteArray bytes;
        QStringList items;
    };
    const Case cases[] = {
        {"i\r\nf", {"", "i"}},
        {"i\r\nf\r\n", {"", "i"}},
        {"i\r\nf\r\n\r\n", {"", "i", "f"}},
        {"i\nf\n\n", {"", "i", "f"}},
        {"01,\"01\",t\r\n\r\n", {"", "1", "01", "t"}},
        {"i\r\n", {}},  // one item only: nothing is kept, not even element 0
        {"", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::WriteFile(dir.file("score.txt"), c.bytes));
        ReadScoreKeywords(dir.file("score.txt"));
        EXPECT_EQ(Module1().ScoreKeywords, c.items) << c.bytes.toStdString();
    }
    Module1().ScoreKeywords = QStringList{"", "old"};
    ReadScoreKeywords(dir.file("missing.txt"));
    EXPECT_TRUE(Module1().ScoreKeywords.isEmpty());
}

TEST_F(OpcodeTable, ShippedTagAndScoreListsReadCompletely) {
    ReadCsdKeywords(kDataFolder + "csd.txt");
    const QStringList& tags = Module1().CsdKeywords;
    ASSERT_GT(tags.size(), 8);
    EXPECT_EQ(tags.mid(0, 9), QStringList({"", "<CsoundSynthesizer>", "</CsoundSynthesizer>",
                                           "<CsOptions>", "</CsOptions>", "<CsInstruments>",
                                           "</CsInstruments>", "<CsScore>", "</CsScore>"}));
    for (int i = 1; i < tags.size(); ++i) EXPECT_FALSE(tags[i].isEmpty()) << i;

    ReadScoreKeywords(kDataFolder + "score.txt");
    const QStringList& words = Module1().ScoreKeywords;
    ASSERT_GT(words.size(), 3);
    EXPECT_TRUE(words.contains("i"));
    EXPECT_TRUE(words.contains("f"));
    EXPECT_EQ(words.last(), "}");
    for (int i = 1; i < words.size(); ++i) EXPECT_FALSE(words[i].isEmpty()) << i;
}

TEST_F(OpcodeTable, LookUpScansTheRangeOfTheFirstCharacter) {
    Load({"a1", "a2", "b1", "c1"});
    const SharedState& m = Module1();
    ASSERT_EQ(m.OpcodeCount, 4);
    EXPECT_EQ(m.OpcodeNames, QStringList({"", "a1", "a2", "b1", "c1"}));
    EXPECT_EQ(m.OpcodeLetterIndex['a'], 1);
    EXPECT_EQ(m.OpcodeLetterIndex['b'], 3);
    EXPECT_EQ(m.OpcodeLetterIndex['c'], 4);
    EXPECT_EQ(m.OpcodeLetterIndex['d'], 0);

    struct Case {
        QString word;
        int found, first, last;
    };
    const Case cases[] = {
        {"a1", 1, 1, 2}, {"a2", 2, 1, 2}, {"b1", 3, 3, 3}, {"c1", 4, 4, 4},
        {"d1", 0, 0, 4}, {"A1", 0, 0, 4}, {"a3", 0, 1, 2}, {"b", 0, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindOpcode(c.word), c.found) << c.word.toStdString();
        EXPECT_EQ(m.OpcodeSearchFirst, c.first) << c.word.toStdString();
        EXPECT_EQ(m.OpcodeSearchLast, c.last) << c.word.toStdString();
    }
}

TEST_F(OpcodeTable, IndexFollowsRunsEmptyNamesAndCodes) {
    // An empty name joins the run before it; a name whose first character has no
    // Windows-1252 code starts no range; the last run of a character wins.
    SharedState& m = Module1();
    m.OpcodeNames = {"", "a1", "", QString::fromUtf8("ψx"), QString::fromUtf8("été"), "b1", "a2"};
    m.OpcodeCount = 6;
    BuildOpcodeLetterIndex();
    EXPECT_EQ(m.OpcodeLetterIndex['a'], 6);
    EXPECT_EQ(m.OpcodeLetterIndex['b'], 5);
    EXPECT_EQ(m.OpcodeLetterIndex[0xE9], 4);
    for (int code = 0; code <= 300; ++code) {
        if (code != 'a' && code != 'b' && code != 0xE9) {
            EXPECT_EQ(m.OpcodeLetterIndex[code], 0);
        }
    }
    EXPECT_EQ(FindOpcode(QString::fromUtf8("été")), 4);
    EXPECT_EQ(FindOpcode("b1"), 5);
    // The range of "a" now starts after the start of the next code's range: nothing is found.
    EXPECT_EQ(FindOpcode("a2"), 0);
    EXPECT_EQ(m.OpcodeSearchFirst, 6);
    EXPECT_EQ(m.OpcodeSearchLast, 4);
    // Characters with no Windows-1252 code are never opcodes and never index the table.
    for (const QString& word :
         {QString::fromUtf8("ψx"), QString::fromUtf8("😀"), QString::fromUtf8("Āb")}) {
        EXPECT_EQ(FindOpcode(word), 0);
        EXPECT_EQ(m.OpcodeSearchFirst, 0);
        EXPECT_EQ(m.OpcodeSearchLast, 0);
    }
    // The highest code has no next code in the table; its range runs to the end.
    EXPECT_EQ(FindOpcode(QString::fromUtf8("ÿ")), 0);
    EXPECT_EQ(m.OpcodeSearchLast, 6);
}

TEST_F(OpcodeTable, RecordsAreFetchedWithTheirPadding) {
    Load({"oscil", "vco2", ""}, QByteArray(200, 'x'));  // cut-short last record
    SharedState& m = Module1();
    ASSERT_EQ(m.OpcodeCount, 3);
    EXPECT_EQ(m.OpcodeNames.last(), "");
    EXPECT_EQ(m.OpcodeHelpVersion, QString("syntax of ").leftJustified(kOpcodeSyntaxWidth));

    ASSERT_TRUE(FetchOpcodeRecord(FindOpcode("vco2")));
    EXPECT_EQ(m.OpcodeRecord.Name, QString("vco2").leftJustified(kOpcodeNameWidth));
    EXPECT_EQ(m.OpcodeRecord.Description,
              QString("about vco2").leftJustified(kOpcodeDescriptionWidth));
    EXPECT_EQ(m.OpcodeRecord.SyntaxText,
              QString("syntax of vco2").leftJustified(kOpcodeSyntaxWidth));
    // No such record: the buffer stays as it was.
    for (int index : {0, 4, -1}) EXPECT_FALSE(FetchOpcodeRecord(index));
    EXPECT_EQ(m.OpcodeRecord.Name.trimmed(), "vco2");
    CloseOpcodeTable();
    EXPECT_FALSE(FetchOpcodeRecord(1));
}

TEST_F(OpcodeTable, MissingTableFindsNothing) {
    ReadOpcodeTable(dir.file("missing.txt"));
    BuildOpcodeLetterIndex();
    const SharedState& m = Module1();
    EXPECT_EQ(m.OpcodeCount, 0);
    EXPECT_TRUE(m.OpcodeNames.isEmpty());
    EXPECT_TRUE(m.OpcodeHelpVersion.trimmed().isEmpty());
    EXPECT_EQ(FindOpcode("oscil"), 0);
    EXPECT_FALSE(FetchOpcodeRecord(1));
}

TEST_F(OpcodeTable, ShippedTableFindsEveryOpcodeByTheRule) {
    ReadOpcodeTable(kDataFolder + "opcode.txt");
    BuildOpcodeLetterIndex();
    SharedState& m = Module1();
    ASSERT_GT(m.OpcodeCount, 1000);
    EXPECT_EQ(m.OpcodeNames.size(), m.OpcodeCount + 1);
    EXPECT_EQ(m.OpcodeNames.last(), "");
    EXPECT_EQ(m.OpcodeHelpVersion.size(), kOpcodeSyntaxWidth);
    EXPECT_TRUE(m.OpcodeHelpVersion.startsWith("Csound 6")) << m.OpcodeHelpVersion.toStdString();
    for (int i = 1; i < m.OpcodeCount; ++i) {
        ASSERT_EQ(FindOpcode(m.OpcodeNames[i]), i) << m.OpcodeNames[i].toStdString();
    }
    const int oscil = FindOpcode("oscil");
    ASSERT_GT(oscil, 0);
    EXPECT_EQ(FindOpcode("Oscil"), 0);
    ASSERT_TRUE(FetchOpcodeRecord(oscil));
    EXPECT_EQ(m.OpcodeRecord.Name.trimmed(), "oscil");
    EXPECT_TRUE(m.OpcodeRecord.SyntaxText.contains("oscil"));
}

TEST_F(OpcodeTable, MakerWritesATableFromTheInstalledCsound) {
    const QString maker = QCoreApplication::applicationDirPath() + "/make_opcode_table";
    if (!QFile::exists(maker)) GTEST_SKIP() << "make_opcode_table not built";
    const QString manual = QStringLiteral("/usr/share/doc/csound-doc/html");
    QStringList args{"--out", dir.file("made.txt")};
    const bool withManual = QFile::exists(manual + "/oscil.html");
    if (withManual) args << "--manual" << manual;
    EXPECT_EQ(RunMaker(args), 0);

    const QByteArray bytes = test::ReadFile(dir.file("made.txt"));
    EXPECT_EQ(bytes.size() % kOpcodeRecordLength, 0);
    ReadOpcodeTable(dir.file("made.txt"));
    BuildOpcodeLetterIndex();
    ASSERT_GT(Module1().OpcodeCount, 1000);
    ASSERT_TRUE(FetchOpcodeRecord(FindOpcode("oscil")));
    if (withManual) {
        EXPECT_FALSE(Module1().OpcodeRecord.Description.trimmed().isEmpty());
    }
    EXPECT_TRUE(Module1().OpcodeHelpVersion.startsWith("Csound 6"));

    // A failure is reported by the exit status and leaves no table behind.
    EXPECT_NE(RunMaker({"--manual", dir.file("nothing"), "--out", dir.file("failed.txt")}), 0);
    EXPECT_FALSE(QFile::exists(dir.file("failed.txt")));
}

TEST_F(OpcodeTable, TheBuildAndItsInstallCarryTheManualsDescriptions) {
    const QString manual = QStringLiteral("/usr/share/doc/csound-doc/html");
    if (!QFile::exists(manual + "/oscil.html") ||
        QStandardPaths::findExecutable("csound").isEmpty())
        GTEST_SKIP()
            << "the Csound manual or Csound is not installed: the table has no descriptions";
    auto description = [](const QString& table) {
        ReadOpcodeTable(table);
        BuildOpcodeLetterIndex();
        if (!FetchOpcodeRecord(FindOpcode("oscil"))) return QString();
        return Module1().OpcodeRecord.Description.trimmed();
    };
    // The table the build put beside its programs.
    const QString bin = QCoreApplication::applicationDirPath();
    EXPECT_FALSE(description(bin + "/opcode.txt").isEmpty());

    // And the one an install of this build puts in its data folder: the build's install script
    // run from a copy that records what it installed in the test's folder, not in the build
    // (which is not the test's to write in).
    QString script = QString::fromUtf8(test::ReadFile(bin + "/../cmake_install.cmake"));
    static const QRegularExpression manifest(
        QStringLiteral(R"(file\(WRITE "[^"]*/\$\{CMAKE_INSTALL_MANIFEST\}")"));
    ASSERT_EQ(script.count(manifest), 1) << "the install script writes no manifest we know";
    script.replace(manifest, "file(WRITE \"" + dir.path() + "/${CMAKE_INSTALL_MANIFEST}\"");
    ASSERT_TRUE(test::WriteFile(dir.file("cmake_install.cmake"), script.toUtf8()));
    test::ChildProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start("cmake", {"-DCMAKE_INSTALL_PREFIX=" + dir.file("prefix"), "-P",
                            dir.file("cmake_install.cmake")});
    ASSERT_TRUE(install.waitForFinished(test::kWaitMs));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    EXPECT_FALSE(description(dir.file("prefix/share/zolvanestudio/opcode.txt")).isEmpty());
    EXPECT_TRUE(QFile::exists(dir.file("prefix/share/zolvanestudio/csd.txt")));
    EXPECT_TRUE(test::ReadFile(dir.file("install_manifest.txt")).contains("/opcode.txt"));
}

TEST_F(OpcodeTable, TheBuildFallsBackToTheCommittedTable) {
    // The build's step run as the build runs it, where it cannot make the table: no manual,
    // or a maker that fails (no Csound). A table left from an earlier build is replaced.
    const QString maker = QCoreApplication::applicationDirPath() + "/make_opcode_table";
    const QString script = QStringLiteral(ZS_TEST_FIXTURES "/../../tools/opcode_table.cmake");
    ASSERT_TRUE(test::WriteFile(dir.file("manual/index.html"), "<html/>"));
    struct Case {
        QString maker;
        QString manual;
    };
    const Case cases[] = {
        {maker, dir.file("no-manual")},
        {"/bin/false", dir.file("manual")},
        {dir.file("no-maker"), dir.file("manual")},
    };
    for (const Case& c : cases) {
        const QString out = dir.file("opcode.txt");
        ASSERT_TRUE(test::WriteFile(out, "a table of an earlier build"));
        test::ChildProcess step;
        step.setProcessChannelMode(QProcess::MergedChannels);
        step.start("cmake",
                   {"-DMAKER=" + c.maker, "-DMANUAL=" + c.manual,
                    "-DFALLBACK=" + kDataFolder + "opcode.txt", "-DOUT=" + out, "-P", script});
        ASSERT_TRUE(step.waitForFinished(test::kWaitMs));
        EXPECT_EQ(step.exitCode(), 0) << step.readAll().toStdString();
        EXPECT_TRUE(test::ReadFile(out) == test::ReadFile(kDataFolder + "opcode.txt"))
            << c.maker.toStdString() << " " << c.manual.toStdString();
        EXPECT_FALSE(QFile::exists(out + ".new"));
    }
}
