// Processor time the program uses while the editor window shows a 15 MB document, then one of
// 250 MB (each in a process of its own), and nothing happens: no key, no mouse, nothing to track.
// Measured over a minute (or the seconds given as the argument, scaled to a minute), once with the
// focus in the pane (its caret blinks until it rests, ten seconds after the last input) and once
// with the focus elsewhere; the timer events of the span are counted by receiver.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "csd_editor/FormCSD.h"
#include "platform/editor/LeditControl.h"

namespace {

// The document a window is measured idle with, and the largest kind, each in its own process.
constexpr qint64 kDocumentBytes[] = {15'000'000, 250'000'000};
constexpr double kGoalMsPerMinute = 60;
constexpr double kPeerMsPerMinute = 10;

// Counts the timer events the application delivers, by the receiver's class and name.
class TimerCounter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (counting && event->type() == QEvent::Timer)
            ++counts[QByteArray(watched->metaObject()->className()) + " " +
                     watched->objectName().toUtf8()];
        return false;
    }
    bool counting = false;
    std::map<QByteArray, long> counts;
};

struct Span {
    double cpuMs = 0;
    std::map<QByteArray, long> timerEvents;
};

Span Idle(TimerCounter& counter, int seconds) {
    counter.counts.clear();
    counter.counting = true;
    const double cpu0 = zs::bench::ProcessCpuMs();
    zs::bench::RunEventLoop(seconds * 1000);
    Span s{zs::bench::ProcessCpuMs() - cpu0, counter.counts};
    counter.counting = false;
    return s;
}

void Report(const char* what, const Span& s, int seconds) {
    const double perMinute = s.cpuMs * 60.0 / seconds;
    std::printf("  %s: %.1f ms processor time a minute (%.1f ms in %d s)\n", what, perMinute,
                s.cpuMs, seconds);
    std::vector<std::pair<long, QByteArray>> byCount;
    for (const auto& [who, n] : s.timerEvents) byCount.emplace_back(n, who);
    std::sort(byCount.rbegin(), byCount.rend());
    for (const auto& [n, who] : byCount)
        std::printf("    %6ld timer events to %s\n", n, who.constData());
}

// In a process of its own: the window idle with `bytes` of short notes open.
int IdleWith(qint64 bytes, int seconds) {
    auto& app = *static_cast<QApplication*>(QCoreApplication::instance());
    QTemporaryDir home;
    zs::FormCSD* opened = zs::bench::OpenNoteLines(home.path(), bytes);
    if (!opened) {
        std::printf("idle_cpu: the document was not opened\n");
        return 1;
    }
    zs::FormCSD& form = *opened;
    TimerCounter counter;
    app.installEventFilter(&counter);
    // A key first, so the document is modified and everything that follows a change has run.
    zs::bench::CaretInTheMiddle(*form.LEDIT1);
    form.LEDIT1->SetSelText(QStringLiteral("x"));
    zs::bench::RunUntilQuiet(1000, 60000);

    std::printf("idle_cpu: %lld bytes of short notes open and modified, no input, %d s a span%s\n",
                static_cast<long long>(bytes), seconds,
                seconds == 60 ? "" : " (figures scaled to a minute)");
    const Span focused = Idle(counter, seconds);
    Report("the pane focused, its caret resting after ten seconds", focused, seconds);
    form.TextOpcode->setFocus();
    zs::bench::RunUntilQuiet(500, 10000);
    const Span elsewhere = Idle(counter, seconds);
    Report("the focus in the opcode bar, no caret", elsewhere, seconds);
    std::printf(
        "idle with %lld MB open: %.1f ms a minute (goal at most %.0f ms; the peer %.0f ms with "
        "15 MB)\n",
        static_cast<long long>(bytes / 1'000'000), focused.cpuMs * 60.0 / seconds, kGoalMsPerMinute,
        kPeerMsPerMinute);
    form.LEDIT1->ClearModify(2);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

// idle_cpu [seconds]: each document size in a process of its own, spans of `seconds` (60).
int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--bytes") == 0)
        return IdleWith(std::atoll(argv[2]), std::max(1, std::atoi(argv[3])));
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    for (const qint64 bytes : kDocumentBytes) {
        zs::bench::PrintOwnProcessRun(
            {QStringLiteral("--bytes"), QString::number(bytes), QString::number(seconds)},
            "idle_cpu");
    }
    return 0;
}
