// Opening a large unified file in the editor pane: time until the first screen is drawn and
// coloured, the cost of one keystroke with its recolouring, and peak memory, each against
// reading the same file raw. Then the whole editor window on the same file: the process CPU
// time to load it until the section tree has settled, and to type 50 characters at a typing
// pace while the window's timers run. Last, in a process of its own, the largest document a
// window opens, a score of ordinary note lines: the first screen, the peak memory, how long
// each key takes to answer and the longest stall of the window after the keys, alone and with
// the view split.
#include <Qsci/qsciscintilla.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/DocumentLimits.h"

namespace {

using zs::bench::OwnPeakRssKb;
using zs::bench::PeakRssKb;

// A peer editor opening the largest document (its lexer on, pinned to two cores): the
// processor seconds and the peak memory to match.
constexpr double kPeerOpenCpuS = 3.5;
constexpr double kPeerOpenPeakMb = 660;

long CurrentRssKb() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// An orchestra of a few dozen instruments, then a score of generated note lines, written in
// pieces so that making the file does not itself weigh on the memory figure.
qint64 WriteLargeCsd(const QString& path, qint64 targetBytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    QByteArray head =
        "<CsoundSynthesizer>\r\n<CsOptions>\r\n-odac -d\r\n</CsOptions>\r\n<CsInstruments>\r\n"
        "sr = 48000\r\nksmps = 32\r\nnchnls = 2\r\n0dbfs = 1\r\n\r\n"
        "/* A generated orchestra:\r\n   each instrument reads pitch and amplitude from the "
        "score. */\r\n"
        "gkVolume init 0.8\r\n#define DUR #p3#\r\n\r\n";
    for (int i = 1; i <= 40; ++i) {
        head += QByteArray("instr ") + QByteArray::number(i) + "\r\n";
        head += "  ; envelope and oscillator\r\n";
        head += "  kenv   linseg 0, 0.01, p4, $DUR - 0.02, p4, 0.01, 0\r\n";
        head += "  kcps   = cpspch(p5)\r\n";
        head += "  a1     vco2 kenv * gkVolume, kcps, 0\r\n";
        head += "  a2     moogladder a1, 2000 + kenv * 3000, 0.3\r\n";
        head += "  aL, aR pan2 a2, p6\r\n";
        head += "         outs aL, aR\r\n";
        head += "  Sname  = \"take.wav\"\r\n";
        head += "endin\r\n\r\n";
    }
    head += "</CsInstruments>\r\n<CsScore>\r\nf 1 0 16384 10 1 0.5 0.3 ; sine and partials\r\n";
    file.write(head);
    qint64 written = head.size();
    QByteArray chunk;
    int n = 0;
    const char* pitches[] = {"8.00", "8.02", "8.04", "8.05", "8.07", "8.09", "8.11", "9.00"};
    while (written < targetBytes - 64) {
        chunk.clear();
        for (int k = 0; k < 2000 && written + chunk.size() < targetBytes - 64; ++k, ++n) {
            chunk += "i ";
            chunk += QByteArray::number(1 + n % 40);
            chunk += ' ';
            chunk += QByteArray::number(n * 0.125, 'f', 3);
            chunk += " 0.25 0.6 ";
            chunk += pitches[n % 8];
            chunk += " 0.5\r\n";
        }
        file.write(chunk);
        written += chunk.size();
    }
    const QByteArray tail = "e\r\n</CsScore>\r\n</CsoundSynthesizer>\r\n";
    file.write(tail);
    written += tail.size();
    return file.error() == QFileDevice::NoError ? written : -1;
}

double Ms(qint64 ns) {
    return ns / 1e6;
}

using zs::bench::CaretInTheMiddle;
using zs::bench::ProcessCpuMs;
using zs::bench::RunEventLoop;

// Runs the event loop (timers, paints) until done() holds or the time is up.
template <class Done>
bool RunUntil(int timeoutMs, Done done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        RunEventLoop(20);
    }
    return true;
}

struct WindowFigures {
    double loadCpuMs = 0;  // open, first screen, section tree settled
    double loadWallMs = 0;
    double typingCpuMs = 0;  // 50 characters at a typing pace, timers running
    double typingWallMs = 0;
    double idleCpuMs = 0;  // the same time span with nothing typed
    bool settled = false;
};

// The editor window on the file, as a composer opens it and types in it.
WindowFigures MeasureWindow(QApplication& app, const QString& path) {
    WindowFigures w;
    zs::SharedState& m = zs::Module1();
    m.WindowPlacement = {0, 0, 15000, 12000, false};
    m.WheelScrollLines = 3;
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();
    // What the section tree must show once settled: each tag the file holds.
    QStringList expected;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return w;
        const QByteArray bytes = f.readAll();
        for (qsizetype i = 1; i < m.CsdKeywords.size(); ++i)
            expected << (bytes.contains(m.CsdKeywords[i].toUtf8()) ? m.CsdKeywords[i]
                                                                   : QStringLiteral("..."));
    }
    auto settled = [&](zs::FormCSD& f) {
        QStringList shown;
        for (int i = 0; i < f.Tree->topLevelItemCount(); ++i)
            shown << f.Tree->topLevelItem(i)->text(0);
        QStringList present = expected;
        present.removeAll(QStringLiteral("..."));
        for (const QString& tag : present)
            if (!shown.contains(tag)) return false;
        return true;
    };

    m.CsdFilePath = path;
    const double cpu0 = ProcessCpuMs();
    QElapsedTimer wall;
    wall.start();
    zs::FormCSD& f = zs::FormInstance<zs::FormCSD>::Get();
    f.Show();
    f.LEDIT1->Engine()->viewport()->repaint();
    // The section timer counts the tags of the loaded text at its first tick.
    w.settled = RunUntil(20000, [&] { return settled(f); });
    w.loadCpuMs = ProcessCpuMs() - cpu0;
    w.loadWallMs = wall.nsecsElapsed() / 1e6;

    // Typing in the middle at 20 characters a second: the timers tick between the keys.
    zs::LeditControl& pane = *f.LEDIT1;
    CaretInTheMiddle(pane);
    constexpr int kStrokes = 50;
    constexpr int kPauseMs = 50;
    const double idle0 = ProcessCpuMs();
    RunEventLoop(kStrokes * kPauseMs);
    w.idleCpuMs = ProcessCpuMs() - idle0;
    const double type0 = ProcessCpuMs();
    wall.restart();
    for (int i = 0; i < kStrokes; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(pane.Engine(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(pane.Engine(), &release);
        RunEventLoop(kPauseMs);
    }
    w.typingCpuMs = ProcessCpuMs() - type0;
    w.typingWallMs = wall.nsecsElapsed() / 1e6;
    pane.ClearModify(2);
    f.Unload();
    app.processEvents();
    return w;
}

// The longest time the event loop went without running while it was let run: a timer that
// should fire every millisecond, watched only inside Run.
class StallWatch {
  public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (watching_) worst_ = std::max(worst_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    // Lets the event loop run for ms, watching it.
    void Run(int ms) {
        last_ = clock_.nsecsElapsed();
        watching_ = true;
        RunEventLoop(ms);
        watching_ = false;
    }
    qint64 WorstNs() const { return worst_; }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
    bool watching_ = false;
};

struct TypingFigures {
    qint64 medianKeyNs = 0;
    qint64 worstKeyNs = 0;
    qint64 worstStallNs = 0;
};

// Keys typed in the middle of the main pane at 20 a second, each until the window has handled
// it and the pane is drawn; then the window is let run for three seconds more, its timers
// (the section tree, the modified mark) doing what a change gives them to do.
TypingFigures TypeInTheMiddle(zs::FormCSD& form, int keys) {
    zs::LeditControl& pane = *form.LEDIT1;
    CaretInTheMiddle(pane);
    pane.Engine()->viewport()->grab();
    StallWatch watch;
    watch.Run(1000);  // what the window does before a key is no part of the figures
    StallWatch afterKeys;
    std::vector<qint64> answers;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(pane.Engine(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(pane.Engine(), &release);
        pane.Engine()->viewport()->grab();
        answers.push_back(t.nsecsElapsed());
        afterKeys.Run(50);
    }
    afterKeys.Run(3000);
    std::sort(answers.begin(), answers.end());
    return {answers[answers.size() / 2], answers.back(), afterKeys.WorstNs()};
}

// In a process of its own: the largest document in the editor window, as the command line
// opens it; then keys in it, and keys with the view split.
int Largest(const QString& path) {
    zs::bench::PrepareWindowBenchmark();
    const long before = OwnPeakRssKb();
    const double cpuBeforeMs = ProcessCpuMs();
    const zs::bench::OpenedWindow opened = zs::bench::OpenUnifiedFile(path);
    zs::FormCSD& form = *opened.form;
    const qint64 firstScreenNs = opened.firstScreenNs;
    const double openCpuS = (ProcessCpuMs() - cpuBeforeMs) / 1e3;
    const long afterOpen = OwnPeakRssKb();
    if (!zs::MsgBoxScript::Shown().empty() || form.LEDIT1->IsEmpty()) {
        std::printf("the largest document was not opened\n");
        return 1;
    }
    std::printf("the largest document a window opens: %lld bytes, %d lines\n",
                static_cast<long long>(QFileInfo(path).size()), form.LEDIT1->LineCount());
    std::printf("  open until the first screen:  %9.1f ms  (goal under 5000)\n", Ms(firstScreenNs));
    std::printf("  processor time of the open:   %9.2f s  (goal at most the peer's %.1f s)\n",
                openCpuS, kPeerOpenCpuS);
    std::printf(
        "  peak memory after the open:   %9.1f MB  (%.1f MB before; goal at most the peer's %.0f "
        "MB)\n",
        afterOpen / 1024.0, before / 1024.0, kPeerOpenPeakMb);
    const TypingFigures plain = TypeInTheMiddle(form, 50);
    std::printf(
        "  a key, until drawn:           %9.1f ms median, %.1f ms worst  (goal under 100)\n",
        Ms(plain.medianKeyNs), Ms(plain.worstKeyNs));
    std::printf("  longest stall after the keys: %9.1f ms  (goal under 100)\n",
                Ms(plain.worstStallNs));
    std::printf("  peak memory after the keys:  %9.1f MB\n", OwnPeakRssKb() / 1024.0);
    if (QAction* split = form.findChild<QAction*>(QStringLiteral("buttonSplit"))) {
        split->trigger();
        QApplication::processEvents();
        const TypingFigures halves = TypeInTheMiddle(form, 20);
        std::printf("with the view split:\n");
        std::printf(
            "  a key, until drawn:           %9.1f ms median, %.1f ms worst  (goal under 100)\n",
            Ms(halves.medianKeyNs), Ms(halves.worstKeyNs));
        std::printf("  longest stall after the keys: %9.1f ms  (goal under 100)\n",
                    Ms(halves.worstStallNs));
    }
    std::printf("  peak memory in all:           %9.1f MB\n", OwnPeakRssKb() / 1024.0);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    const QTemporaryDir& home = app.home;
    if (argc == 3 && std::strcmp(argv[1], "--largest") == 0)
        return Largest(QString::fromLocal8Bit(argv[2]));

    const QString path = home.path() + "/large.csd";
    const qint64 size = WriteLargeCsd(path, 10 * 1000 * 1000);
    if (size < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    // The pane, shown, with a colouring callback that looks words up in a hash.
    QSet<QString> opcodes;
    for (const char* name : {"linseg", "cpspch", "vco2", "moogladder", "pan2", "outs", "init",
                             "instr", "endin", "sr", "ksmps", "nchnls", "oscil", "table"})
        opcodes.insert(QString::fromLatin1(name));
    long callbacks = 0;
    zs::LeditControl pane;
    pane.resize(1000, 800);
    pane.SetControlHighlight([&](int code, int, const QString& text, zs::OleColor& bk,
                                 zs::OleColor& fore, int& response) {
        ++callbacks;
        fore = code == zs::kItemString ? 0x008000 : (opcodes.contains(text) ? 0xC00000 : 0);
        bk = 0xFFFFFF;
        response = 3;
    });
    pane.show();
    app.processEvents();
    const long baselineKb = PeakRssKb();
    const long currentBeforeKb = CurrentRssKb();

    // Reading the file raw, into fresh memory as any first reader of the file does (the
    // pages of a new buffer cost their first touch), and into a buffer already in use.
    qint64 rawNs = 0, warmNs = 0;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        QElapsedTimer t;
        t.start();
        void* fresh = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED) return 1;
        const qint64 n = f.read(static_cast<char*>(fresh), size);
        rawNs = t.nsecsElapsed();
        f.seek(0);
        t.restart();
        const qint64 again = f.read(static_cast<char*>(fresh), size);
        warmNs = t.nsecsElapsed();
        munmap(fresh, static_cast<std::size_t>(size));
        if (n != size || again != size) return 1;
    }

    // Loading until the first screen is drawn and coloured.
    QElapsedTimer t;
    t.start();
    if (!pane.LoadFromFile(path)) {
        std::fprintf(stderr, "load failed\n");
        return 1;
    }
    pane.Engine()->viewport()->repaint();
    const qint64 readyNs = t.nsecsElapsed();
    const long firstScreenCallbacks = callbacks;
    const long afterLoadPeakKb = PeakRssKb();
    const long afterLoadKb = CurrentRssKb();

    // Typing in the middle: one character, then the screen recoloured (styling only), and the
    // same with the screen painted.
    pane.SetFirstVisibleLine(pane.LineCount() / 2);
    pane.Engine()->viewport()->repaint();
    pane.StartLine = pane.EndLine = pane.LineCount() / 2 + 5;
    pane.StartPos = pane.EndPos = 3;
    pane.SetSelection();
    pane.SetFocus();
    app.processEvents();
    auto type = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(pane.Engine(), &press);
    };
    auto recolour = [&] {
        QsciScintilla* e = pane.Engine();
        const long first = e->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
        const long last = first + e->SendScintilla(QsciScintilla::SCI_LINESONSCREEN) + 1;
        const long end = e->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, last);
        e->SendScintilla(QsciScintilla::SCI_COLOURISE,
                         e->SendScintilla(QsciScintilla::SCI_GETENDSTYLED), end);
    };
    const int strokes = 50;
    std::vector<qint64> styled, painted;
    for (int i = 0; i < strokes; ++i) {
        const long before = callbacks;
        QElapsedTimer k;
        k.start();
        type();
        recolour();
        styled.push_back(k.nsecsElapsed());
        if (callbacks == before)
            std::fprintf(stderr, "warning: keystroke %d recoloured nothing\n", i);
        app.processEvents();
        k.restart();
        type();
        pane.Engine()->viewport()->repaint();
        painted.push_back(k.nsecsElapsed());
    }
    // A jump to the end: the lines passed over are scanned for comments only, not coloured.
    const long beforeJump = callbacks;
    QElapsedTimer j;
    j.start();
    pane.SetFirstVisibleLine(pane.LineCount());
    pane.Engine()->viewport()->repaint();
    const qint64 jumpNs = j.nsecsElapsed();
    const long jumpCallbacks = callbacks - beforeJump;

    std::sort(styled.begin(), styled.end());
    std::sort(painted.begin(), painted.end());
    const long peakKb = PeakRssKb();

    // The whole window on the same file.
    const double paneCpuMs = ProcessCpuMs();
    const WindowFigures window = MeasureWindow(app, path);

    const double raw = Ms(rawNs);
    std::printf("file: %lld bytes, %d lines\n", static_cast<long long>(size), pane.LineCount());
    std::printf("raw read:                         %8.2f ms  (1.0x; into fresh memory)\n", raw);
    std::printf("  raw read into a warm buffer:    %8.2f ms\n", Ms(warmNs));
    std::printf("load until first screen coloured: %8.2f ms  (%.1fx raw read; target under 30x)\n",
                Ms(readyNs), Ms(readyNs) / raw);
    std::printf("  against the warm raw read:      %8.1fx\n", Ms(readyNs) / Ms(warmNs));
    std::printf("  callbacks for the first screen: %ld\n", firstScreenCallbacks);
    std::printf("keystroke + recolour (median):    %8.3f ms  (%.2fx raw read; target under 1 ms)\n",
                Ms(styled[styled.size() / 2]), Ms(styled[styled.size() / 2]) / raw);
    std::printf("keystroke + recolour (worst):     %8.3f ms\n", Ms(styled.back()));
    std::printf("keystroke + recolour + paint:     %8.3f ms median, %.3f ms worst\n",
                Ms(painted[painted.size() / 2]), Ms(painted.back()));
    std::printf("jump to the end, drawn and coloured: %6.2f ms  (%.1fx raw read; %ld callbacks)\n",
                Ms(jumpNs), Ms(jumpNs) / raw, jumpCallbacks);
    std::printf("peak memory:                      %8.1f MB  (%.2fx file size)\n", peakKb / 1024.0,
                peakKb * 1024.0 / size);
    std::printf("  before loading:                 %8.1f MB  (current %.1f MB)\n",
                baselineKb / 1024.0, currentBeforeKb / 1024.0);
    std::printf("  after loading:                  %8.1f MB peak, %.1f MB current\n",
                afterLoadPeakKb / 1024.0, afterLoadKb / 1024.0);
    std::printf("  growth for the document:        %8.1f MB  (%.2fx file size; target under 4x)\n",
                (std::max(peakKb, afterLoadPeakKb) - baselineKb) / 1024.0,
                (std::max(peakKb, afterLoadPeakKb) - baselineKb) * 1024.0 / size);
    std::printf("the editor window on the file:\n");
    std::printf(
        "  load until the section tree settled: %8.1f ms CPU  (%.1fx raw read; %.0f ms "
        "wall%s)\n",
        window.loadCpuMs, window.loadCpuMs / raw, window.loadWallMs,
        window.settled ? "" : ", NOT SETTLED");
    std::printf(
        "  50 keystrokes, 50 ms apart:          %8.1f ms CPU  (%.2f ms a keystroke; "
        "%.0f ms wall)\n",
        window.typingCpuMs, window.typingCpuMs / 50, window.typingWallMs);
    std::printf("  the same time with nothing typed:    %8.1f ms CPU\n", window.idleCpuMs);
    std::printf("  typing beyond idle:                  %8.1f ms CPU  (%.1fx raw read)\n",
                window.typingCpuMs - window.idleCpuMs,
                (window.typingCpuMs - window.idleCpuMs) / raw);
    std::printf("process CPU time: %.1f ms in all (%.1f ms before the window)\n", ProcessCpuMs(),
                paneCpuMs);
    std::fflush(stdout);

    // The largest document a window opens, in a fresh process so its memory is its own.
    const QString largest = home.path() + "/largest.csd";
    if (!zs::bench::WriteNoteLines(largest, zs::kMaxDocumentBytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(largest));
        return 1;
    }
    QFile::remove(path);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--largest"), largest});
    if (!child.waitForFinished(600000)) {
        child.kill();
        child.waitForFinished();
        std::printf("the largest document: no figures within 600 s\n");
    }
    QFile::remove(largest);
    return 0;
}
