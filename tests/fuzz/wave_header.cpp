// Fuzz target of the sound-information dialog's WAV header reader: any bytes give the empty
// result or a header whose sound data starts inside the largest header it reads, the same from
// a file, from memory and from a device; the dialog's report is made from any header.
#include <QBuffer>

#include "FuzzSupport.h"
#include "analysis/ModuleWaveFormat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs::fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zs::fuzz::Bytes(data, size);
    const zs::WaveHeaderInfo info = zs::ReadWaveHeaderFromBytes(bytes);
    if (info != zs::WaveHeaderInfo{}) {
        // "RIFF", "WAVE", a chunk of at least 16 bytes and the data chunk's own head.
        ZS_FUZZ_CHECK(info.HeaderSize >= 44 && info.HeaderSize <= 32767);
        ZS_FUZZ_CHECK(info.HeaderSize <= bytes.size());
        ZS_FUZZ_CHECK(bytes.mid(info.HeaderSize - 8, 4) == "data");
    }

    const QString path = zs::fuzz::Scratch(QStringLiteral("x.wav"));
    if (zs::test::WriteFile(path, bytes)) ZS_FUZZ_CHECK(zs::ReadWaveHeader(path) == info);
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    device.seek(device.size() / 2);  // read from its start wherever it stands
    ZS_FUZZ_CHECK(zs::ReadWaveHeader(device) == info);

    const QString report = zs::WaveInfoReport(info, bytes.size());
    ZS_FUZZ_CHECK(report.startsWith(QStringLiteral("SampleRate:  ")));
    return 0;
}
