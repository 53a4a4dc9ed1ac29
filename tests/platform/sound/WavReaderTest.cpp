// The chunk walk of the WAV readers: more chunk headers than a real file carries end the walk
// with the file refused, while a large chunk is still passed over by seeking, not read.
#include <gtest/gtest.h>

#include <QFile>

#include "TestSupport.h"
#include "WaveFixtures.h"
#include "platform/sound/WavReader.h"
#include "platform/sound/WaveDevice.h"

using namespace zs;
using namespace zs::test;

namespace {

// A second of 8 kHz mono 16-bit sound after the given chunks.
QByteArray SoundAfter(const QByteArray& chunks) {
    const QByteArray body = "WAVE" + chunks + Chunk("fmt ", FmtBody(1, 1, 8000, 16)) +
                            Chunk("data", QByteArray(16000, '\0'));
    return "RIFF" + Le32(body.size()) + body;
}

}  // namespace

TEST(WavChunkWalk, EndsAfterMoreChunksThanARealFileHolds) {
    TempDir dir;
    const QString path = dir.file("junk.wav");
    const QByteArray junk = Chunk("JUNK", QByteArray());
    // The format and the data chunk are the last two headers the walk reads, or one too many.
    for (const int empty : {kMostWavChunks - 2, kMostWavChunks - 1}) {
        SCOPED_TRACE(empty);
        ASSERT_TRUE(WriteFile(path, SoundAfter(junk.repeated(empty))));
        const bool within = empty + 2 <= kMostWavChunks;
        const WavInfo info = ReadWavInfo(path);
        EXPECT_EQ(info.valid, within);
        EXPECT_EQ(info.fault, within ? WavFault::None : WavFault::Incomplete);
        EXPECT_EQ(info.LengthMs(), within ? 1000 : 0);
        WaveDevice device;
        device.FileName = path;
        EXPECT_EQ(device.Command("Open"), within);
        EXPECT_EQ(device.Length(), within ? 1000 : 0);
    }
}

TEST(WavChunkWalk, ALargeChunkBeforeTheFormatIsPassedOverBySeeking) {
    TempDir dir;
    // Two gigabytes of a LIST chunk in a sparse file: no disk taken, and read it would take
    // seconds.
    const QString path = dir.file("tagged.wav");
    constexpr uint32_t kListSize = 0x80000000u;
    const QByteArray sound = SoundAfter(QByteArray());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("RIFF" + Le32(0xFFFFFFFFu) + "WAVE" + "LIST" + Le32(kListSize)), 20);
    ASSERT_TRUE(file.seek(20 + qint64(kListSize)));
    ASSERT_EQ(file.write(sound.mid(12)), sound.size() - 12);
    file.close();
    const WavInfo info = ReadWavInfo(path);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.LengthMs(), 1000);
    EXPECT_EQ(info.dataOffset, 20 + qint64(kListSize) + 24 + 8);
}
