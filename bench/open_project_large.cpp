// Opening a large orchestra/score pair in the project window against the same text as one
// unified file in the unified-file editor: time until the window is shown with its first
// screens coloured, the cost of a keystroke in the score with its recolouring, and the memory
// each costs. Each window is measured in a fresh run of this program, so peaks do not mix.
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/windows/Form.h"
#include "project_editor/FormORCSCO.h"

namespace {

// ru_maxrss is the process's peak resident set size, in kilobytes on Linux. It never falls, so the
// difference between two readings is growth of the peak, not current use.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Builds 40 instruments, numbered 1 to 40 to match the instrument numbers the score's note lines
// use. They use the DUR macro, the global gkVolume and nested opcode calls, so the colouring has
// varied tokens to handle. Every line ends in CRLF.
QByteArray Orchestra() {
    QByteArray orc =
        "sr = 48000\r\nksmps = 32\r\nnchnls = 2\r\n0dbfs = 1\r\n\r\n"
        "gkVolume init 0.8\r\n#define DUR #p3#\r\n\r\n";
    for (int i = 1; i <= 40; ++i) {
        orc += QByteArray("instr ") + QByteArray::number(i) + "\r\n";
        orc += "  ; envelope and oscillator\r\n";
        orc += "  kenv   linseg 0, 0.01, p4, $DUR - 0.02, p4, 0.01, 0\r\n";
        orc += "  a1     vco2 kenv * gkVolume, cpspch(p5), 0\r\n";
        orc += "  aL, aR pan2 moogladder(a1, 2000, 0.3), p6\r\n";
        orc += "         outs aL, aR\r\n";
        orc += "endin\r\n\r\n";
    }
    return orc;
}

// A score of generated note lines of about targetBytes.
QByteArray Score(qint64 targetBytes) {
    QByteArray sco = "f 1 0 16384 10 1 0.5 0.3 ; sine and partials\r\n";
    // The loop stops only after the size passes targetBytes. The extra 64 bytes covers the one
    // note line that overshoots, plus the closing "e" line.
    sco.reserve(targetBytes + 64);
    const char* pitches[] = {"8.00", "8.02", "8.04", "8.05", "8.07", "8.09", "8.11", "9.00"};
    // Note n names instrument 1 + n % 40, starts at n * 0.125 and takes pitch n % 8. For example,
    // n = 9 gives "i 10 1.125 0.25 0.6 8.02 0.5".
    for (int n = 0; sco.size() < targetBytes; ++n) {
        sco += "i ";
        sco += QByteArray::number(1 + n % 40);
        sco += ' ';
        sco += QByteArray::number(n * 0.125, 'f', 3);
        sco += " 0.25 0.6 ";
        sco += pitches[n % 8];
        sco += " 0.5\r\n";
    }
    sco += "e\r\n";
    return sco;
}

// Returns false both when the file cannot be opened and when fewer bytes are written than given.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

double Ms(qint64 ns) {
    return ns / 1e6;
}

// Types one character into the pane, then colours what it shows; nanoseconds, median of 50.
qint64 KeystrokeNs(zs::LeditControl* pane) {
    // Scrolls to the middle and puts the caret at column 3 of the line five below it. Each typed
    // character then lands inside a visible note line far from the top of the document.
    pane->SetFirstVisibleLine(pane->LineCount() / 2);
    pane->StartLine = pane->EndLine = pane->LineCount() / 2 + 5;
    pane->StartPos = pane->EndPos = 3;
    pane->SetSelection();
    pane->SetFocus();
    // Lets the scroll, selection and focus paints finish, so none of them falls inside the first
    // timed sample.
    QApplication::processEvents();
    std::vector<qint64> times;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        // sendEvent delivers the key synchronously and repaint paints at once, so each sample
        // covers the insertion, the recolouring and the paint.
        QApplication::sendEvent(pane->Engine(), &press);
        pane->Engine()->viewport()->repaint();
        times.push_back(t.nsecsElapsed());
        // Runs the events the keystroke left queued outside the timer, so they do not land in the
        // next sample.
        QApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    // With 50 sorted samples, index 25 is the upper of the two middle values.
    return times[times.size() / 2];
}

// One window in this run: prints "load-ms keystroke-ms growth-kb".
int Measure(const QString& which, const QString& folder) {
    zs::MsgBoxScript::Enable(true);
    zs::Form::SetLastWindowHandler([] {});
    zs::ResetModule1();
    zs::SharedState& m = zs::Module1();
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();
    // Fixed placement, font, tab and colours, so the unified and project runs lay out and colour
    // the same way.
    m.WindowPlacement = {0, 0, 15000, 12000, false};
    m.DefaultFontNameSetting = QStringLiteral("Courier New");
    m.EditorFontSize = 10;
    m.TabSizeSetting = QStringLiteral("8");
    m.PlainTextColor = 0x000000;
    m.BackgroundColor = 0xFFFFFF;
    m.OrchestraColor = 0xC00000;
    m.CsdTagColor = 0x0000C0;
    QApplication::processEvents();
    // Read after the setup, so the growth counts only what the window and its document add.
    const long before = PeakRssKb();

    QElapsedTimer t;
    t.start();
    zs::LeditControl* score = nullptr;
    // Only "project" opens the project window; any other value opens the unified-file editor.
    if (which == QLatin1String("project")) {
        m.OrcFilePath = folder + QStringLiteral("/large.orc");
        zs::FormORCSCO& f = zs::FormInstance<zs::FormORCSCO>::Get();
        f.Show();
        // Both panes are painted before the clock stops, so the load time includes the first
        // screen of the orchestra and of the score.
        f.LEDIT1->Engine()->viewport()->repaint();
        f.LEDIT2->Engine()->viewport()->repaint();
        score = f.LEDIT2;
    } else {
        m.CsdFilePath = folder + QStringLiteral("/large.csd");
        zs::FormCSD& f = zs::FormInstance<zs::FormCSD>::Get();
        f.Show();
        f.LEDIT1->Engine()->viewport()->repaint();
        score = f.LEDIT1;
    }
    const qint64 loadNs = t.nsecsElapsed();
    const long afterLoad = PeakRssKb();
    // The keystrokes are timed in the score pane: LEDIT2 in the project window, LEDIT1 in the
    // unified editor.
    const qint64 keyNs = KeystrokeNs(score);
    std::printf("%.2f %.3f %ld\n", Ms(loadNs), Ms(keyNs),
                std::max(afterLoad, PeakRssKb()) - before);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before either application object exists, so both the parent and the child run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The child mode: argv[1] names the window and argv[2] the folder holding the files.
    if (argc == 3) {
        QApplication app(argc, argv);
        return Measure(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    }

    // The test files live in this directory, which is removed when main returns.
    QTemporaryDir home;
    zs::bench::PointXdgFoldersAt(home.path());
    // The parent creates no widgets; it only writes files and starts child processes.
    QCoreApplication app(argc, argv);
    const QByteArray orc = Orchestra();
    const QByteArray sco = Score(10 * 1000 * 1000);
    // The unified file wraps the same orchestra and score in the section tags, so both windows
    // open the same text.
    const QByteArray csd = "<CsoundSynthesizer>\r\n<CsInstruments>\r\n" + orc +
                           "</CsInstruments>\r\n<CsScore>\r\n" + sco +
                           "</CsScore>\r\n</CsoundSynthesizer>\r\n";
    if (!Write(home.path() + "/large.orc", orc) || !Write(home.path() + "/large.sco", sco) ||
        !Write(home.path() + "/large.csd", csd)) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 1;
    }

    // Reading the score raw, as the baseline.
    QElapsedTimer t;
    t.start();
    QFile raw(home.path() + "/large.sco");
    // Returns 1 on an open failure or a short read, so the baseline always covers the whole score.
    if (!raw.open(QIODevice::ReadOnly) || raw.readAll().size() != sco.size()) return 1;
    const double rawMs = Ms(t.nsecsElapsed());

    struct Figures {
        double loadMs = 0, keyMs = 0, growthKb = 0;
    };
    // Starts this program again with the window kind and the folder, waits at most 600000 ms, and
    // expects exactly three numbers on its output.
    auto run = [&](const QString& which, Figures& out) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {which, home.path()});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) return false;
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 3) return false;
        out = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble()};
        return true;
    };
    Figures unified, project;
    // Each window runs in its own process, so the order of the two runs does not affect either
    // one's peak.
    if (!run(QStringLiteral("unified"), unified) || !run(QStringLiteral("project"), project)) {
        std::fprintf(stderr, "a measuring run failed\n");
        return 1;
    }

    std::printf("score: %lld bytes (orchestra %lld); unified file %lld bytes\n",
                static_cast<long long>(sco.size()), static_cast<long long>(orc.size()),
                static_cast<long long>(csd.size()));
    std::printf("raw read of the score:               %8.2f ms\n", rawMs);
    std::printf("window shown, first screens coloured:\n");
    std::printf("  unified-file editor:               %8.2f ms  (%.1fx raw read)\n", unified.loadMs,
                unified.loadMs / rawMs);
    std::printf("  project window:                    %8.2f ms  (%.1fx raw read; %.2fx unified)\n",
                project.loadMs, project.loadMs / rawMs, project.loadMs / unified.loadMs);
    std::printf("keystroke in the score + recolour + paint (median):\n");
    std::printf("  unified-file editor:               %8.3f ms\n", unified.keyMs);
    std::printf("  project window:                    %8.3f ms  (%.2fx unified)\n", project.keyMs,
                project.keyMs / unified.keyMs);
    std::printf("memory growth for the document (peak):\n");
    // The growth in bytes is divided by the file size. For example, 20480 KB over a file of
    // 10,485,760 bytes gives 2.00x.
    std::printf("  unified-file editor:               %8.1f MB  (%.2fx file size)\n",
                unified.growthKb / 1024, unified.growthKb * 1024 / csd.size());
    std::printf("  project window:                    %8.1f MB  (%.2fx file size; %.2fx unified)\n",
                project.growthKb / 1024, project.growthKb * 1024 / (orc.size() + sco.size()),
                project.growthKb / unified.growthKb);
    return 0;
}
