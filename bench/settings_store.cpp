// Start-up and the settings dialog with a large settings store: time from the start of the
// program's start-up until its first window is loaded, for stores of many keys, of a single
// very large value and of a very deep key path, and the time of the dialog's Save and Exit on a
// large store; each against reading the same store file raw, and the start-up also against
// one on a store of the program's own settings alone. Then the same start-up, with a document on
// the command line too, and the time of Save and Exit to report its refusal, while another
// holder keeps the store's lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/MsgBox.h"
#include "platform/Registry.h"
#include "project_editor/FormORCSCO.h"

namespace {

// A store as another tool might leave it: many keys of a few values each, the program's own
// settings among them, optionally one value of valueBytes characters and one key whose path
// has deepParts parts.
QByteArray StoreFile(int keys, qint64 valueBytes, int deepParts) {
    QByteArray out = "Windows Registry Editor Version 5.00\r\n\r\n";
    // The first-run question is answered, so the start window opens without waiting for it.
    out += "[HKEY_CURRENT_USER\\Software\\Zolvane\\InstallPath]\r\n\"First\"=\"0\"\r\n\r\n";
    out += "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\r\n\"TabSize\"=\"4\"\r\n";
    if (valueBytes > 0) out += "\"Huge\"=\"" + QByteArray(valueBytes, 'v') + "\"\r\n";
    out += "\r\n";
    if (deepParts > 0) {
        out += "[HKEY_CURRENT_USER";
        for (int i = 0; i < deepParts; ++i) out += "\\k";
        out += "]\r\n\"Deep\"=\"1\"\r\n\r\n";
    }
    for (int i = 0; i < keys; ++i) {
        out += "[HKEY_CURRENT_USER\\Software\\Vendor" + QByteArray::number(i % 97) + "\\Item" +
               QByteArray::number(i) + "]\r\n";
        out += "\"Name\"=\"item number " + QByteArray::number(i) + "\"\r\n";
        out += "\"Count\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\r\n";
        out += "\"Path\"=\"/home/composer/pieces/piece" + QByteArray::number(i) + ".csd\"\r\n\r\n";
    }
    return out;
}

bool WriteStore(int keys, qint64 valueBytes, int deepParts) {
    const QString path = zs::Registry::FilePath(zs::RegRoot::CurrentUser);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = StoreFile(keys, valueBytes, deepParts);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Milliseconds to read the store file whole, without parsing it.
double RawReadMs(qint64* bytes) {
    QElapsedTimer raw;
    raw.start();
    QFile file(zs::Registry::FilePath(zs::RegRoot::CurrentUser));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    *bytes = file.readAll().size();
    return raw.nsecsElapsed() / 1e6;
}

// The process's peak memory so far.
double PeakMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The store's lock held as a stopped instance holds it: from an open file description of its
// own, which conflicts with the program's even in this process.
class HeldLock {
  public:
    HeldLock() {
        const QByteArray path =
            QFile::encodeName(zs::Registry::FilePath(zs::RegRoot::CurrentUser) + ".lock");
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Held() const { return held_; }

  private:
    int fd_ = -1;
    bool held_ = false;
};

void UnloadAll() {
    if (auto* f = zs::FormInstance<zs::FormImpostazioni>::Peek()) f->Unload();
    if (auto* f = zs::FormInstance<zs::FormCSD>::Peek()) f->Unload();
    if (auto* f = zs::FormInstance<zs::FormORCSCO>::Peek()) f->Unload();
    if (auto* f = zs::FormInstance<zs::Form1>::Peek()) f->Unload();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    zs::bench::PointXdgFoldersAt(root.path() + "/warm-up");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zs::Form::SetLastWindowHandler([] {});

    // One start on a store of the program's own settings first, so that the figures below hold
    // the other keys alone.
    if (!WriteStore(0, 0, 0)) return 1;
    zs::ResetModule1();
    zs::FormInstance<zs::Form1>::Get();
    UnloadAll();

    struct Case {
        const char* name;
        int keys;
        qint64 valueBytes;
        int deepParts;
        bool save;  // also the settings dialog's Save and Exit with one setting changed
    };
    const Case cases[] = {
        {"own settings", 0, 0, 0, false},      {"1,000 keys", 1000, 0, 0, false},
        {"4,000 keys", 4000, 0, 0, false},     {"16,000 keys", 16000, 0, 0, false},
        {"150,000 keys", 150000, 0, 0, true},  {"one 10 MB value", 0, 10 * 1000 * 1000, 0, false},
        {"3,000-part key", 0, 0, 3000, false}, {"100,000-part key", 0, 0, 100000, true},
    };
    std::printf("%-18s %8s %15s %12s %8s %9s %10s %8s %9s\n", "store", "file MB", "first window ms",
                "raw read ms", "ratio", "vs own", "save ms", "ratio", "peak MB");
    int n = 0;
    double ownMs = 0;
    for (const Case& c : cases) {
        zs::bench::PointXdgFoldersAt(root.path() + "/case" + QString::number(n++));
        if (!WriteStore(c.keys, c.valueBytes, c.deepParts)) return 1;
        qint64 rawBytes = 0;
        const double rawMs = std::max(RawReadMs(&rawBytes), 0.001);

        zs::ResetModule1();
        QElapsedTimer start;
        start.start();
        zs::FormInstance<zs::Form1>::Get();
        const double startMs = start.nsecsElapsed() / 1e6;
        if (&c == &cases[0]) ownMs = startMs;

        double saveMs = 0;
        if (c.save) {
            zs::FormImpostazioni& dialog = zs::FormInstance<zs::FormImpostazioni>::Get();
            dialog.Show();
            QCoreApplication::processEvents();
            dialog.textTabSize->setText(QStringLiteral("6"));
            QElapsedTimer save;
            save.start();
            dialog.Command1_Click();
            saveMs = save.nsecsElapsed() / 1e6;
            if (zs::FormInstance<zs::FormImpostazioni>::Exists()) {
                std::fprintf(stderr, "%s: the settings were not saved\n", c.name);
                return 1;
            }
        }
        UnloadAll();
        std::printf("%-18s %8.2f %15.1f %12.2f %8.1f %9.1f", c.name, rawBytes / 1e6, startMs, rawMs,
                    startMs / rawMs, startMs / std::max(ownMs, 0.001));
        if (c.save)
            std::printf(" %10.1f %8.1f", saveMs, saveMs / rawMs);
        else
            std::printf(" %10s %8s", "-", "-");
        std::printf(" %9.0f\n", PeakMb());
    }

    // Another holder keeps the store's lock: the start reads without it, and its writes (the
    // installed Csound recorded, the document put first in the recent files) do not hold it up.
    std::printf("\n%-30s %15s %9s %10s\n", "lock held by another", "first window ms", "vs own",
                "refusal ms");
    const QString document = root.path() + "/song.csd";
    QFile song(document);
    if (!song.open(QIODevice::WriteOnly) ||
        song.write("<CsoundSynthesizer>\n<CsInstruments>\ninstr 1\nendin\n</CsInstruments>\n"
                   "<CsScore>\ni1 0 1\n</CsScore>\n</CsoundSynthesizer>\n") < 0)
        return 1;
    song.close();
    zs::MsgBoxScript::Enable(true);
    for (const QString& commandLine : {QString(), document}) {
        zs::bench::PointXdgFoldersAt(root.path() + "/case" + QString::number(n++));
        if (!WriteStore(0, 0, 0)) return 1;
        HeldLock lock;
        if (!lock.Held()) return 1;
        zs::ResetModule1();
        zs::Form1::SetCommandLine(commandLine);
        QElapsedTimer start;
        start.start();
        zs::FormInstance<zs::Form1>::Get();
        const double startMs = start.nsecsElapsed() / 1e6;

        // Save and Exit, some seconds later as a user changes a setting, waits its bounded time
        // for the lock, then reports the refusal.
        zs::FormImpostazioni& dialog = zs::FormInstance<zs::FormImpostazioni>::Get();
        dialog.Show();
        QCoreApplication::processEvents();
        dialog.textTabSize->setText(QStringLiteral("6"));
        QThread::sleep(3);
        zs::MsgBoxScript::Clear();
        QElapsedTimer save;
        save.start();
        dialog.Command1_Click();
        const double saveMs = save.nsecsElapsed() / 1e6;
        if (zs::MsgBoxScript::Shown().size() != 1) {
            std::fprintf(stderr, "the refused save was not reported\n");
            return 1;
        }
        UnloadAll();
        std::printf("%-30s %15.1f %9.1f %10.1f\n",
                    commandLine.isEmpty() ? "start window" : "document on the command line",
                    startMs, startMs / std::max(ownMs, 0.001), saveMs);
    }
    zs::Form1::SetCommandLine(QString());
    return 0;
}
