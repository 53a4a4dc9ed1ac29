// The wave device: WAV reading, conversion for the output, playing on the silent clock and
// through a real sound output.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "SoundServer.h"
#include "TestSupport.h"
#include "WaveFixtures.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/WavReader.h"
#include "platform/sound/WaveDevice.h"
#include "platform/sound/WaveStream.h"

using namespace zs;
using test::Chunk;
using test::FmtBody;
using test::HalfScaleWav;
using test::Le16;
using test::Le32;
using test::Riff;
using test::WaitUntil;

namespace {
// The test program's own sound server, up before anything looks for a sound output.
[[maybe_unused]] ::testing::Environment* const kSoundServer =
    ::testing::AddGlobalTestEnvironment(new test::SoundServerEnvironment);

struct Recorder {
    std::vector<int> done;
    std::vector<int> statusPositions;
    std::vector<int> statusModes;
    explicit Recorder(WaveDevice& d) {
        QObject::connect(&d, &WaveDevice::Done, &d, [this](int code) { done.push_back(code); });
        QObject::connect(&d, &WaveDevice::StatusUpdate, &d, [this, &d] {
            statusPositions.push_back(d.Position());
            statusModes.push_back(d.Mode());
        });
    }
};

class WaveDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { WaveDevice::ForceSilentOutput(true); }

    // The csound tone, rendered once for the whole suite.
    static QString Tone() {
        static test::TempDir* dir = new test::TempDir();
        static const QString path = test::RenderCsoundWav(dir->path());
        return path;
    }

    bool OpenTone(WaveDevice& d) {
        d.FileName = Tone();
        return !d.FileName.isEmpty() && d.Command("Open");
    }
};

QByteArray Pcm16(std::initializer_list<int> samples) {
    QByteArray b;
    for (int s : samples) b += Le16(s);
    return b;
}

QByteArray F64(std::initializer_list<double> samples) {
    QByteArray b;
    for (double s : samples) {
        QByteArray one(8, 0);
        qToLittleEndian<double>(s, one.data());
        b += one;
    }
    return b;
}
}  // namespace

TEST_F(WaveDeviceTest, CsoundToneOpensAtOnceAndPlaysToItsEndOnce) {
    WaveDevice d;
    ASSERT_FALSE(Tone().isEmpty()) << "csound did not render the tone";
    EXPECT_EQ(d.Mode(), WaveDevice::kModeNotOpen);
    ASSERT_TRUE(OpenTone(d));
    EXPECT_EQ(d.Length(), 1000);
    EXPECT_EQ(d.Mode(), WaveDevice::kModeStopped);
    EXPECT_EQ(d.Position(), 0);

    Recorder r(d);
    ASSERT_TRUE(d.Command("Play"));
    EXPECT_EQ(d.Mode(), WaveDevice::kModePlaying);
    EXPECT_TRUE(d.SilentClock());
    ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); }));
    test::Pump(200);

    EXPECT_EQ(r.done, std::vector<int>{WaveDevice::kNotifySuccessful});
    EXPECT_EQ(d.Mode(), WaveDevice::kModeStopped);
    ASSERT_GE(r.statusPositions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(r.statusPositions.begin(), r.statusPositions.end()));
    // The last status is the end of the file, still while playing.
    EXPECT_EQ(r.statusPositions.back(), 1000);
    EXPECT_EQ(r.statusModes.back(), WaveDevice::kModePlaying);
}

TEST_F(WaveDeviceTest, StopKeepsThePositionPrevRewindsFromServesTheNextCommandOnly) {
    WaveDevice d;
    ASSERT_TRUE(OpenTone(d));
    Recorder r(d);
    ASSERT_TRUE(d.Command("play"));
    ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 200; }));
    ASSERT_TRUE(d.Command("Stop"));
    const int stoppedAt = d.Position();
    EXPECT_GE(stoppedAt, 200);
    EXPECT_LT(stoppedAt, 1000);
    test::Pump(150);
    EXPECT_EQ(d.Position(), stoppedAt);
    EXPECT_EQ(d.Mode(), WaveDevice::kModeStopped);

    ASSERT_TRUE(d.Command("Prev"));
    EXPECT_EQ(d.Position(), 0);

    // From given before a Stop is spent by that Stop.
    d.SetFrom(700);
    d.Command("Stop");
    d.Command("Play");
    EXPECT_LT(d.Position(), 700);
    d.Command("Stop");

    // From given before a Play starts the play there.
    d.SetFrom(700);
    d.Command("Play");
    EXPECT_GE(d.Position(), 700);
    // Prev while playing goes back to the start and plays on.
    d.Command("Prev");
    EXPECT_LT(d.Position(), 700);
    EXPECT_EQ(d.Mode(), WaveDevice::kModePlaying);
    d.Command("Stop");
    EXPECT_TRUE(r.done.empty());  // never on Stop or Prev
}

TEST_F(WaveDeviceTest, SeekWhilePlayingGoesOnFromThereAndCompletes) {
    WaveDevice d;
    ASSERT_TRUE(OpenTone(d));
    Recorder r(d);
    d.Command("Play");
    ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 100; }));
    d.Command("Stop");
    d.SetFrom(800);
    d.Command("Play");
    EXPECT_GE(d.Position(), 800);
    EXPECT_EQ(d.Mode(), WaveDevice::kModePlaying);
    ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); }));
    test::Pump(100);
    EXPECT_EQ(r.done, std::vector<int>{WaveDevice::kNotifySuccessful});

    // A play from the very end completes at once.
    d.SetFrom(5000);
    d.Command("Play");
    ASSERT_TRUE(WaitUntil([&] { return r.done.size() == 2; }));
    EXPECT_EQ(r.done.back(), WaveDevice::kNotifySuccessful);
}

TEST_F(WaveDeviceTest, CloseOrReopenInterruptsAPlay) {
    WaveDevice d;
    ASSERT_TRUE(OpenTone(d));
    Recorder r(d);
    d.Command("Play");
    ASSERT_TRUE(d.Command("Close"));
    EXPECT_EQ(d.Mode(), WaveDevice::kModeNotOpen);
    EXPECT_EQ(d.Length(), 0);
    EXPECT_EQ(r.done, std::vector<int>{WaveDevice::kNotifyAborted});
    EXPECT_FALSE(d.Command("Play"));
    EXPECT_FALSE(d.Command("Close"));

    ASSERT_TRUE(d.Command("Open"));
    d.Command("Play");
    ASSERT_TRUE(d.Command("Open"));
    EXPECT_EQ(d.Mode(), WaveDevice::kModeStopped);
    EXPECT_EQ(r.done, (std::vector<int>{4, 4}));
    EXPECT_FALSE(d.Command("Rewind"));
}

TEST_F(WaveDeviceTest, TransportButtonsFollowTheModeAndRaiseTheirEvents) {
    WaveDevice d;
    QStringList events;
    QObject::connect(&d, &WaveDevice::PlayButton,
                     [&] { events << QString("play %1").arg(d.Mode()); });
    QObject::connect(&d, &WaveDevice::StopButton,
                     [&] { events << QString("stop %1").arg(d.Mode()); });
    QObject::connect(&d, &WaveDevice::PrevButton,
                     [&] { events << QString("prev %1").arg(d.Position()); });
    using B = WaveDevice::Button;
    d.PressButton(B::Play);  // nothing open: disabled
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(OpenTone(d));
    EXPECT_TRUE(d.ButtonEnabled(B::Play));
    EXPECT_FALSE(d.ButtonEnabled(B::Stop));
    d.PressButton(B::Play);
    EXPECT_FALSE(d.ButtonEnabled(B::Play));
    EXPECT_TRUE(d.ButtonEnabled(B::Stop));
    ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 100; }));
    d.PressButton(B::Stop);
    d.PressButton(B::Stop);  // disabled once stopped
    d.PressButton(B::Prev);
    EXPECT_EQ(events, (QStringList{"play 526", "stop 525", "prev 0"}));
}

TEST_F(WaveDeviceTest, FormatsAndChunkLayouts) {
    test::TempDir dir;
    const QByteArray s16 = Pcm16({0x4000, -0x4000, 0x7FFF, -0x8000});  // 2 stereo frames
    const QByteArray list = Chunk("LIST", "INFOodd");                  // odd size, padded
    struct Case {
        const char* name;
        QByteArray bytes;
        bool valid;
        int64_t frames;
        int64_t lengthMs;
    };
    const Case cases[] = {
        {"plain16", Riff({Chunk("fmt ", FmtBody(1, 2, 8000, 16)), Chunk("data", s16)}), true, 2, 0},
        {"dataFirst", Riff({Chunk("data", s16), list, Chunk("fmt ", FmtBody(1, 2, 8000, 16))}),
         true, 2, 0},
        {"oddChunkBefore",
         Riff({list, Chunk("fmt ", FmtBody(1, 2, 8000, 16)), list, Chunk("data", s16)}), true, 2,
         0},
        {"eightBitSecond",
         Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 8)), Chunk("data", QByteArray(8000, '\x80'))}),
         true, 8000, 1000},
        {"twentyFour",
         Riff({Chunk("fmt ", FmtBody(1, 2, 4, 24)), Chunk("data", QByteArray(36, 0))}), true, 6,
         1500},
        {"int32", Riff({Chunk("fmt ", FmtBody(1, 1, 2, 32)), Chunk("data", QByteArray(12, 0))}),
         true, 3, 1500},
        {"float32", Riff({Chunk("fmt ", FmtBody(3, 1, 2, 32)), Chunk("data", QByteArray(12, 0))}),
         true, 3, 1500},
        {"extensible24",
         Riff({Chunk("fmt ", test::ExtensibleFmtBody(1, 2, 4, 24)),
               Chunk("data", QByteArray(24, 0))}),
         true, 4, 1000},
        {"partialFrameDropped",
         Riff({Chunk("fmt ", FmtBody(1, 2, 8000, 16)), Chunk("data", s16 + "\x01\x02\x03")}), true,
         2, 0},
        {"dataRunsPastTheEnd",
         Riff({Chunk("fmt ", FmtBody(1, 1, 1000, 16)), Chunk("data", QByteArray(1000, 0), 4000)}),
         true, 500, 500},
        {"streamingSize",
         Riff({Chunk("fmt ", FmtBody(1, 1, 1000, 16)),
               Chunk("data", QByteArray(2000, 0), 0xFFFFFFFFu)}),
         true, 1000, 1000},
        {"huge chunk before data",
         Riff({Chunk("fmt ", FmtBody(1, 1, 1000, 16)), Chunk("junk", "", 0xFFFFFFF0u),
               Chunk("data", QByteArray(2000, 0))}),
         false, 0, 0},
        {"noData", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 16))}), false, 0, 0},
        {"noFmt", Riff({Chunk("data", s16)}), false, 0, 0},
        {"shortFmt", Riff({Chunk("fmt ", QByteArray(10, 1)), Chunk("data", s16)}), false, 0, 0},
        {"twelveBits", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 12)), Chunk("data", s16)}), false, 0,
         0},
        // A render stopped before its header was finished: the samples run to the end.
        {"dataSizeZero",
         Riff({Chunk("fmt ", FmtBody(1, 1, 1000, 16)), Chunk("data", QByteArray(3000, 0), 0)}),
         true, 1500, 1500},
        {"float64", Riff({Chunk("fmt ", FmtBody(3, 1, 4, 64)), Chunk("data", QByteArray(48, 0))}),
         true, 6, 1500},
        {"noChannels", Riff({Chunk("fmt ", FmtBody(1, 0, 8000, 16)), Chunk("data", s16)}), false, 0,
         0},
        {"zeroRate", Riff({Chunk("fmt ", FmtBody(1, 1, 0, 16)), Chunk("data", s16)}), false, 0, 0},
        {"text", "This is not a wave file at all.", false, 0, 0},
        {"empty", "", false, 0, 0},
        {"riffOnly", "RIFF", false, 0, 0},
        {"otherRiff", QByteArray("RIFF\x04\0\0\0AVI ", 12), false, 0, 0},
    };
    WaveDevice d;
    for (const Case& c : cases) {
        const QString path = dir.file(c.name);
        ASSERT_TRUE(test::WriteFile(path, c.bytes));
        const WavInfo info = ReadWavInfo(path);
        EXPECT_EQ(info.valid, c.valid) << c.name;
        EXPECT_EQ(info.fault == WavFault::None, c.valid) << c.name;
        EXPECT_EQ(info.frames, c.frames) << c.name;
        EXPECT_EQ(info.LengthMs(), c.lengthMs) << c.name;
        d.FileName = path;
        EXPECT_EQ(d.Command("Open"), c.valid) << c.name;
        EXPECT_EQ(d.Length(), c.lengthMs) << c.name;
        EXPECT_EQ(d.Mode(), c.valid ? WaveDevice::kModeStopped : WaveDevice::kModeNotOpen)
            << c.name;
        if (!c.valid) {
            EXPECT_FALSE(d.Command("Play")) << c.name;
        }
    }
}

TEST_F(WaveDeviceTest, DecodingOfEachSampleFormat) {
    struct Case {
        int tag;
        int bits;
        QByteArray bytes;
        std::vector<float> expected;
    };
    float half = 0.5f;
    QByteArray f32(reinterpret_cast<const char*>(&half), 4);
    const float nan = std::nanf("");
    QByteArray f32bad = QByteArray(reinterpret_cast<const char*>(&nan), 4) + Le32(0x40000000);
    const Case cases[] = {
        {1, 8, QByteArray("\x00\x80\xff", 3), {-1.0f, 0.0f, 127 / 128.0f}},
        {1, 16, Pcm16({-0x8000, 0, 0x4000}), {-1.0f, 0.0f, 0.5f}},
        {1,
         24,
         QByteArray("\x00\x00\x80\x00\x00\x40\xff\xff\xff", 9),
         {-1.0f, 0.5f, -1 / 8388608.0f}},
        {1, 32, Le32(0x80000000u) + Le32(0x40000000u), {-1.0f, 0.5f}},
        {3, 32, f32 + f32bad, {0.5f, 0.0f, 1.0f}},  // NaN is silence, 2.0 is clipped
        {3, 64, F64({0.25, -2.0, std::nan(""), -0.5}), {0.25f, -1.0f, 0.0f, -0.5f}},
    };
    for (const Case& c : cases) {
        WavInfo info;
        info.valid = true;
        info.formatTag = c.tag;
        info.bitsPerSample = c.bits;
        info.channels = 1;
        std::vector<float> out(c.expected.size(), 9.0f);
        DecodeWavFrames(info, c.bytes.constData(), static_cast<int64_t>(out.size()), out.data());
        EXPECT_EQ(out, c.expected) << c.bits;
    }
}

TEST_F(WaveDeviceTest, AFileThatCannotBePlayedSaysWhy) {
    test::TempDir dir;
    const QByteArray s16 = Pcm16({1, 2});
    const std::pair<QByteArray, WavFault> cases[] = {
        {"This is not a wave file at all.", WavFault::NotWave},
        {Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 16))}), WavFault::Incomplete},
        {Riff({Chunk("data", s16)}), WavFault::Incomplete},
        {Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 12)), Chunk("data", s16)}),
         WavFault::UnsupportedFormat},
        {Riff({Chunk("fmt ", FmtBody(6, 1, 8000, 8)), Chunk("data", s16)}),  // A-law
         WavFault::UnsupportedFormat},
        {Riff({Chunk("fmt ", FmtBody(1, 0, 8000, 16)), Chunk("data", s16)}),
         WavFault::UnsupportedLayout},
    };
    for (const auto& [bytes, fault] : cases) {
        ASSERT_TRUE(test::WriteFile(dir.file("x.wav"), bytes));
        EXPECT_EQ(ReadWavInfo(dir.file("x.wav")).fault, fault) << bytes.left(40).toStdString();
    }
    EXPECT_EQ(ReadWavInfo(dir.file("missing.wav")).fault, WavFault::Unreadable);
    QDir().mkpath(dir.file("folder.wav"));
    EXPECT_EQ(ReadWavInfo(dir.file("folder.wav")).fault, WavFault::Unreadable);
}

TEST_F(WaveDeviceTest, EveryTruncationOfAFileIsHandled) {
    test::TempDir dir;
    const QByteArray whole = Riff({Chunk("LIST", "INFOodd"), Chunk("fmt ", FmtBody(1, 2, 100, 16)),
                                   Chunk("data", QByteArray(400, '\x11'))});
    WaveDevice d;
    for (int size = 0; size <= whole.size(); ++size) {
        const QString path = dir.file(QString("cut%1.wav").arg(size));
        ASSERT_TRUE(test::WriteFile(path, whole.left(size)));
        const WavInfo info = ReadWavInfo(path);
        EXPECT_LE(info.frames, 100);
        if (info.valid) {
            EXPECT_LE(info.dataOffset + info.frames * info.frameBytes, size);
        }
        d.FileName = path;
        d.Command("Open");
    }
    // A truncated file that still opens plays to its end.
    d.FileName = dir.file(QString("cut%1.wav").arg(whole.size() - 200));
    ASSERT_TRUE(d.Command("Open"));
    EXPECT_EQ(d.Length(), 500);
    Recorder r(d);
    d.Command("Play");
    ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); }));
    EXPECT_EQ(r.done, std::vector<int>{1});
}

TEST_F(WaveDeviceTest, StreamConvertsChannelsAndRate) {
    test::TempDir dir;
    // Stereo 16-bit at 8 kHz: left 0.5, right -0.5, then left 0, right 0.25.
    const QString stereo = dir.file("stereo.wav");
    test::WriteFile(stereo, Riff({Chunk("fmt ", FmtBody(1, 2, 8000, 16)),
                                  Chunk("data", Pcm16({0x4000, -0x4000, 0, 0x2000}))}));
    const WavInfo info = ReadWavInfo(stereo);
    ASSERT_TRUE(info.valid);

    // Reads the stream out a few frames at a time.
    auto readAll = [&](const QString& path, int rate, int channels, int64_t start) {
        WaveStream stream(path, ReadWavInfo(path), rate, channels, start);
        std::vector<float> all;
        float part[3 * 2];
        while (!stream.Exhausted()) {
            const int64_t got = stream.Read(part, 3);
            if (got == 0) break;
            all.insert(all.end(), part, part + got * channels);
        }
        EXPECT_TRUE(stream.Exhausted());
        return all;
    };
    EXPECT_EQ(readAll(stereo, 8000, 2, 0), (std::vector<float>{0.5f, -0.5f, 0.0f, 0.25f}));
    EXPECT_EQ(readAll(stereo, 8000, 2, 1), (std::vector<float>{0.0f, 0.25f}));
    // Mixed down.
    EXPECT_EQ(readAll(stereo, 8000, 1, 0), (std::vector<float>{0.0f, 0.125f}));
    // Twice the frames, the new ones between their neighbours.
    EXPECT_EQ(readAll(stereo, 16000, 2, 0),
              (std::vector<float>{0.5f, -0.5f, 0.25f, -0.125f, 0.0f, 0.25f, 0.0f, 0.25f}));

    // Mono 8-bit spread to both channels.
    const QString mono = dir.file("mono.wav");
    test::WriteFile(mono, Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 8)), Chunk("data", "\xc0")}));
    EXPECT_EQ(readAll(mono, 8000, 2, 0), (std::vector<float>{0.5f, 0.5f}));

    // The file shrinks while it plays: the stream ends where the bytes end.
    WaveStream shrinking(stereo, info, 8000, 2, 0);
    test::WriteFile(stereo, "RIFF");
    float out[8];
    EXPECT_EQ(shrinking.Read(out, 4), 0);
    EXPECT_TRUE(shrinking.Exhausted());
}

TEST(OutputSampleRateTest, RatesTheOutputCannotTakeWellBecomeItsPreferredRate) {
    const std::pair<int, int> cases[] = {
        {1, 48000},     {9, 48000},       {49, 48000},     {50, 48000},
        {999, 48000},   {1000, 1000},     {8000, 8000},    {44100, 44100},
        {96000, 96000}, {384000, 384000}, {384001, 48000}, {0, 48000},
    };
    for (const auto& [file, output] : cases)
        EXPECT_EQ(OutputSampleRate(file, 48000, 384000), output) << file;
}

namespace {
constexpr int SoundServerRate() {
    return test::SoundServer::kRecordRate;
}

// Plays through the test program's own sound server, whose sink is recorded.
class WaveDeviceSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::SoundServer::Get().Running() &&
            !qEnvironmentVariableIsSet(test::SoundServer::kParentsServer))
            GTEST_SKIP() << test::SoundServer::Get().Why().toStdString();
        WaveDevice::ForceSilentOutput(false);
    }
    void TearDown() override { WaveDevice::ForceSilentOutput(true); }
};

// A file of kSteps parts of kStepMs, 44.1 kHz mono 16-bit, each part at a level of its own, so
// that a recording of the sink says which part of the file each of its frames is.
constexpr int kSteps = 40;
constexpr int kStepMs = 100;
constexpr int kStepFrames = SoundServerRate() * kStepMs / 1000;

int StepLevel(int step) {
    return 2000 + 700 * step;
}

QByteArray StepsWav() {
    QByteArray data;
    for (int step = 0; step < kSteps; ++step) data += Le16(StepLevel(step)).repeated(kStepFrames);
    return Riff({Chunk("fmt ", FmtBody(1, 1, SoundServerRate(), 16)), Chunk("data", data)});
}

// A recording of a StepsWav file: the runs of frames of one part or of silence, in the order
// heard, from the first sound to the last.
struct StepsHeard {
    static constexpr int kSilence = -1;
    static constexpr int kOther = -2;  // a level of no part
    struct Run {
        int step;
        int64_t frames;
    };
    std::vector<Run> runs;

    explicit StepsHeard(const std::vector<int16_t>& samples) {
        for (int16_t s : samples) {
            int step = (s - StepLevel(0) + 350) / 700;
            if (std::abs(s) <= test::SinkRecording::kSilence) {
                step = kSilence;
            } else if (step < 0 || step >= kSteps || std::abs(s - StepLevel(step)) > 20) {
                step = kOther;
            }
            if (!runs.empty() && runs.back().step == step) {
                ++runs.back().frames;
            } else {
                runs.push_back({step, 1});
            }
        }
        if (!runs.empty() && runs.back().step == kSilence) runs.pop_back();
        if (!runs.empty() && runs.front().step == kSilence) runs.erase(runs.begin());
    }

    // Every part heard once, in order, its length within toleranceMs, with nothing between.
    bool Whole(double toleranceMs) const {
        if (runs.size() != kSteps) return false;
        for (int step = 0; step < kSteps; ++step) {
            if (runs[step].step != step || std::abs(Ms(runs[step].frames) - kStepMs) > toleranceMs)
                return false;
        }
        return true;
    }

    // The milliseconds of sound heard before the first frame of part step (all when none).
    double SoundMsBefore(int step) const {
        int64_t frames = 0;
        for (const Run& run : runs) {
            if (run.step == step) break;
            if (run.step != kSilence) frames += run.frames;
        }
        return Ms(frames);
    }

    std::string Describe() const {
        QStringList parts;
        for (const Run& run : runs) {
            const QString what = run.step == kSilence ? QString("silence")
                                 : run.step == kOther ? QString("other")
                                                      : QString("part %1").arg(run.step);
            parts << QString("%1 %2 ms").arg(what).arg(Ms(run.frames), 0, 'f', 1);
        }
        return parts.join(", ").toStdString();
    }

    static double Ms(int64_t frames) { return frames * 1000.0 / SoundServerRate(); }
};

// Keeps the calling thread busy, as a long edit keeps the window's.
void KeepBusy(int ms) {
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < ms) {
    }
}

}  // namespace

// Every file is heard to its last frame, and its end (the last status, Done) comes once that
// frame has been heard, not before and not long after.
TEST_F(WaveDeviceSoundTest, EveryFileIsHeardToItsLastFrame) {
    struct Case {
        const char* name;
        int tag, channels, rate, bits;
        int64_t frames;
    };
    const Case cases[] = {
        {"16-bit stereo", 1, 2, 44100, 16, 22050},
        {"8-bit mono", 1, 1, 8000, 8, 2400},
        {"24-bit, 6 channels", 1, 6, 96000, 24, 28800},
        {"float, shorter than the output's buffer", 3, 1, 48000, 32, 2400},
        {"32-bit, 22,050 Hz", 1, 2, 22050, 32, 8820},
        {"9 Hz", 1, 1, 9, 16, 3},
        {"49 Hz", 1, 1, 49, 16, 15},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const QString path = dir.file(QString(c.name) + ".wav");
        ASSERT_TRUE(
            test::WriteFile(path, HalfScaleWav(c.tag, c.channels, c.rate, c.bits, c.frames)));
        WaveDevice d;
        d.FileName = path;
        ASSERT_TRUE(d.Command("Open")) << c.name;
        Recorder r(d);
        test::SinkRecording heard;
        ASSERT_TRUE(heard.Started());
        int64_t doneAt = -1;  // in the recording
        QObject::connect(&d, &WaveDevice::Done, &d, [&] { doneAt = heard.SamplesSoFar(); });
        ASSERT_TRUE(d.Command("Play"));
        ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); })) << c.name;
        EXPECT_FALSE(d.SilentClock()) << c.name;
        EXPECT_EQ(r.done, std::vector<int>{WaveDevice::kNotifySuccessful}) << c.name;
        EXPECT_EQ(r.statusPositions.back(), d.Length()) << c.name;
        const std::vector<int16_t> samples = heard.Samples();
        const auto last = std::find_if(samples.rbegin(), samples.rend(), [](int16_t s) {
            return std::abs(s) > test::SinkRecording::kSilence;
        });
        ASSERT_NE(last, samples.rend()) << c.name << ": nothing heard";
        const int64_t lastHeard = samples.rend() - last;  // the sample after the last frame
        EXPECT_NEAR(heard.SoundMs(), d.Length(), 30) << c.name;
        // Done comes when the last frame has been heard (the sink writes a few milliseconds
        // ahead of what it plays), and soon after.
        const double lateMs = StepsHeard::Ms(doneAt - lastHeard);
        EXPECT_GE(lateMs, -10) << c.name << ": Done before the last frame was heard";
        EXPECT_LE(lateMs, 100) << c.name << ": Done long after the last frame was heard";
    }
}

// Files of lengths on either side of what the output buffers, each recorded from the sink: every
// part of each is heard whole, its first and last milliseconds included, while the position and
// the status still end at the file's length.
TEST_F(WaveDeviceSoundTest, EachPartOfAFileIsHeardWholeAtAnyLength) {
    const int lengthsMs[] = {150, 300, 330, 500, 600, 1000, 2000};
    test::TempDir dir;
    for (int lengthMs : lengthsMs) {
        const QString path = dir.file(QString("%1 ms.wav").arg(lengthMs));
        ASSERT_TRUE(
            test::WriteFile(path, test::ThirdsWav(int64_t{test::kThirdsRate} * lengthMs / 1000)));
        WaveDevice d;
        d.FileName = path;
        ASSERT_TRUE(d.Command("Open")) << lengthMs;
        ASSERT_EQ(d.Length(), lengthMs);
        Recorder r(d);
        int highest = 0;
        QObject::connect(&d, &WaveDevice::StatusUpdate, &d,
                         [&] { highest = std::max(highest, d.Position()); });
        test::SinkRecording recording;
        ASSERT_TRUE(recording.Started());
        ASSERT_TRUE(d.Command("Play"));
        ASSERT_FALSE(d.SilentClock()) << lengthMs;
        ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); })) << lengthMs;
        test::Pump(100);
        EXPECT_EQ(r.done, std::vector<int>{WaveDevice::kNotifySuccessful}) << lengthMs;
        EXPECT_EQ(r.statusPositions.back(), lengthMs);
        EXPECT_EQ(highest, lengthMs);
        EXPECT_EQ(d.Position(), lengthMs);
        const test::ThirdsHeard heard(recording.Samples());
        const std::string parts = std::to_string(lengthMs) + " ms: " + heard.Describe();
        const double third = lengthMs / 3.0;
        EXPECT_FALSE(heard.BrokenUp()) << parts;
        for (double heardMs : heard.thirds) EXPECT_NEAR(heardMs, third, 1) << parts;
        EXPECT_NEAR(heard.endMs, test::kThirdsEndMs, 1) << parts;
    }
}

TEST_F(WaveDeviceSoundTest, LosingTheSoundServerCarriesOnFromThePositionLastPlayed) {
    test::TempDir dir;
    const QString path = dir.file("ten minutes.wav");
    ASSERT_TRUE(test::WriteFile(path, HalfScaleWav(1, 1, 1000, 8, 600000)));
    WaveDevice d;
    d.FileName = path;
    ASSERT_TRUE(d.Command("Open"));
    d.SetFrom(300000);
    ASSERT_TRUE(d.Command("Play"));
    ASSERT_FALSE(d.SilentClock());
    ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 300300; }));

    const int played = d.Position();
    test::SoundServer::Get().Kill();
    const bool switched = WaitUntil([&] { return d.SilentClock(); }, 20000);
    const int carriedOn = d.Position();
    test::Pump(200);
    const int later = d.Position();
    d.Command("Stop");
    // The server comes back for the tests after this one; the program's sound output finds it
    // again on its own.
    ASSERT_TRUE(test::SoundServer::Get().Restart()) << test::SoundServer::Get().Why().toStdString();

    ASSERT_TRUE(switched);
    EXPECT_GE(carriedOn, played);
    EXPECT_LT(carriedOn, played + 5000);
    EXPECT_GT(later, carriedOn);  // the silent clock plays on
}

// Plays that follow each other at once, each ended in one of the ways a play ends at a varying
// moment of its life: the output of every ended play is let go while the sound server may
// still be answering it.
TEST_F(WaveDeviceSoundTest, HundredsOfPlaysEndedEveryWayFollowEachOther) {
    test::TempDir dir;
    // Two formats, so that an Open of the other file changes the output's format.
    const QString files[] = {dir.file("stereo.wav"), dir.file("mono.wav")};
    ASSERT_TRUE(test::WriteFile(files[0], HalfScaleWav(1, 2, 44100, 16, 1764)));  // 40 ms
    ASSERT_TRUE(test::WriteFile(files[1], HalfScaleWav(1, 1, 8000, 8, 240)));     // 30 ms
    enum class End { Natural, Stop, Prev, Close, OpenOther, Destroy };
    const End ends[] = {End::Natural, End::Stop,      End::Prev,    End::Close,
                        End::Stop,    End::OpenOther, End::Destroy, End::Prev,
                        End::Stop,    End::Close,     End::Destroy, End::OpenOther};
    std::unique_ptr<WaveDevice> device;
    std::vector<int> done;
    int file = 0;
    auto openAnew = [&] {
        device = std::make_unique<WaveDevice>();
        QObject::connect(device.get(), &WaveDevice::Done, device.get(),
                         [&](int code) { done.push_back(code); });
        device->FileName = files[file];
        return device->Command("Open");
    };
    ASSERT_TRUE(openAnew());
    for (int i = 0; i < 264; ++i) {
        const End end = ends[i % std::size(ends)];
        WaveDevice& d = *device;
        done.clear();
        d.SetFrom(0);
        ASSERT_TRUE(d.Command("Play")) << i;
        ASSERT_FALSE(d.SilentClock()) << i;
        // At once, or once part of the play has been handed to the output.
        test::Pump(i / std::size(ends) % 4 * 5);
        std::vector<int> expected;
        switch (end) {
            case End::Natural:
                ASSERT_TRUE(WaitUntil([&] { return !done.empty(); })) << i;
                expected = {WaveDevice::kNotifySuccessful};
                break;
            case End::Stop:
                ASSERT_TRUE(d.Command("Stop")) << i;
                break;
            case End::Prev:  // plays on from the start
                ASSERT_TRUE(d.Command("Prev")) << i;
                EXPECT_EQ(d.Mode(), WaveDevice::kModePlaying) << i;
                ASSERT_TRUE(d.Command("Stop")) << i;
                break;
            case End::Close:
                ASSERT_TRUE(d.Command("Close")) << i;
                ASSERT_TRUE(d.Command("Open")) << i;
                expected = {WaveDevice::kNotifyAborted};
                break;
            case End::OpenOther:
                file = 1 - file;
                d.FileName = files[file];
                ASSERT_TRUE(d.Command("Open")) << i;
                expected = {WaveDevice::kNotifyAborted};
                break;
            case End::Destroy:
                EXPECT_EQ(d.Mode(), WaveDevice::kModePlaying) << i;
                ASSERT_TRUE(openAnew()) << i;
                break;
        }
        EXPECT_EQ(done, expected) << i;
        EXPECT_EQ(device->Mode(), WaveDevice::kModeStopped) << i;
    }
}

// Several players play at once while the window's thread is busy for about as long as their
// outputs' buffers last; each player is deleted as soon as its play has ended, its output let go
// on the sound thread while the sound server may still be answering it.
TEST_F(WaveDeviceSoundTest, PlayersDeletedAtTheirEndAfterTheProgramWasBusy) {
    test::TempDir dir;
    const QString path = dir.file("longer than a buffer.wav");
    ASSERT_TRUE(test::WriteFile(path, HalfScaleWav(1, 2, 44100, 16, 13230)));  // 300 ms
    constexpr int kPlayers = 4;
    for (int round = 0; round < 24; ++round) {
        std::unique_ptr<WaveDevice> players[kPlayers];
        std::vector<int> done[kPlayers];
        QElapsedTimer sinceFirstPlay;
        sinceFirstPlay.start();
        for (int p = 0; p < kPlayers; ++p) {
            players[p] = std::make_unique<WaveDevice>();
            WaveDevice& d = *players[p];
            QObject::connect(&d, &WaveDevice::Done, &d,
                             [&done, p](int code) { done[p].push_back(code); });
            d.FileName = path;
            ASSERT_TRUE(d.Command("Open")) << round;
            ASSERT_TRUE(d.Command("Play")) << round;
            ASSERT_FALSE(d.SilentClock()) << round;
        }
        // Until a little later each round, so that the stall ends at varying moments of the plays.
        QThread::msleep(std::max<qint64>(150 + round * 4 - sinceFirstPlay.elapsed(), 0));
        auto allEnded = [&] {
            int ended = 0;
            for (int p = 0; p < kPlayers; ++p) {
                if (done[p].empty()) continue;
                players[p].reset();
                ++ended;
            }
            return ended == kPlayers;
        };
        ASSERT_TRUE(WaitUntil(allEnded)) << round;
        for (const std::vector<int>& codes : done) {
            EXPECT_EQ(codes, std::vector<int>{WaveDevice::kNotifySuccessful}) << round;
        }
    }
}

// The window's thread is kept busy in the middle of a play, past what the output's buffer holds
// and for seconds, as opening or replacing through a large document keeps it: every part of the
// file is heard whole and in order, with no silence inside it.
TEST_F(WaveDeviceSoundTest, AFileIsHeardWholeWhileTheWindowIsBusy) {
    test::TempDir dir;
    const QString path = dir.file("four seconds.wav");
    ASSERT_TRUE(test::WriteFile(path, StepsWav()));
    for (int busyMs : {600, 3000}) {
        WaveDevice d;
        d.FileName = path;
        ASSERT_TRUE(d.Command("Open"));
        ASSERT_EQ(d.Length(), kSteps * kStepMs);
        Recorder r(d);
        test::SinkRecording recording;
        ASSERT_TRUE(recording.Started());
        ASSERT_TRUE(d.Command("Play"));
        ASSERT_FALSE(d.SilentClock());
        ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 1000; }));
        KeepBusy(busyMs);
        ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); })) << busyMs;
        EXPECT_EQ(r.done, std::vector<int>{WaveDevice::kNotifySuccessful}) << busyMs;
        const StepsHeard heard(recording.Samples());
        EXPECT_TRUE(heard.Whole(1)) << busyMs << " ms busy: " << heard.Describe();
    }
}

// Stop, Close and the Open of a file silence a play at once, and Prev starts it again from the
// start at once: of the play before, no more is heard after the command than the sink had mixed
// before it, never what the output still held.
TEST_F(WaveDeviceSoundTest, CommandsThatEndAPlayAreHeardAtOnce) {
    // Less than the output's buffer, which a play ended late would play out.
    constexpr double kLateMs = 100;
    test::TempDir dir;
    const QString path = dir.file("four seconds.wav");
    ASSERT_TRUE(test::WriteFile(path, StepsWav()));
    for (const char* command : {"Stop", "Close", "Open", "Prev"}) {
        WaveDevice d;
        d.FileName = path;
        ASSERT_TRUE(d.Command("Open"));
        ASSERT_TRUE(d.Command("Play"));
        ASSERT_FALSE(d.SilentClock());
        ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 1000; }));
        test::SinkRecording before;
        ASSERT_TRUE(before.Started());
        ASSERT_TRUE(d.Command(command)) << command;
        test::SinkRecording after;
        ASSERT_TRUE(after.Started());
        test::Pump(300);
        const StepsHeard heardAfter(after.Samples());
        const StepsHeard heard(before.Samples());
        d.Command("Close");
        EXPECT_LE(heardAfter.SoundMsBefore(0), kLateMs) << command << ": " << heardAfter.Describe();
        if (QLatin1String(command) == QLatin1String("Prev")) {
            // The play from the start is heard from its first frame on.
            const auto start =
                std::find_if(heard.runs.begin(), heard.runs.end(),
                             [](const StepsHeard::Run& run) { return run.step == 0; });
            ASSERT_NE(start, heard.runs.end()) << heard.Describe();
            EXPECT_NEAR(StepsHeard::Ms(start->frames), kStepMs, 1) << heard.Describe();
        }
    }
}

namespace {
// A file that names each of its milliseconds: 44.1 kHz mono 16-bit, the frames of millisecond m
// at level kMsBase + kMsStep * m, so that a recording of the sink says which millisecond of the
// file each of its frames is.
constexpr int kMsBase = 2000;
constexpr int kMsStep = 6;
constexpr int kMsFileMs = 4000;

QByteArray MillisecondsWav() {
    QByteArray data;
    const int64_t frames = int64_t{SoundServerRate()} * kMsFileMs / 1000;
    for (int64_t f = 0; f < frames; ++f)
        data += Le16(kMsBase + kMsStep * static_cast<int>(f * 1000 / SoundServerRate()));
    return Riff({Chunk("fmt ", FmtBody(1, 1, SoundServerRate(), 16)), Chunk("data", data)});
}

// Where a recording of a MillisecondsWav file went silent and sounded again: the millisecond of
// the file heard last before each silence and first after it.
struct Resumption {
    int lastBefore;
    int firstAfter;
};
std::vector<Resumption> Resumptions(const std::vector<int16_t>& samples, int* lastHeard) {
    std::vector<Resumption> found;
    int last = -1;
    bool silent = false;
    for (int16_t s : samples) {
        if (std::abs(s) <= test::SinkRecording::kSilence) {
            silent = last >= 0;
            continue;
        }
        const int ms = (s - kMsBase + kMsStep / 2) / kMsStep;
        if (silent) found.push_back({last, ms});
        silent = false;
        last = ms;
    }
    *lastHeard = last;
    return found;
}

// Resumes a paused sound server after a deadline, in case a command waits on it for ever.
class HungServerWatch {
  public:
    HungServerWatch()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::seconds(20), [this] { return over_; })) {
                  fired_ = true;
                  test::SoundServer::Get().Resume();
              }
          }) {}
    // True when the server had to be resumed for the test to go on.
    bool End() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        ended_.notify_all();
        thread_.join();
        test::SoundServer::Get().Resume();
        return fired_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};
}  // namespace

// A play stopped and played again goes on from where its sound stopped, and the position shown
// at the stop is what had been heard: no part heard twice, none skipped.
TEST_F(WaveDeviceSoundTest, StopThenPlayGoesOnWhereTheSoundStopped) {
    test::TempDir dir;
    const QString path = dir.file("named milliseconds.wav");
    ASSERT_TRUE(test::WriteFile(path, MillisecondsWav()));
    WaveDevice d;
    d.FileName = path;
    ASSERT_TRUE(d.Command("Open"));
    Recorder r(d);
    test::SinkRecording recording;
    ASSERT_TRUE(recording.Started());
    ASSERT_TRUE(d.Command("Play"));
    std::vector<int> shown;
    for (int stopAt : {700, 1650, 2600}) {
        ASSERT_TRUE(WaitUntil([&] { return d.Position() >= stopAt; })) << stopAt;
        ASSERT_TRUE(d.Command("Stop"));
        shown.push_back(d.Position());
        test::Pump(150);
        ASSERT_TRUE(d.Command("Play"));
    }
    ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); }));
    EXPECT_FALSE(d.SilentClock());
    int lastHeard = -1;
    const std::vector<Resumption> resumed = Resumptions(recording.Samples(), &lastHeard);
    ASSERT_EQ(resumed.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i], resumed[i].lastBefore, 30) << "stop " << i;
        // Positive: milliseconds skipped; negative: heard twice.
        EXPECT_NEAR(resumed[i].firstAfter - resumed[i].lastBefore - 1, 0, 30)
            << "stop " << i << ": " << resumed[i].lastBefore << " ms heard last, then "
            << resumed[i].firstAfter << " ms";
    }
    EXPECT_EQ(lastHeard, kMsFileMs - 1);
}

// The sound server goes away during a play and comes back a moment or seconds later: the play
// went on silently, a play while no server runs does too, and the next play once it is back is
// heard.
TEST_F(WaveDeviceSoundTest, SoundComesBackWhenTheServerDoes) {
    test::TempDir dir;
    const QString longer = dir.file("ten seconds.wav");
    ASSERT_TRUE(test::WriteFile(longer, HalfScaleWav(1, 1, 8000, 16, 80000)));
    const QString shorter = dir.file("300 ms.wav");
    ASSERT_TRUE(test::WriteFile(shorter, HalfScaleWav(1, 2, 44100, 16, 13230)));
    test::SoundServer& server = test::SoundServer::Get();
    for (int awayMs : {500, 5000}) {
        WaveDevice d;
        d.FileName = longer;
        ASSERT_TRUE(d.Command("Open"));
        Recorder r(d);
        ASSERT_TRUE(d.Command("Play"));
        ASSERT_TRUE(WaitUntil([&] { return d.Position() >= 300; })) << awayMs;
        QElapsedTimer away;
        away.start();
        server.Kill();
        ASSERT_TRUE(WaitUntil([&] { return d.SilentClock(); })) << awayMs;
        const int lostAt = d.Position();
        ASSERT_TRUE(WaitUntil([&] { return d.Position() > lostAt; })) << awayMs;

        // With no server, a play goes on the silent clock to its end.
        ASSERT_TRUE(d.Command("Stop"));
        d.FileName = shorter;
        ASSERT_TRUE(d.Command("Open"));
        r.done.clear();
        ASSERT_TRUE(d.Command("Play"));
        ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); })) << awayMs;
        EXPECT_TRUE(d.SilentClock()) << awayMs;
        EXPECT_EQ(r.done, std::vector<int>{WaveDevice::kNotifySuccessful}) << awayMs;

        test::Pump(static_cast<int>(std::max<qint64>(awayMs - away.elapsed(), 0)));
        ASSERT_TRUE(server.Restart()) << server.Why().toStdString();
        r.done.clear();
        test::SinkRecording heard;
        ASSERT_TRUE(heard.Started());
        d.SetFrom(0);
        ASSERT_TRUE(d.Command("Play"));
        ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); })) << awayMs;
        EXPECT_FALSE(d.SilentClock()) << awayMs << " ms away: the server was not found again";
        EXPECT_NEAR(heard.SoundMs(), 300, 30) << awayMs;
    }
}

// A sound server that stops answering holds up no command: each returns while it hangs, a play
// it does not take goes on silently, and the server takes plays again once it answers.
TEST_F(WaveDeviceSoundTest, AHungServerHoldsUpNoCommand) {
    test::TempDir dir;
    const QString path = dir.file("two seconds.wav");
    ASSERT_TRUE(test::WriteFile(path, HalfScaleWav(1, 2, 44100, 16, 88200)));
    test::SoundServer& server = test::SoundServer::Get();
    bool held = false;
    {
        auto d = std::make_unique<WaveDevice>();
        d->FileName = path;
        ASSERT_TRUE(d->Command("Open"));
        ASSERT_TRUE(d->Command("Play"));
        ASSERT_TRUE(WaitUntil([&] { return d->Position() >= 200; }));
        server.Pause();
        HungServerWatch watch;
        for (const char* command : {"Stop", "Play", "Prev", "Close", "Open", "Play", "Stop"})
            d->Command(command);
        // A new play the hung server never takes goes on the silent clock to its end.
        Recorder r(*d);
        d->SetFrom(1500);
        ASSERT_TRUE(d->Command("Play"));
        const bool ended = WaitUntil([&] { return !r.done.empty(); });
        const bool silent = d->SilentClock();
        d->Command("Play");
        d.reset();
        held = watch.End();
        ASSERT_TRUE(ended);
        EXPECT_TRUE(silent);
    }
    EXPECT_FALSE(held) << "a command waited for the hung sound server";

    WaveDevice d;
    d.FileName = path;
    ASSERT_TRUE(d.Command("Open"));
    Recorder r(d);
    test::SinkRecording heard;
    ASSERT_TRUE(heard.Started());
    d.SetFrom(1700);
    ASSERT_TRUE(d.Command("Play"));
    ASSERT_TRUE(WaitUntil([&] { return !r.done.empty(); }));
    EXPECT_FALSE(d.SilentClock());
    EXPECT_NEAR(heard.SoundMs(), 300, 30);
}

// The program ends while it plays on a sound server that hangs: its end does not wait for the
// server. The test runs again as a program of its own that plays, says so, and ends when told.
TEST_F(WaveDeviceSoundTest, TheProgramEndsWhileTheServerHangs) {
    const QString childPlays = qEnvironmentVariable("ZS_TEST_PLAY");
    if (!childPlays.isEmpty()) {
        // Still playing when the program ends: the application deletes it last.
        auto* d = new WaveDevice(QCoreApplication::instance());
        d->FileName = childPlays;
        ASSERT_TRUE(d->Command("Open"));
        ASSERT_TRUE(d->Command("Play"));
        ASSERT_TRUE(WaitUntil([d] { return d->Position() >= 100; }));
        ASSERT_FALSE(d->SilentClock());
        std::printf("playing\n");
        std::fflush(stdout);
        char line[16];
        ASSERT_TRUE(std::fgets(line, sizeof line, stdin));
        return;
    }
    test::TempDir dir;
    const QString path = dir.file("two seconds.wav");
    ASSERT_TRUE(test::WriteFile(path, HalfScaleWav(1, 2, 44100, 16, 88200)));
    test::ChildProcess child;
    test::StartThisTestAgain(
        child, {{test::SoundServer::kParentsServer, "1"}, {QStringLiteral("ZS_TEST_PLAY"), path}});
    QByteArray said;
    const bool playing = WaitUntil([&] {
        said += child.readAll();
        return said.contains("playing") || child.state() == QProcess::NotRunning;
    });
    test::SoundServer::Get().Pause();
    HungServerWatch watch;
    child.write("end\n");
    const bool ended = child.waitForFinished(test::kWaitMs);
    const bool held = watch.End();
    said += child.readAll();
    ASSERT_TRUE(playing && said.contains("playing"))
        << "the child did not play: " << said.toStdString();
    ASSERT_TRUE(ended) << said.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(held) << "the program's end waited for the hung sound server";
}
