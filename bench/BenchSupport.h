// What every benchmark needs before it starts the program's code: fresh per-user folders, so a
// figure never depends on the settings or data of whoever runs it; its peak memory; a window's
// set-up; the editor window opened on a file.
#pragma once

#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/windows/Form.h"

namespace zs::bench {

// Points the XDG folders at new private folders under root.
inline void PointXdgFoldersAt(const QString& root) {
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = root + "/" + name;
        QDir().mkpath(folder);
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toUtf8());
    }
}

// What a benchmark of windows starts with: the offscreen platform, the settings and data
// folders in a fresh temporary folder (home), then the application.
struct OffscreenHome {
    OffscreenHome() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        PointXdgFoldersAt(home.path());
    }
    QTemporaryDir home;
};
class OffscreenApplication : public OffscreenHome, public QApplication {
  public:
    OffscreenApplication(int& argc, char** argv) : QApplication(argc, argv) {}
};

// The peak of this process's memory (inherited from the process that started it, when that was
// larger).
inline long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak of this program's own memory since it started: unlike PeakRssKb, not inherited
// from the process that started it.
inline long OwnPeakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return PeakRssKb();
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return PeakRssKb();
}

// What the benchmarks of a whole window set first: message boxes answered by script (none is
// expected), no end of the program when the window closes, a window of a usual size, and the
// program's data files read.
inline void PrepareWindowBenchmark() {
    zs::MsgBoxScript::Enable(true);
    zs::Form::SetLastWindowHandler([] {});
    zs::SharedState& m = zs::Module1();
    m.WindowPlacement = {0, 0, 15000, 12000, false};
    m.WheelScrollLines = 3;
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();
}

// The unified-file editor opened on path as the command line opens it, and the time until its
// first screen is drawn (into an image: on the offscreen platform a repaint draws nothing).
struct OpenedWindow {
    zs::FormCSD* form = nullptr;
    qint64 firstScreenNs = 0;
};
inline OpenedWindow OpenUnifiedFile(const QString& path) {
    zs::Module1().CsdFilePath = path;
    QElapsedTimer t;
    t.start();
    zs::FormCSD& form = zs::FormInstance<zs::FormCSD>::Get();
    form.Show();
    QApplication::processEvents();
    form.LEDIT1->Engine()->viewport()->grab();
    return {&form, t.nsecsElapsed()};
}

// Runs this program again with arguments, so that what the run measures has a process of its
// own, and returns what it printed (the font system's notes on stderr would bury the figures);
// null, said so, when it had not finished within timeoutMs.
inline QString OwnProcessRun(const QStringList& arguments, const char* what,
                             int timeoutMs = 300000) {
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        std::printf("\n%s: not finished within %d s\n", what, timeoutMs / 1000);
        return QString();
    }
    return QString::fromUtf8(child.readAllStandardOutput());
}

// OwnProcessRun, printing what the run printed.
inline void PrintOwnProcessRun(const QStringList& arguments, const char* what) {
    const QString out = OwnProcessRun(arguments, what);
    if (!out.isNull()) std::printf("\n%s", qPrintable(out));
}

// A unified file of exactly `bytes`: a short orchestra, then one ordinary note event a line.
inline bool WriteNoteLines(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray head =
        "<CsoundSynthesizer>\n<CsInstruments>\nsr = 48000\nksmps = 32\nnchnls = 1\n"
        "0dbfs = 1\ninstr 1\n  a1 oscili p4, p5\n  out a1\nendin\n</CsInstruments>\n"
        "<CsScore>\n";
    const QByteArray tail = "e\n</CsScore>\n</CsoundSynthesizer>\n";
    const QByteArray line = "i 1 0.01 0.5 440\n";
    file.write(head);
    const QByteArray block = line.repeated((1 << 20) / line.size());
    qint64 body = bytes - head.size() - tail.size();
    for (; body >= block.size(); body -= block.size()) file.write(block);
    file.write(line.repeated(body / line.size()));
    // The last bytes make the size exact: a comment line of what is left.
    const qint64 rest = body % line.size();
    if (rest > 0) file.write(QByteArray(";").append(QByteArray(rest - 2, ' ')).append('\n'));
    file.write(tail);
    return file.error() == QFileDevice::NoError && file.size() == bytes;
}

// The editor window opened as the command line opens it on a new unified file of `bytes` of
// short note lines, written into folder and removed once open; null when it was not opened.
inline zs::FormCSD* OpenNoteLines(const QString& folder, qint64 bytes) {
    zs::MsgBoxScript::Enable(true);
    zs::Form::SetLastWindowHandler([] {});
    zs::Module1().WindowPlacement = {0, 0, 15000, 12000, false};
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();
    const QString path = folder + QStringLiteral("/notes.csd");
    if (!WriteNoteLines(path, bytes)) return nullptr;
    const OpenedWindow opened = OpenUnifiedFile(path);
    QFile::remove(path);
    if (!zs::MsgBoxScript::Shown().empty() || opened.form->LEDIT1->IsEmpty()) return nullptr;
    return opened.form;
}

// Processor time the whole process has used so far (every thread, user and system), in ms.
inline double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The caret on a line in the middle of the pane, in view, the pane with the focus.
inline void CaretInTheMiddle(zs::LeditControl& pane) {
    pane.SetFirstVisibleLine(pane.LineCount() / 2);
    pane.StartLine = pane.EndLine = pane.LineCount() / 2 + 5;
    pane.StartPos = pane.EndPos = 3;
    pane.SetSelection();
    pane.SetFocus();
    QApplication::processEvents();
}

// Runs the event loop for a time, sleeping while nothing is due, as the program's own loop does.
inline void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// How long the program stayed busy after something was asked of it.
struct Settling {
    double busyMs = 0;   // until the end of the last busy slice
    double cpuMs = 0;    // processor time used until then
    bool quiet = false;  // it did come to rest within the limit
};

// Runs the event loop in slices of 20 ms until the process has been quiet for quietMs (no
// slice used more than a quarter of its time in processor time: a wake-up alone costs up to
// a millisecond on a busy virtual machine) or limitMs have passed.
inline Settling RunUntilQuiet(int quietMs = 500, int limitMs = 30000) {
    constexpr int kSliceMs = 20;
    Settling s;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = ProcessCpuMs();
    double quietSince = 0;
    while (wall.elapsed() < limitMs) {
        const double before = ProcessCpuMs();
        RunEventLoop(kSliceMs);
        const double now = wall.nsecsElapsed() / 1e6;
        if (ProcessCpuMs() - before > kSliceMs / 4.0) {
            s.busyMs = now;
            s.cpuMs = ProcessCpuMs() - cpu0;
            quietSince = now;
        } else if (now - quietSince >= quietMs) {
            s.quiet = true;
            break;
        }
    }
    return s;
}

}  // namespace zs::bench
