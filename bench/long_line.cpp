// Very long lines in the unified-file editor window: a document whose score holds one line of
// 5 MB (a table of numbers), opened as the command line opens it, then keystrokes on that line
// at its start, in its middle and at its end, each until the window has handled it and the
// screen is drawn; then the same with 50 MB on one line: time to the first screen, a few
// keystrokes and the memory. Each figure is printed beside reading the same file raw.
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/LeditControl.h"

namespace {

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Ms(qint64 ns) {
    return ns / 1e6;
}

// A short orchestra, then a score whose function table statement is one line of targetBytes.
// Returns the number of the long line.
int WriteLongLineCsd(const QString& path, qint64 targetBytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    const QByteArray head =
        "<CsoundSynthesizer>\n<CsOptions>\n-d -o table.wav\n</CsOptions>\n<CsInstruments>\n"
        "sr = 48000\nksmps = 32\nnchnls = 1\n0dbfs = 1\n\ninstr 1\n  ; a table read as a wave\n"
        "  aphase phasor 1 / p3\n  a1 tablei aphase, 1, 1\n  out a1 * 0.5\nendin\n"
        "</CsInstruments>\n<CsScore>\n; the samples, all on one line\n";
    file.write(head);
    const int longLine = static_cast<int>(head.count('\n')) + 1;
    QByteArray chunk = "f 1 0 0 -2";
    qint64 written = head.size();
    int n = 0;
    while (written + chunk.size() < targetBytes) {
        for (int k = 0; k < 4096; ++k, ++n)
            chunk += ' ' + QByteArray::number(((n * 7919) % 20001 - 10000) / 10000.0, 'f', 4);
        file.write(chunk);
        written += chunk.size();
        chunk.clear();
    }
    file.write(chunk + "\ni 1 0 10\ne\n</CsScore>\n</CsoundSynthesizer>\n");
    return file.error() == QFileDevice::NoError ? longLine : -1;
}

qint64 RawReadNs(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    QElapsedTimer t;
    t.start();
    const QByteArray all = f.readAll();
    return all.isEmpty() ? 1 : t.nsecsElapsed();
}

struct Strokes {
    qint64 median = 0;
    qint64 worst = 0;
};

// Types count characters where the caret stands; each until handled and drawn. The pane is
// drawn into an image: on the offscreen platform a repaint of the window draws nothing.
Strokes Type(zs::FormCSD& form, int count) {
    zs::LeditControl* pane = form.LEDIT1;
    std::vector<qint64> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(pane->Engine(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(pane->Engine(), &release);
        QApplication::processEvents();
        pane->Engine()->viewport()->grab();
        times.push_back(t.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void PlaceCaret(zs::LeditControl* pane, int line, int pos) {
    pane->StartLine = pane->EndLine = line;
    pane->StartPos = pane->EndPos = pos;
    pane->SetSelection();
    QApplication::processEvents();
    pane->Engine()->viewport()->grab();
}

struct Opened {
    zs::FormCSD* form = nullptr;
    qint64 readyNs = 0;
};

// Opens the document as the command line does and waits for the first screen.
Opened Open(const QString& path) {
    zs::Module1().CsdFilePath = path;
    QElapsedTimer t;
    t.start();
    zs::FormCSD& form = zs::FormInstance<zs::FormCSD>::Get();
    form.Show();
    QApplication::processEvents();
    form.LEDIT1->Engine()->viewport()->grab();
    return {&form, t.nsecsElapsed()};
}

void Close(zs::FormCSD& form) {
    form.LEDIT1->ClearModify(2);
    form.Unload(zs::UnloadMode::Program);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    const QTemporaryDir& home = app.home;
    zs::Form::SetLastWindowHandler([] {});
    zs::Module1().RootFolder = home.path() + "/";
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();

    // 5 MB on one line: opening, then typing at its start, middle and end.
    const QString five = home.path() + "/five.csd";
    const int line = WriteLongLineCsd(five, 5 * 1000 * 1000);
    if (line < 0) return 1;
    const double raw5 = Ms(RawReadNs(five));
    const long before5 = PeakRssKb();
    Opened opened = Open(five);
    zs::FormCSD& form = *opened.form;
    form.LEDIT1->SetFocus();
    const int length = form.LEDIT1->GetLineLength(line);
    std::printf("5 MB line: %d characters on line %d of %d\n", length, line,
                form.LEDIT1->LineCount());
    std::printf("raw read:                            %9.2f ms\n", raw5);
    std::printf("open until the first screen:         %9.2f ms  (%.1fx raw read)\n",
                Ms(opened.readyNs), Ms(opened.readyNs) / raw5);
    const int strokes = 20;
    const struct {
        const char* where;
        int pos;
    } places[] = {{"start", 0}, {"middle", length / 2}, {"end", length}};
    for (const auto& place : places) {
        PlaceCaret(form.LEDIT1, line, place.pos);
        const Strokes s = Type(form, strokes);
        std::printf(
            "keystroke at the %-6s (median):     %9.2f ms  (worst %.2f ms; goal under 50)\n",
            place.where, Ms(s.median), Ms(s.worst));
    }
    // A line above the long one, with the long line in view.
    PlaceCaret(form.LEDIT1, line - 1, 0);
    const Strokes above = Type(form, strokes);
    std::printf("keystroke on the line above (median): %8.2f ms  (worst %.2f ms)\n",
                Ms(above.median), Ms(above.worst));
    std::printf("memory for the document:             %9.1f MB  (%.1fx file size)\n",
                (PeakRssKb() - before5) / 1024.0, (PeakRssKb() - before5) * 1024.0 / 5e6);
    Close(form);

    // 50 MB on one line.
    const QString fifty = home.path() + "/fifty.csd";
    if (WriteLongLineCsd(fifty, 50 * 1000 * 1000) < 0) return 1;
    const double raw50 = Ms(RawReadNs(fifty));
    const long before50 = PeakRssKb();
    opened = Open(fifty);
    zs::FormCSD& big = *opened.form;
    big.LEDIT1->SetFocus();
    std::printf("\n50 MB line:\n");
    std::printf("raw read:                            %9.2f ms\n", raw50);
    std::printf("open until the first screen:         %9.2f ms  (%.1fx raw read)\n",
                Ms(opened.readyNs), Ms(opened.readyNs) / raw50);
    PlaceCaret(big.LEDIT1, line, big.LEDIT1->GetLineLength(line) / 2);
    const Strokes s50 = Type(big, 5);
    std::printf("keystroke in the middle (median):    %9.2f ms  (worst %.2f ms)\n", Ms(s50.median),
                Ms(s50.worst));
    std::printf("peak memory growth:                  %9.1f MB  (%.1fx file size)\n",
                (PeakRssKb() - before50) / 1024.0, (PeakRssKb() - before50) * 1024.0 / 50e6);
    Close(big);
    return 0;
}
