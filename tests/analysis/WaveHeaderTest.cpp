// The WAV header reader and the sound-file report: crafted headers (chunks before and between,
// odd sizes, damaged files, figures past 2^31 shown unsigned), grouping in the user's locale,
// and a float WAV written by Csound against what Csound's own sndinfo says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "AnalysisTestSupport.h"
#include "TestSupport.h"
#include "WaveFixtures.h"
#include "analysis/FormSNDInfo.h"
#include "analysis/ModuleWaveFormat.h"
#include "platform/desktop/CommonDialog.h"

using namespace zs;
using namespace zs::test;

namespace {

QByteArray RiffOf(const QByteArray& chunks) {
    // The RIFF size counts the 4 bytes of "WAVE" plus the chunks that follow, so a 24-byte format
    // chunk and an 8-byte data header give 36.
    return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks;
}

// 44.1 kHz stereo 16-bit: 176,400 bytes a second.
WaveHeaderInfo Stereo16(uint32_t dataSize, int16_t headerSize) {
    WaveHeaderInfo info;
    // 176,400 is 44,100 frames of 4 bytes, and BlockAlign 4 is two channels of 2 bytes. HeaderSize
    // is the offset where the sound data starts.
    info.AvgBytesPerSec = 176400;
    info.SampleRate = 44100;
    info.BitsPerSample = 16;
    info.BlockAlign = 4;
    info.Channels = 2;
    info.FormatTag = 1;
    info.DataSize = dataSize;
    info.HeaderSize = headerSize;
    return info;
}

class EnglishLocale : public ::testing::Test {
  protected:
    // The report tests compare grouped figures with commas, so US English is set for each test and
    // the system locale is restored afterwards.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

}  // namespace

TEST(ReadWaveHeader, WalksTheChunksToFormatAndData) {
    const QByteArray fmt = Chunk("fmt ", FmtBody(1, 2, 44100, 16));
    // The data chunk claims 176,400 bytes but holds 8. DataSize comes from the size field, not
    // from the bytes that are present.
    const QByteArray data = "data" + Le32(176400) + QByteArray(8, '\0');
    const QByteArray fmt18 = Chunk("fmt ", FmtBody(1, 2, 44100, 16) + Le16(0));
    // The reader must step over 8 + 5 bytes and the pad byte: 44 + 14 = 58 in the case below.
    const QByteArray list = Chunk("LIST", QByteArray(5, 'x'));  // odd: a pad byte follows
    const QByteArray junk = Chunk("JUNK", QByteArray(28, '\0'));
    // The offsets are 12 bytes of RIFF header, plus the chunks before data, plus 8. Plain: 12 + 24
    // + 8 = 44. An 18-byte format: 46. JUNK: 44 + 36 = 80. bext and LIST: 44 + 18 + 14 = 76. The
    // 8-byte "odd!" header: 52. A header past 32,767 bytes does not fit the int16_t HeaderSize and
    // is rejected.
    const struct {
        const char* what;
        QByteArray bytes;
        WaveHeaderInfo expected;
    } cases[] = {
        {"plain 44-byte header", RiffOf(fmt + data), Stereo16(176400, 44)},
        {"format chunk of 18 bytes", RiffOf(fmt18 + data), Stereo16(176400, 46)},
        {"odd LIST chunk between format and data", RiffOf(fmt + list + data), Stereo16(176400, 58)},
        {"JUNK before the format chunk", RiffOf(junk + fmt + data), Stereo16(176400, 80)},
        {"bext and LIST first", RiffOf(Chunk("bext", QByteArray(10, 'b')) + list + fmt + data),
         Stereo16(176400, 76)},
        // A negative size skips nothing: the next header follows at once.
        {"negative chunk size", RiffOf(fmt + "odd!" + Le32(0xFFFFFFFF) + data),
         Stereo16(176400, 52)},
        {"no data chunk", RiffOf(fmt + list), {}},
        {"data before the format chunk", RiffOf(data + fmt), {}},
        {"format chunk shorter than 16 bytes", RiffOf(Chunk("fmt ", QByteArray(14, 1)) + data), {}},
        {"format chunk cut short", RiffOf(fmt.left(20)), {}},
        {"not RIFF", "RIFX" + RiffOf(fmt + data).mid(4), {}},
        {"not WAVE", RiffOf(fmt + data).replace(8, 4, "AVI "), {}},
        {"empty", QByteArray(), {}},
        {"header over 32,767 bytes", RiffOf(fmt + Chunk("JUNK", QByteArray(32767, 0)) + data), {}},
        {"chunk size past the end", RiffOf(fmt + "LIST" + Le32(0x7FFFFFF0)), {}},
    };
    // Every damaged or rejected input gives the default WaveHeaderInfo.
    for (const auto& c : cases) EXPECT_EQ(ReadWaveHeaderFromBytes(c.bytes), c.expected) << c.what;
}

TEST(ReadWaveHeader, ReadsFilesAndGivesTheEmptyResultForMissingOnes) {
    TempDir dir;
    const QString path = dir.file("take.wav");
    WriteFile(path, RiffOf(Chunk("fmt ", FmtBody(1, 2, 44100, 16)) + "data" + Le32(176400)));
    EXPECT_EQ(ReadWaveHeader(path), Stereo16(176400, 44));
    EXPECT_EQ(ReadWaveHeader(dir.file("missing.wav")), WaveHeaderInfo{});
    // A directory, like a missing file, gives the empty result.
    EXPECT_EQ(ReadWaveHeader(dir.path()), WaveHeaderInfo{});
    // A FIFO without a writer is no sound file (an open that waited for one would never
    // return).
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo.wav")).constData(), 0600), 0);
    EXPECT_EQ(ReadWaveHeader(dir.file("fifo.wav")), WaveHeaderInfo{});
}

TEST_F(EnglishLocale, ReportOfTheDescribedFigures) {
    // Samples 44,100 is 176,400 / 4, and the duration is 176,400 / 176,400 = 1 second. SampleRate,
    // Bits, Channels, Header size and BlockAlign are printed plain, while the other figures are
    // grouped.
    EXPECT_EQ(WaveInfoReport(Stereo16(176400, 44), 176444),
              "SampleRate:  44100  -  Bits:  16  -  Channels:  2\r\n\r\n"
              "Samples:  44,100\r\n"
              "Header size:  44  -  DataSize:  176,400\r\n"
              "FileSize:  176,444  -  Duration (hh:mm:ss):  00:00:01\r\n\r\n"
              "AvgBytesPerSec:  176,400  -  BlockAlign:  4");
    // The grouped figures print zero as "00", but the plain ones print "0".
    EXPECT_EQ(WaveInfoReport({}, 12),
              "SampleRate:  0  -  Bits:  0  -  Channels:  0\r\n\r\n"
              "Samples:  00\r\n"
              "Header size:  0  -  DataSize:  00\r\n"
              "FileSize:  12  -  Duration (hh:mm:ss):  00:00:00\r\n\r\n"
              "AvgBytesPerSec:  00  -  BlockAlign:  0");
}

TEST_F(EnglishLocale, DurationSamplesAndZeroDivisors) {
    // durationOf makes AvgBytesPerSec the divisor and cuts out the text between the Duration label
    // and the next line break.
    const auto durationOf = [](uint32_t dataSize, uint32_t rate) {
        WaveHeaderInfo info = Stereo16(dataSize, 44);
        info.AvgBytesPerSec = rate;
        const QString report = WaveInfoReport(info, 0);
        return report.section("Duration (hh:mm:ss):  ", 1).section("\r\n", 0, 0);
    };
    // 5,400 s is 1 h 30 min, and 360,000 s is 100 hours, which takes three hour digits. 176,399
    // bytes at 176,400 a second is under one second and truncates to zero. A rate of 0 gives
    // 00:00:00 instead of a division.
    EXPECT_EQ(durationOf(5400, 1), "01:30:00");
    EXPECT_EQ(durationOf(360000, 1), "100:00:00");
    EXPECT_EQ(durationOf(176399, 176400), "00:00:00");
    EXPECT_EQ(durationOf(1000, 0), "00:00:00");
    // The largest size at one byte a second: hours take as many digits as they need.
    EXPECT_EQ(durationOf(UINT32_MAX, 1), "1193046:28:15");

    WaveHeaderInfo info = Stereo16(10, 44);
    info.BlockAlign = 4;  // 2.5 rounds to the even 2
    EXPECT_TRUE(WaveInfoReport(info, 0).contains("Samples:  02\r\n"));
    info.BlockAlign = 0;
    // A BlockAlign of 0 gives zero samples instead of a division.
    EXPECT_TRUE(WaveInfoReport(info, 0).contains("Samples:  00\r\n"));
}

// The format's fields are unsigned: a recording of more than 2 GB, 65,535 channels or a rate
// past 2^31 is shown with its own figures, and samples and duration are counted in 64 bits.
// The files are sparse: their length is real, their sound data costs no disk.
TEST_F(EnglishLocale, SoundFileInformationShowsFiguresPast2GB) {
    // Builds the 16-byte format body field by field: tag, channels, rate, bytes a second, block
    // align, bits.
    const auto format = [](int tag, uint16_t channels, uint32_t rate, uint32_t avg, uint16_t block,
                           uint16_t bits) {
        return Le16(tag) + Le16(channels) + Le32(rate) + Le32(avg) + Le16(block) + Le16(bits);
    };
    // 4,294,967,248 / 4 = 1,073,741,812 samples, and / 176,400 = 24,347 s, which is 6 h 45 min 47
    // s. With 65,535 channels, 655,340 / 65,534 = 10 samples. 4e9 / 4e9 is one second. FileSize is
    // always DataSize + 44.
    const struct {
        const char* what = "";
        QByteArray format;
        uint32_t dataSize = 0;
        const char* report = "";
    } cases[] = {
        {"4 GB of stereo 16-bit sound", format(1, 2, 44100, 176400, 4, 16), 4294967248u,
         "SampleRate:  44100  -  Bits:  16  -  Channels:  2\r\n\r\n"
         "Samples:  1,073,741,812\r\n"
         "Header size:  44  -  DataSize:  4,294,967,248\r\n"
         "FileSize:  4,294,967,292  -  Duration (hh:mm:ss):  06:45:47\r\n\r\n"
         "AvgBytesPerSec:  176,400  -  BlockAlign:  4"},
        {"65,535 channels", format(1, 65535, 8000, 524272000, 65534, 8), 655340,
         "SampleRate:  8000  -  Bits:  8  -  Channels:  65535\r\n\r\n"
         "Samples:  10\r\n"
         "Header size:  44  -  DataSize:  655,340\r\n"
         "FileSize:  655,384  -  Duration (hh:mm:ss):  00:00:00\r\n\r\n"
         "AvgBytesPerSec:  524,272,000  -  BlockAlign:  65534"},
        {"a rate of 4,000,000,000", format(3, 1, 4000000000u, 4000000000u, 1, 8), 4000000000u,
         "SampleRate:  4000000000  -  Bits:  8  -  Channels:  1\r\n\r\n"
         "Samples:  4,000,000,000\r\n"
         "Header size:  44  -  DataSize:  4,000,000,000\r\n"
         "FileSize:  4,000,000,044  -  Duration (hh:mm:ss):  00:00:01\r\n\r\n"
         "AvgBytesPerSec:  4,000,000,000  -  BlockAlign:  1"},
        {"the largest data size at a byte a second", format(1, 1, 1, 1, 1, 8), 4294967295u,
         "SampleRate:  1  -  Bits:  8  -  Channels:  1\r\n\r\n"
         "Samples:  4,294,967,295\r\n"
         "Header size:  44  -  DataSize:  4,294,967,295\r\n"
         "FileSize:  4,294,967,339  -  Duration (hh:mm:ss):  1193046:28:15\r\n\r\n"
         "AvgBytesPerSec:  01  -  BlockAlign:  1"},
        // 1,073,741,823.5 samples: the half goes to the even neighbour.
        {"half a sample past 2^31 bytes", format(1, 2, 44100, 176400, 4, 16), 4294967294u,
         "SampleRate:  44100  -  Bits:  16  -  Channels:  2\r\n\r\n"
         "Samples:  1,073,741,824\r\n"
         "Header size:  44  -  DataSize:  4,294,967,294\r\n"
         "FileSize:  4,294,967,338  -  Duration (hh:mm:ss):  06:45:47\r\n\r\n"
         "AvgBytesPerSec:  176,400  -  BlockAlign:  4"},
    };
    TempDir dir;
    auto& form = test::OpenDialog<FormSNDInfo>();
    for (const auto& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.what) + ".wav");
        ASSERT_TRUE(WriteFile(path, RiffOf(Chunk("fmt ", c.format) + "data" + Le32(c.dataSize))));
        QFile sparse(path);
        // Resizing to 44 + DataSize makes the file length match the header. The qint64 keeps 44 +
        // 4,294,967,295 from wrapping in 32 bits.
        ASSERT_TRUE(sparse.resize(44 + qint64(c.dataSize))) << c.what;
        // The queued answer is the path that the file dialog opened by Command1 returns.
        DialogScript::Answers({path});
        form.Command1->click();
        EXPECT_EQ(form.LabelInput->text(), path);
        EXPECT_EQ(form.InfoText().toStdString(), c.report) << c.what;
        // The label shows the same report with \r\n turned into \n.
        EXPECT_EQ(form.LabelInfo->text(), QString::fromUtf8(c.report).replace("\r\n", "\n"))
            << c.what;
        // Each sparse file is removed before the next case writes its own.
        QFile::remove(path);
    }
    form.Unload();
}

// Figures get at least two digits, with the sign before the padding (-05). Germany groups with
// dots, and the C locale groups with commas.
TEST(GroupedNumber, UsesTheLocalesSeparatorAndTwoDigits) {
    const struct {
        QLocale locale;
        qint64 value;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, "00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 5, "05"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234567, "1,234,567"},
        {QLocale(QLocale::English, QLocale::UnitedStates), -5, "-05"},
        {QLocale(QLocale::German, QLocale::Germany), 176400, "176.400"},
        {QLocale::c(), 44100, "44,100"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(GroupedNumber(c.value), QString::fromUtf8(c.text)) << c.text;
    }
    // This test is not under the EnglishLocale fixture, so it restores the system locale itself.
    QLocale::setDefault(QLocale::system());
}

// Csound writes float WAV files with "fact" and "PEAK" chunks before the data.
TEST_F(EnglishLocale, MatchesCsoundsOwnSndinfoOnAFloatFile) {
    TempDir dir;
    // The csd renders one second of a stereo 440 Hz sine to float.wav; -W asks for WAV and -f for
    // float samples.
    WriteFile(dir.file("f.csd"),
              "<CsoundSynthesizer>\n<CsOptions>\n-o float.wav -W -f\n</CsOptions>\n"
              "<CsInstruments>\nsr = 44100\nksmps = 10\nnchnls = 2\n0dbfs = 1\n"
              "instr 1\na1 oscili 0.3, 440\nouts a1, a1\nendin\n</CsInstruments>\n"
              "<CsScore>\ni1 0 1\ne\n</CsScore>\n</CsoundSynthesizer>\n");
    ChildProcess csound;
    csound.setWorkingDirectory(dir.path());
    // Standard input comes from the null device, so the child never waits on the terminal.
    csound.setStandardInputFile(QProcess::nullDevice());
    csound.start("csound", {"f.csd"});
    ASSERT_TRUE(csound.waitForFinished(test::kWaitMs));
    ASSERT_EQ(csound.exitCode(), 0);
    const QByteArray bytes = ReadFile(dir.file("float.wav"));
    ASSERT_TRUE(bytes.contains("fact"));
    ASSERT_TRUE(bytes.contains("PEAK"));

    ChildProcess sndinfo;
    // Merged channels let sndinfo's report be read from one stream, whichever channel it writes
    // to.
    sndinfo.setProcessChannelMode(QProcess::MergedChannels);
    sndinfo.setStandardInputFile(QProcess::nullDevice());
    sndinfo.start("csound", {"-+msg_color=0", "-U", "sndinfo", dir.file("float.wav")});
    ASSERT_TRUE(sndinfo.waitForFinished(test::kWaitMs));
    const QString said = QString::fromUtf8(sndinfo.readAll());
    // The captures are 1 the rate, 2 the bits, 3 the seconds and 4 the sample frames.
    const auto match = QRegularExpression(
                           "srate (\\d+), stereo, (\\d+) bit WAV, ([0-9.]+) seconds\\s*"
                           "\\((\\d+) sample frames\\)")
                           .match(said);
    ASSERT_TRUE(match.hasMatch()) << said.toStdString();

    const WaveHeaderInfo info = ReadWaveHeader(dir.file("float.wav"));
    EXPECT_EQ(info.SampleRate, match.captured(1).toInt());
    EXPECT_EQ(info.BitsPerSample, match.captured(2).toInt());
    EXPECT_EQ(info.Channels, 2);
    // Tag 3 is the IEEE float format.
    EXPECT_EQ(info.FormatTag, 3);
    // The fact and PEAK chunks before the data are counted in HeaderSize: the offset of "data"
    // plus its 8-byte header.
    EXPECT_EQ(info.HeaderSize, bytes.indexOf("data") + 8);
    const QString report = WaveInfoReport(info, bytes.size());
    EXPECT_TRUE(report.contains("Samples:  " + GroupedNumber(match.captured(4).toLongLong())))
        << report.toStdString();
    // The render is one second long, so the duration is "00:00:0" followed by the whole seconds
    // sndinfo reports.
    EXPECT_TRUE(report.contains("Duration (hh:mm:ss):  00:00:0" +
                                QString::number(int(match.captured(3).toDouble()))))
        << report.toStdString();
}
