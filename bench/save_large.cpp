// Saving a large document after one key: the processor time of the editor window's Save on a
// unified file of short note lines, in UTF-8 and in Windows-1252, against writing the same bytes
// from memory with the same atomic write and flush to disk (the baseline, measured in the same
// run). Each figure is the median of a few rounds. The goal comes from a peer editor saving
// 250 MB of such lines in 0.16 s of processor time: at most twice that.
// Usage: save_large [megabytes, 250 unless given]
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "csd_editor/FormCSD.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/SafeFile.h"

namespace {

constexpr double kPeerSaveCpuS = 0.16;  // per 250 MB
constexpr qint64 kMB = qint64(1) << 20;

// Processor time of the whole process so far (user and system), in seconds.
double ProcessCpuS() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A unified file of about `bytes`: a short orchestra, then one short note event a line. A
// Windows-1252 file says so in a comment ("é" as one byte), which no UTF-8 file holds.
bool WriteNoteLines(const QString& path, qint64 bytes, bool ansi) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray head = QByteArray("<CsoundSynthesizer>\n<CsInstruments>\n") +
                            (ansi ? "; caf\xE9\n" : "; cafe\n") +
                            "sr = 48000\nksmps = 32\nnchnls = 1\n0dbfs = 1\ninstr 1\n"
                            "  a1 oscili p4, p5\n  out a1\nendin\n</CsInstruments>\n<CsScore>\n";
    const QByteArray tail = "e\n</CsScore>\n</CsoundSynthesizer>\n";
    const QByteArray block = QByteArray("i 1 0.01 0.5 440\n").repeated(int(kMB / 17));
    file.write(head);
    for (qint64 body = bytes - head.size() - tail.size(); body > 0; body -= block.size())
        file.write(block.left(qsizetype(std::min<qint64>(body, block.size()))));
    file.write(tail);
    return file.error() == QFileDevice::NoError;
}

constexpr int kRounds = 5;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct SaveFigures {
    qint64 bytes = 0;
    double baselineCpuS = 0;  // the same bytes written from memory, atomically and flushed
    double saveCpuS = 0;
    double saveWallS = 0;
    bool saved = false;
};

// The window on a file of note lines; a key typed in the middle, then Save, a few times. Each
// figure is the median of the rounds.
SaveFigures MeasureSave(const QString& folder, qint64 bytes, bool ansi) {
    SaveFigures out;
    const QString path = folder + (ansi ? "/ansi.csd" : "/utf8.csd");
    if (!WriteNoteLines(path, bytes, ansi)) return out;
    out.bytes = QFileInfo(path).size();
    std::vector<double> baseline, cpu, wall;
    {
        const std::optional<QByteArray> raw = zs::ReadRegularFile(path);
        if (!raw) return out;
        const QString copy = folder + "/copy.csd";
        for (int round = 0; round < kRounds; ++round) {
            const double cpu0 = ProcessCpuS();
            if (!zs::WriteFileAtomically(copy, *raw)) return out;
            baseline.push_back(ProcessCpuS() - cpu0);
        }
        QFile::remove(copy);
    }

    const zs::bench::OpenedWindow opened = zs::bench::OpenUnifiedFile(path);
    zs::FormCSD& form = *opened.form;
    zs::LeditControl& pane = *form.LEDIT1;
    if (!zs::MsgBoxScript::Shown().empty() || pane.IsEmpty()) return out;
    pane.StartLine = pane.EndLine = pane.LineCount() / 2;
    pane.StartPos = pane.EndPos = 0;
    pane.SetSelection();
    pane.SetFocus();
    out.saved = true;
    for (int round = 0; round < kRounds; ++round) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Semicolon, Qt::NoModifier, ";");
        QApplication::sendEvent(pane.Engine(), &press);
        QApplication::processEvents();
        const double cpu0 = ProcessCpuS();
        QElapsedTimer clock;
        clock.start();
        out.saved = form.menuFileSalvaOrchestra_Click() && out.saved;
        wall.push_back(clock.nsecsElapsed() / 1e9);
        cpu.push_back(ProcessCpuS() - cpu0);
    }
    out.saved = out.saved && zs::MsgBoxScript::Shown().empty() &&
                QFileInfo(path).size() == out.bytes + kRounds && pane.IsAnsiEncoded() == ansi;
    out.baselineCpuS = Median(baseline);
    out.saveCpuS = Median(cpu);
    out.saveWallS = Median(wall);
    form.Unload();
    QApplication::processEvents();
    QFile::remove(path);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 250;
    zs::bench::PrepareWindowBenchmark();

    const double goalS = 2 * kPeerSaveCpuS * megabytes / 250.0;
    std::printf("save after one key, %lld MB of short note lines (processor time):\n",
                static_cast<long long>(megabytes));
    for (const bool ansi : {false, true}) {
        const SaveFigures f = MeasureSave(app.home.path(), megabytes * kMB, ansi);
        std::printf("%s:\n", ansi ? "Windows-1252" : "UTF-8");
        if (!f.saved) {
            std::printf("  the save did not go through\n");
            return 1;
        }
        std::printf("  the bytes written atomically from memory: %6.3f s  (1.0x)\n",
                    f.baselineCpuS);
        std::printf(
            "  the window's Save:                       %6.3f s  (%.2fx; goal at most %.2f s, "
            "twice the peer's %.2f s)\n",
            f.saveCpuS, f.saveCpuS / f.baselineCpuS, goalS, goalS / 2);
        std::printf("  the window's Save, wall clock:           %6.3f s\n", f.saveWallS);
    }
    std::printf("peak memory: %.1f MB\n", zs::bench::OwnPeakRssKb() / 1024.0);
    return 0;
}
