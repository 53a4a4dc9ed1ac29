// One key in the middle of the largest kind of document the editor window holds (250 MB of
// short note lines): how long the program stays busy after it until it is idle again, and the
// processor time that costs, for a typed character, a deletion, an undo and a typed tag. Also
// how long until the window's timers rest again. With ZS_BENCH_MARKS set, the start and the end
// of each key go to stderr in CLOCK_MONOTONIC seconds, to find them in a profile recorded with
// `perf record -k CLOCK_MONOTONIC`.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/editor/LeditControl.h"

namespace {

using zs::bench::ProcessCpuMs;
using zs::bench::RunUntilQuiet;
using zs::bench::Settling;

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

constexpr qint64 kDocumentBytes = 250'000'000;
constexpr double kGoalMs = 300;
constexpr double kPeerMs = 90;

void Press(zs::LeditControl& pane, Qt::Key key, Qt::KeyboardModifiers modifiers,
           const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(pane.Engine(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(pane.Engine(), &release);
}

// Whether any of the timers is running.
bool TimersRunning(const QList<QTimer*>& timers) {
    return std::any_of(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive(); });
}

struct KeyFigures {
    Settling settling;
    double timersRestMs = -1;  // until every timer of the window was stopped again
};

KeyFigures OneKey(zs::FormCSD& form, const std::function<void()>& key) {
    KeyFigures k;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = ProcessCpuMs();
    key();
    const double keyMs = wall.nsecsElapsed() / 1e6;
    const double keyCpuMs = ProcessCpuMs() - cpu0;
    // The window's timers watched while the program settles; the caret's, which lets it blink
    // for a while after each key, is no work of the key's.
    QList<QTimer*> timers = form.findChildren<QTimer*>();
    timers.removeIf([](QTimer* t) { return t->objectName() == QLatin1String("caretRest"); });
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (TimersRunning(timers)) return;
        k.timersRestMs = wall.nsecsElapsed() / 1e6;
        watch.stop();
    });
    watch.start();
    k.settling = RunUntilQuiet();
    // The key itself, sent before the settling began, is part of the busy time.
    k.settling.busyMs += keyMs;
    k.settling.cpuMs += keyCpuMs;
    return k;
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    zs::FormCSD* opened = zs::bench::OpenNoteLines(app.home.path(), kDocumentBytes);
    if (!opened) {
        std::printf("key_to_idle: the document was not opened\n");
        return 1;
    }
    zs::FormCSD& form = *opened;
    zs::LeditControl& pane = *form.LEDIT1;
    const Settling opening = RunUntilQuiet(1000, 120000);
    zs::bench::CaretInTheMiddle(pane);
    RunUntilQuiet(1000, 120000);

    std::printf(
        "key_to_idle: %lld bytes, %d lines of short notes (opened and settled in %.0f ms)\n",
        static_cast<long long>(kDocumentBytes), pane.LineCount(), opening.busyMs);
    struct Step {
        const char* what;
        std::function<void()> prepare;  // before the measured key
        std::function<void()> key;
    };
    auto type = [&](const QByteArray& text) {
        for (const char c : text)
            Press(pane, Qt::Key_unknown, Qt::NoModifier, QString(QLatin1Char(c)));
    };
    const Step steps[] = {
        {"a typed character", {}, [&] { Press(pane, Qt::Key_X, Qt::NoModifier, "x"); }},
        {"a second character", {}, [&] { Press(pane, Qt::Key_Y, Qt::NoModifier, "y"); }},
        {"Backspace", {}, [&] { Press(pane, Qt::Key_Backspace, Qt::NoModifier, "\b"); }},
        {"Ctrl+Z (undo)", {}, [&] { Press(pane, Qt::Key_Z, Qt::ControlModifier, QString()); }},
        {"'>' closing a tag", [&] { type("<CsLicence"); },
         [&] { Press(pane, Qt::Key_Greater, Qt::NoModifier, ">"); }},
    };
    std::vector<double> busy;
    for (const Step& s : steps) {
        if (s.prepare) {
            s.prepare();
            RunUntilQuiet();
        }
        if (qEnvironmentVariableIsSet("ZS_BENCH_MARKS"))
            std::fprintf(stderr, "key at %.6f\n", MonotonicSeconds());
        const KeyFigures k = OneKey(form, s.key);
        if (qEnvironmentVariableIsSet("ZS_BENCH_MARKS"))
            std::fprintf(stderr, "idle at %.6f\n", MonotonicSeconds());
        busy.push_back(k.settling.busyMs);
        std::printf(
            "  %-20s busy %7.1f ms, %7.1f ms processor time; timers resting after %s%s\n", s.what,
            k.settling.busyMs, k.settling.cpuMs,
            k.timersRestMs < 0 ? "NEVER" : QByteArray::number(k.timersRestMs, 'f', 0).constData(),
            k.timersRestMs < 0 ? "" : " ms");
        if (!k.settling.quiet) std::printf("  (not idle again within 30 s)\n");
    }
    std::sort(busy.begin(), busy.end());
    const double median = busy[busy.size() / 2];
    std::printf(
        "one key on 250 MB until idle again: %.1f ms median, %.1f ms worst (goal under %.0f ms; "
        "the peer %.0f ms)\n",
        median, busy.back(), kGoalMs, kPeerMs);
    const int typedTag = int(zs::Module1().CsdKeywords.indexOf(QStringLiteral("<CsLicence>"))) - 1;
    if (typedTag >= 0 && form.Tree->topLevelItem(typedTag)->text(0) != "<CsLicence>")
        std::printf("  WRONG: the typed tag is not in the section tree\n");
    pane.ClearModify(2);
    std::fflush(stdout);
    std::_Exit(0);
}
