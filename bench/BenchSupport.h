// What every benchmark needs before it starts the program's code: fresh per-user folders, so a
// figure never depends on the settings or data of whoever runs it; its peak memory; a window's
// set-up; the editor window opened on a file.
#pragma once

#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/Form.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"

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
// own, and prints what it printed (the font system's notes on stderr would bury the figures),
// or that it had not finished within five minutes.
inline void PrintOwnProcessRun(const QStringList& arguments, const char* what) {
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished();
        std::printf("\n%s: not finished within 300 s\n", what);
        return;
    }
    std::printf("\n%s", child.readAllStandardOutput().constData());
}

}  // namespace zs::bench
