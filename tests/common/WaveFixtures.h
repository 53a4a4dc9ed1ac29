// Wave test material: a tone rendered by the real csound, crafted RIFF bytes, and waiting.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <functional>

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
    QProcess csound;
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

}  // namespace zs::test
