// Unified-file section rules: extraction and composition byte for byte, a composed text read back
// by the import, and the names of an exported or imported pair.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string_view>

#include "SectionTexts.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "editing/CsdFileImport.h"
#include "editing/CsdSections.h"
#include "platform/editor/LeditControl.h"

using namespace zs;
using namespace zs::test_texts;

namespace {

TEST(CsdSectionRules, ExtractsTheTwoSectionsWithTheirLineBreaks) {
    const auto split = SplitCsd(QString::fromUtf8(kCsd));
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->orchestra.toUtf8(), kOrc);
    EXPECT_EQ(split->score.toUtf8(), kSco);
}

TEST(CsdSectionRules, SectionCases) {
    const QString open = kTagCsScore, close = kTagCsScoreEnd;
    const struct {
        const char* text;
        std::optional<QString> section;
    } cases[] = {
        {"<CsScore>i1 0 1</CsScore>", QStringLiteral("i1 0 1")},
        {"<CsScore></CsScore>", QString()},
        // The first occurrence counts, also inside a comment.
        {"; </CsScore> here\n<CsScore>\ni1\n</CsScore>", QString()},
        {"<CsScore>a</CsScore>b</CsScore>", QStringLiteral("a")},
        // The closing tag before the end of the opening tag gives an empty section.
        {"</CsScore><CsScore>i1", QString()},
        // Letter case counts.
        {"<csscore>i1</csscore>", std::nullopt},
        {"<CsScore>i1", std::nullopt},
        {"i1</CsScore>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractCsdSection(QString::fromUtf8(c.text), open, close), c.section) << c.text;
}

TEST(CsdSectionRules, AnyMissingOrLowerCaseTagRefusesTheSplit) {
    EXPECT_FALSE(SplitCsd(QString::fromUtf8(kCsd).toLower()).has_value());
    for (const QString& tag :
         {kTagCsInstruments, kTagCsInstrumentsEnd, kTagCsScore, kTagCsScoreEnd}) {
        QString text = QString::fromUtf8(kCsd);
        text.replace(tag, QStringLiteral("<gone>"));
        EXPECT_FALSE(SplitCsd(text).has_value()) << tag.toStdString();
    }
}

TEST(CsdSectionRules, ComposedTextByteForByte) {
    const QByteArray expected =
        "<CsoundSynthesizer>\r\n\r\n"
        "<CsOptions>\r\n</CsOptions>\r\n\r\n"
        "<CsInstruments>\r\n\r\nORC\r\n\r\n</CsInstruments>\r\n\r\n"
        "<CsScore>\r\n\r\nSCO\r\n\r\n</CsScore>\r\n\r\n"
        "</CsoundSynthesizer>\r\n\r\n";
    EXPECT_EQ(ComposedCsd(QStringLiteral("ORC"), QStringLiteral("SCO")).toUtf8(), expected);

    // Composing the extracted sections again surrounds each with two more line breaks.
    const auto split = SplitCsd(QString::fromUtf8(kCsd));
    ASSERT_TRUE(split.has_value());
    const auto again = SplitCsd(ComposedCsd(split->orchestra, split->score));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->orchestra.toUtf8(), "\r\n\r\n" + kOrc + "\r\n\r\n");
    EXPECT_EQ(again->score.toUtf8(), "\r\n\r\n" + kSco + "\r\n\r\n");
}

// A composed text read back by the import gives each text back as it was, without the frame
// the layout put around it, whatever its line ends.
TEST(CsdSectionRules, TakingTheFrameAwayGivesTheComposedTextBack) {
    // Texts as the editors hold them: any line ends, blank lines of their own, no line end.
    const QString texts[] = {
        "instr 1\r\nendin\r\n",
        "instr 1\nendin\n",
        "\n\n\ninstr 1\nendin\n\n\n",
        "\r\n\r\ni 1 0 1\r\n\r\n",
        "i 1 0 1",
        "\n",
        "",
        QString::fromUtf8("; caf\xc3\xa9\r\ninstr 1\rendin"),
    };
    test::TempDir dir;
    const QString path = dir.file("x.csd");
    LeditControl orchestra, score;
    for (const QString& orc : texts) {
        for (const QString& sco : {QString("i 1 0 1\n"), orc}) {
            for (const QString& lineEnd : {QString("\r\n"), QString("\n"), QString("\r")}) {
                SCOPED_TRACE(orc.toStdString() + " | " + sco.toStdString() + " | " +
                             lineEnd.toLatin1().toHex().toStdString());
                ASSERT_TRUE(test::WriteFile(path, ComposedCsd(orc, sco, lineEnd).toUtf8()));
                CsdFileImport import;
                ASSERT_TRUE(import.Read(path));
                ASSERT_TRUE(import.Fill(orchestra, score));
                EXPECT_TRUE(import.Show(CsdFileImport::kOrchestra));
                EXPECT_TRUE(import.Show(CsdFileImport::kScore));
                EXPECT_EQ(orchestra.Text(), orc);
                EXPECT_EQ(score.Text(), sco);
            }
        }
    }
    // A frame missing on one side is left there; a single line break is no frame.
    const struct {
        std::string_view section;
        qint64 front, back;
    } sections[] = {
        {"\r\n\r\nsr = 44100\r\n", 4, 0},
        {"\nsr = 44100\n\n", 0, 2},
        {"\r\rsr = 44100\r\n", 2, 0},
        {"\n\n", 2, 0},
        {"\n", 0, 0},
    };
    for (const auto& [section, front, back] : sections) {
        const std::size_t ends = std::min<std::size_t>(4, section.size());
        const SectionFrame frame = SectionFrameOf(
            section.substr(0, ends), section.substr(section.size() - ends), qint64(section.size()));
        EXPECT_EQ(frame.front, front) << section;
        EXPECT_EQ(frame.back, back) << section;
    }
}

TEST(CsdSectionRules, PairNames) {
    const struct {
        const char* chosen;
        const char* orchestra;
        const char* score;
        bool ask;
    } cases[] = {
        {"/w/song.orc", "/w/song.orc", "/w/song.sco", false},
        {"/w/song.ORC", "/w/song.ORC", "/w/song.sco", false},
        {"/w/song.txt", "/w/song.txt", "/w/song.sco", false},
        // Any extension is replaced, as for every partner name.
        {"/w/tune.xorc", "/w/tune.xorc", "/w/tune.sco", false},
        {"/w/song.or", "/w/song.or", "/w/song.sco", false},
        // No extension: the name is kept whole, never cut into another name.
        {"/w/song", "/w/song.orc", "/w/song.sco", true},
        {"/w/ab", "/w/ab.orc", "/w/ab.sco", true},
        {"/w/my.song/piece", "/w/my.song/piece.orc", "/w/my.song/piece.sco", true},
    };
    for (const auto& c : cases) {
        const OrcScoPaths p = ExportPairPaths(QString::fromUtf8(c.chosen));
        EXPECT_EQ(p.orchestra, QString::fromUtf8(c.orchestra)) << c.chosen;
        EXPECT_EQ(p.score, QString::fromUtf8(c.score)) << c.chosen;
        EXPECT_EQ(p.askForScore, c.ask) << c.chosen;
        EXPECT_EQ(p.askForOrchestra, c.ask) << c.chosen;
    }

    EXPECT_EQ(ExportFileNamePreset(QStringLiteral("/w/song.csd")), QStringLiteral("song.orc"));
    EXPECT_EQ(ExportFileNamePreset(QStringLiteral("/w/song")), QStringLiteral("song.orc"));
    EXPECT_EQ(ExportFileNamePreset(QString()), QString());
    EXPECT_EQ(ExportFileNamePreset(kUntitled), QString());
}

TEST(CsdSectionRules, ScorePartnerExactNameFirstThenAnotherLetterCase) {
    test::TempDir dir;
    const QString orc = dir.file("Song.orc");
    ASSERT_TRUE(test::WriteFile(orc, "o"));
    // Missing: the partner name itself.
    EXPECT_EQ(FindScorePartner(orc), dir.file("Song.sco"));
    ASSERT_TRUE(test::WriteFile(dir.file("song.SCO"), "s"));
    EXPECT_EQ(FindScorePartner(orc), dir.file("song.SCO"));
    ASSERT_TRUE(test::WriteFile(dir.file("Song.sco"), "s"));
    EXPECT_EQ(FindScorePartner(orc), dir.file("Song.sco"));
    // An orchestra name without an extension keeps its whole name.
    EXPECT_EQ(FindScorePartner(dir.file("piece")), dir.file("piece.sco"));
    EXPECT_EQ(FindScorePartner(dir.file("ab")), dir.file("ab.sco"));
    // A folder of the partner's name is no score.
    const QString other = dir.file("other.orc");
    ASSERT_TRUE(QDir().mkpath(dir.file("other.sco")));
    EXPECT_FALSE(QFileInfo(FindScorePartner(other)).isFile());
}

}  // namespace
