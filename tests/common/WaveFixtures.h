// Wave test material: a tone rendered by the real csound, crafted RIFF bytes, and waiting.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SoundServer.h"
#include "TestSupport.h"

namespace zs::test {

// Renders a one-second 44.1 kHz stereo 16-bit tone with csound into folder/name.
// Returns the path, empty when csound failed.
inline QString RenderCsoundWav(const QString& folder, const QString& name = "tone.wav") {
    const QString csd = folder + "/tone.csd";
    WriteFile(csd,
              "<CsoundSynthesizer>\n<CsOptions>\n</CsOptions>\n<CsInstruments>\n"
              "sr = 44100\nksmps = 100\nnchnls = 2\n0dbfs = 1\n"
              "instr 1\na1 oscili 0.3, 440\nouts a1, a1\nendin\n"
              "</CsInstruments>\n<CsScore>\ni1 0 1\ne\n</CsScore>\n</CsoundSynthesizer>\n");
    ChildProcess csound;
    csound.setWorkingDirectory(folder);
    csound.setStandardInputFile(QProcess::nullDevice());
    csound.start("csound", {"-o", name, "-W", "tone.csd"});
    if (!csound.waitForFinished(kWaitMs) || csound.exitCode() != 0) return QString();
    return folder + "/" + name;
}

inline QByteArray Le16(int v) {
    QByteArray b(2, 0);
    qToLittleEndian<uint16_t>(static_cast<uint16_t>(v), b.data());
    return b;
}
inline QByteArray Le32(uint32_t v) {
    QByteArray b(4, 0);
    qToLittleEndian<uint32_t>(v, b.data());
    return b;
}

// One RIFF chunk; an odd-sized body is followed by its pad byte.
inline QByteArray Chunk(const char* id, const QByteArray& body, int64_t declaredSize = -1) {
    QByteArray c = QByteArray(id, 4) + Le32(declaredSize < 0 ? body.size() : declaredSize) + body;
    if (body.size() & 1) c += '\0';
    return c;
}

inline QByteArray FmtBody(int tag, int channels, int rate, int bits) {
    const int block = channels * bits / 8;
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
}

// WAVE_FORMAT_EXTENSIBLE carrying a plain format tag in its sub-format.
inline QByteArray ExtensibleFmtBody(int tag, int channels, int rate, int bits) {
    QByteArray guid = Le16(tag) + QByteArray::fromHex("000000001000800000aa00389b71");
    return FmtBody(0xFFFE, channels, rate, bits) + Le16(22) + Le16(bits) + Le32(3) + guid;
}

inline QByteArray Riff(const QList<QByteArray>& chunks) {
    QByteArray body = "WAVE";
    for (const QByteArray& c : chunks) body += c;
    return "RIFF" + Le32(body.size()) + body;
}

// A WAV whose every sample is at half of full scale, so that each frame is heard: integer PCM
// of 8, 16, 24 or 32 bits (tag 1) or 32-bit float (tag 3).
inline QByteArray HalfScaleWav(int tag, int channels, int rate, int bits, int64_t frames) {
    QByteArray sample;
    if (tag == 3) {
        sample = QByteArray(4, 0);
        qToLittleEndian<float>(0.5f, sample.data());
    } else if (bits == 8) {
        sample = QByteArray(1, '\xc0');
    } else if (bits == 16) {
        sample = Le16(0x4000);
    } else if (bits == 24) {
        sample = QByteArray("\x00\x00\x40", 3);
    } else {
        sample = Le32(0x40000000u);
    }
    return Riff({Chunk("fmt ", FmtBody(tag, channels, rate, bits)),
                 Chunk("data", sample.repeated(static_cast<qsizetype>(channels * frames)))});
}

// A file whose parts a recording of the sink tells apart: 44.1 kHz stereo 16-bit, its three
// thirds quiet, louder and loudest, its last kThirdsEndMs at the loudest level of the other sign.
inline constexpr int kThirdLevels[] = {5000, 12000, 24000};
inline constexpr int kThirdsRate = 44100;
inline constexpr int kThirdsEndMs = 10;

inline QByteArray ThirdsWav(int64_t frames) {
    QByteArray data;
    data.reserve(static_cast<qsizetype>(frames * 4));
    const int64_t endFrames = int64_t{kThirdsRate} * kThirdsEndMs / 1000;
    for (int64_t f = 0; f < frames; ++f) {
        const int level = f >= frames - endFrames ? -kThirdLevels[2] : kThirdLevels[f * 3 / frames];
        data += Le16(level) + Le16(level);
    }
    return Riff({Chunk("fmt ", FmtBody(1, 2, kThirdsRate, 16)), Chunk("data", data)});
}

// The milliseconds of each part of a ThirdsWav file in a recording of the sink.
struct ThirdsHeard {
    std::array<double, 3> thirds{};  // the last kThirdsEndMs counted in the last third too
    double endMs = 0;                // of the last kThirdsEndMs
    // Of silence between the first sound and the last: the server ran dry while the machine was
    // busy. The sink's monitor then misses what the server mixes again once the sound is back
    // (a sound card plays it), so the parts' lengths say nothing of the player.
    double gapMs = 0;

    explicit ThirdsHeard(const std::vector<int16_t>& samples) {
        std::array<int64_t, 4> frames{};
        int64_t silent = 0;
        int64_t gap = 0;
        bool sounded = false;
        for (int16_t s : samples) {
            const int level = std::abs(s);
            if (level <= SinkRecording::kSilence) {
                if (sounded) ++silent;
                continue;
            }
            sounded = true;
            gap += std::exchange(silent, 0);
            if (level < (kThirdLevels[0] + kThirdLevels[1]) / 2) {
                ++frames[0];
            } else if (level < (kThirdLevels[1] + kThirdLevels[2]) / 2) {
                ++frames[1];
            } else {
                ++frames[2];
                if (s < 0) ++frames[3];
            }
        }
        const auto ms = [](int64_t n) { return n * 1000.0 / SoundServer::kRecordRate; };
        for (size_t i = 0; i < thirds.size(); ++i) thirds[i] = ms(frames[i]);
        endMs = ms(frames[3]);
        gapMs = ms(gap);
    }

    // True when the sound was broken up (a frame of silence is the step between two levels
    // that a conversion of the rate may make).
    bool BrokenUp() const { return gapMs > 1; }

    std::string Describe() const {
        return QString("thirds heard %1, %2, %3 ms, the last %4 ms %5 ms, silence between %6 ms")
            .arg(thirds[0], 0, 'f', 1)
            .arg(thirds[1], 0, 'f', 1)
            .arg(thirds[2], 0, 'f', 1)
            .arg(kThirdsEndMs)
            .arg(endMs, 0, 'f', 1)
            .arg(gapMs, 0, 'f', 1)
            .toStdString();
    }
};

}  // namespace zs::test
