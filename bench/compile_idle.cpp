// Processor time the front end spends while a ten-second Csound render runs through the
// run-and-wait loop, as a share of one core, next to Csound's own.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "BenchSupport.h"
#include "platform/processes/Shell.h"
#include "platform/windows/RichTextBox.h"
#include "runs/RunAndWait.h"
#include "runs/RunJobs.h"

namespace {
// Adds user and system time for `who`. `RUSAGE_CHILDREN` covers only children that have ended and
// been waited for, so csound's time counts once its run is over.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    // The XDG folders and the environment are set before `QApplication` is built, so its settings
    // and data paths land in this fresh folder.
    QTemporaryDir root;
    zs::bench::PointXdgFoldersAt(root.path());
    // A platform the caller has already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString csound = QStandardPaths::findExecutable("csound");
    if (csound.isEmpty()) {
        std::printf("compile_idle: csound is not installed\n");
        return 1;
    }
    // A render far longer than the measured span; it is stopped after ten seconds.
    const QString csd = root.path() + "/long.csd";
    QFile file(csd);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(
        "<CsoundSynthesizer>\n<CsOptions>\n-n\n</CsOptions>\n<CsInstruments>\nsr = 44100\n"
        "ksmps = 32\nnchnls = 1\n0dbfs = 1\ninstr 1\na1 oscili 0.2, 440\nout a1\nendin\n"
        "</CsInstruments>\n<CsScore>\ni 1 0 1000000\ne\n</CsScore>\n</CsoundSynthesizer>\n");
    file.close();

    const int spanMs = 10000;
    zs::RichTextBox box;
    auto state = std::make_shared<zs::RunState>();
    // The timer fires only while events are processed, so the stop comes from inside `RunAndWait`.
    QTimer::singleShot(spanMs, [state] { state->RequestStop(); });
    const double selfBefore = CpuSeconds(RUSAGE_SELF);
    const double childBefore = CpuSeconds(RUSAGE_CHILDREN);
    // The unsigned difference of two tick counts stays right even if the counter wraps between
    // them.
    const uint32_t start = zs::Shell::TickCount();
    zs::RunAndWait(state, zs::CsoundCsdJob(csound, csd, root.path() + "/"), &box);
    const double wall = (zs::Shell::TickCount() - start) / 1000.0;
    const double self = CpuSeconds(RUSAGE_SELF) - selfBefore;
    const double child = CpuSeconds(RUSAGE_CHILDREN) - childBefore;

    std::printf("compile_idle: span %.2f s\n", wall);
    // For example, 0.05 s over a 10 s span prints 0.50 %.
    std::printf("  front end CPU: %.3f s = %.2f %% of one core (target under 1 %%)\n", self,
                100.0 * self / wall);
    std::printf("  csound CPU:    %.3f s = %.2f %% of one core\n", child, 100.0 * child / wall);
    // If csound used no measurable time, the ratio prints 0 rather than dividing by zero.
    std::printf("  ratio front end / csound: %.4f\n", child > 0 ? self / child : 0.0);
    return 0;
}
