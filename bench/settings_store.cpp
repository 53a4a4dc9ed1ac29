// Start-up and the settings dialog with a large settings store, each case in a process of its
// own as a start is: the time from the start of the program's start-up until its first window
// is loaded, and the processor time it took (user and kernel), for stores of many keys, of
// 50 MB of keys of a few values, of 50 MiB of keys of one value each (936k sections), of a
// 50 MB UTF-16 export, of one section of a million values, of long values and of random bytes,
// and of a very deep key path; each against reading the same store file raw (as any text file
// is read), and against a start on a store of the program's own settings alone;
// the size of the store once the start has written it, and whether that write kept every other
// line byte for byte; the time of the dialog's Save and Exit on a large store; and the peak
// memory of the start and of the Save and Exit (not of making the store). Then the same
// start-up, with a document on the command line too, and the time of Save and Exit to report
// its refusal, while another holder keeps the store's lock.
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
#include <random>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/settings/Registry.h"
#include "project_editor/FormORCSCO.h"

namespace {

constexpr qint64 k50MB = 50 * 1000 * 1000;

struct Case {
    const char* name;
    int keys;               // keys of another tool, a few values each
    qint64 keyBytes;        // or as many of them as fill this many bytes
    qint64 randomBytes;     // bytes of no store at all, before the keys
    qint64 sectionBytes;    // the colours' key with 50-byte value lines, as many as fill this
    qint64 longValueBytes;  // one key of values of a megabyte, as many as fill this many bytes
    qint64 smallBytes;      // keys of another tool of one value each, as many as fill this
    int deepParts;          // one key this deep
    bool utf16;             // the store as a UTF-16 export
    bool save;              // also the settings dialog's Save and Exit with one setting changed
};

// 50 MiB of keys of one value each: 936,226 of them, beside the program's own two.
constexpr qint64 k50MiB = 50 * 1024 * 1024;

const Case kCases[] = {
    {"own settings", 0, 0, 0, 0, 0, 0, 0, false, false},
    {"1,000 keys", 1000, 0, 0, 0, 0, 0, 0, false, false},
    {"16,000 keys", 16000, 0, 0, 0, 0, 0, 0, false, false},
    {"150,000 keys", 150000, 0, 0, 0, 0, 0, 0, false, true},
    {"50 MB of keys", 0, k50MB, 0, 0, 0, 0, 0, false, true},
    {"936k small keys", 0, 0, 0, 0, 0, k50MiB, 0, false, true},
    {"50 MB UTF-16", 0, k50MB / 2, 0, 0, 0, 0, 0, true, true},
    {"50 MB one key", 0, 0, 0, k50MB, 0, 0, 0, false, true},
    {"50 MB long values", 0, 0, 0, 0, k50MB, 0, 0, false, false},
    {"50 MB random", 0, 0, k50MB, 0, 0, 0, 0, false, true},
    {"3,000-part key", 0, 0, 0, 0, 0, 0, 3000, false, false},
    {"100,000-part key", 0, 0, 0, 0, 0, 0, 100000, false, true},
};

// A store as another tool, or a broken disk, might leave it: bytes of no store at all, then
// the program's own settings, optionally one key whose path has deepParts parts, then many keys
// of a few values each, many keys of one value each, one key of many short values, or one of
// long values. The many short values are in the key of the program's colours, so that each
// colour the start reads is looked for among them all. A UTF-16 export holds the same lines in
// UTF-16LE after a byte-order mark; the sizes count the lines in UTF-8.
QByteArray StoreFile(const Case& c) {
    QByteArray out;
    if (c.randomBytes > 0) {
        std::mt19937 random(7);
        out.resize(c.randomBytes);
        for (char& b : out) b = static_cast<char>(random());
        out += "\r\n";
    } else {
        out = "Windows Registry Editor Version 5.00\r\n\r\n";
    }
    // The first-run question is answered, so the start window opens without waiting for it.
    out += "[HKEY_CURRENT_USER\\Software\\Zolvane\\InstallPath]\r\n\"First\"=\"0\"\r\n\r\n";
    out += "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\r\n\"TabSize\"=\"4\"\r\n\r\n";
    if (c.deepParts > 0) {
        out += "[HKEY_CURRENT_USER";
        for (int i = 0; i < c.deepParts; ++i) out += "\\k";
        out += "]\r\n\"Deep\"=\"1\"\r\n\r\n";
    }
    for (int i = 0; i < c.keys || out.size() < c.keyBytes; ++i) {
        out += "[HKEY_CURRENT_USER\\Software\\Vendor" + QByteArray::number(i % 97) + "\\Item" +
               QByteArray::number(i) + "]\r\n";
        out += "\"Name\"=\"item number " + QByteArray::number(i) + "\"\r\n";
        out += "\"Count\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\r\n";
        out += "\"Path\"=\"/home/composer/pieces/piece" + QByteArray::number(i) + ".csd\"\r\n\r\n";
    }
    for (int i = 1; out.size() < c.smallBytes; ++i)
        out += "[HKEY_CURRENT_USER\\Software\\Other\\K" +
               QByteArray::number(i).rightJustified(7, '0') + "]\r\n\"v\"=\"x\"\r\n\r\n";
    if (c.sectionBytes > 0) out += "[HKEY_CURRENT_USER\\Software\\Zolvane\\Colors]\r\n";
    for (int i = 1; out.size() < c.sectionBytes; ++i)
        out += "\"Value" + QByteArray::number(i).rightJustified(7, '0') +
               "\"=\"some text, as another tool kept\"\r\n";
    if (c.longValueBytes > 0) out += "[HKEY_CURRENT_USER\\Software\\Vendor\\Long]\r\n";
    for (int i = 1; out.size() < c.longValueBytes; ++i)
        out += "\"Long" + QByteArray::number(i) + "\"=\"" + QByteArray(1000 * 1000, 'v') + "\"\r\n";
    if (!c.utf16) return out;
    const QString text = QString::fromUtf8(out);
    return "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The store's text, as UTF-8 whatever the file's encoding.
QByteArray AsUtf8(const QByteArray& bytes) {
    if (!bytes.startsWith("\xFF\xFE")) return bytes;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2)
        .toUtf8();
}

QString StorePath() {
    return zs::Registry::FilePath(zs::RegRoot::CurrentUser);
}

// The case's store, written; false when it could not be.
bool WriteStore(const Case& c) {
    QDir().mkpath(QFileInfo(StorePath()).absolutePath());
    const QByteArray bytes = StoreFile(c);
    QFile file(StorePath());
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// This process's peak of memory set back to what it holds now, so that OwnPeakRssKb tells the
// peak of what follows, not of making the store; where the system cannot, it stays as it was.
void ResetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Whether the store the start wrote is the one it found with lines of the program's own
// settings added (the installed Csound, recorded), every other byte as it was.
bool KeptTheRest(const QByteArray& found, QByteArray written) {
    if (found.startsWith("\xFF\xFE") != written.startsWith("\xFF\xFE")) return false;
    written = AsUtf8(written);
    for (const char* name : {"\r\n\"FileCsound\"=", "\r\n\"FileGuida\"="}) {
        const qsizetype at = written.indexOf(name);
        if (at >= 0) written.remove(at + 2, written.indexOf("\r\n", at + 2) - at);
    }
    return written == AsUtf8(found);
}

// Processor time of this process so far: user and kernel, in ms.
struct Cpu {
    double user = 0;
    double kernel = 0;
};
Cpu CpuNow() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3,
            usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3};
}

// Processor ms to read the store file whole into memory, as a text file is read, without
// looking at it.
double RawReadCpuMs() {
    const Cpu before = CpuNow();
    QFile file(StorePath());
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    const Cpu after = CpuNow();
    return after.user + after.kernel - before.user - before.kernel;
}

// The store's lock held as a stopped instance holds it: from an open file description of its
// own, which conflicts with the program's even in this process.
class HeldLock {
  public:
    HeldLock() {
        const QByteArray path = QFile::encodeName(StorePath() + ".lock");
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

// One start on a store of the program's own settings first, in folders of their own, so that
// the figures of the start measured next hold the store alone, not the loading of fonts and
// the program's data files.
bool WarmUp(const QString& root) {
    zs::bench::PointXdgFoldersAt(root + "/warm-up");
    if (!WriteStore(kCases[0])) return false;
    zs::ResetModule1();
    zs::FormInstance<zs::Form1>::Get();
    UnloadAll();
    return true;
}

// The start on one case's store, in this process: its figures on one line.
int RunCase(const Case& c, const QString& root) {
    if (!WarmUp(root)) return 1;
    zs::bench::PointXdgFoldersAt(root + "/case");
    if (!WriteStore(c)) return 1;
    const double fileMb = QFileInfo(StorePath()).size() / 1e6;
    const double rawMs = std::max(RawReadCpuMs(), 0.001);

    zs::ResetModule1();
    ResetPeakRss();
    QElapsedTimer start;
    start.start();
    const Cpu before = CpuNow();
    zs::FormInstance<zs::Form1>::Get();
    const Cpu after = CpuNow();
    const double startMs = start.nsecsElapsed() / 1e6;
    const double userMs = after.user - before.user;
    const double kernelMs = after.kernel - before.kernel;
    long peakKb = zs::bench::OwnPeakRssKb();
    const double writtenMb = QFileInfo(StorePath()).size() / 1e6;
    QFile written(StorePath());
    const bool kept =
        written.open(QIODevice::ReadOnly) && KeptTheRest(StoreFile(c), written.readAll());
    written.close();

    double saveMs = -1;
    if (c.save) {
        ResetPeakRss();
        zs::FormImpostazioni& dialog = zs::FormInstance<zs::FormImpostazioni>::Get();
        dialog.Show();
        QCoreApplication::processEvents();
        dialog.textTabSize->setText(QStringLiteral("6"));
        QElapsedTimer save;
        save.start();
        dialog.Command1_Click();
        saveMs = save.nsecsElapsed() / 1e6;
        peakKb = std::max(peakKb, zs::bench::OwnPeakRssKb());
        if (zs::FormInstance<zs::FormImpostazioni>::Exists()) {
            std::fprintf(stderr, "%s: the settings were not saved\n", c.name);
            return 1;
        }
    }
    UnloadAll();
    std::printf("%-17s %7.2f %9.1f %8.1f %8.1f %9.1f %6.1f %8.2f %5s", c.name, fileMb, startMs,
                userMs, kernelMs, rawMs, (userMs + kernelMs) / rawMs, writtenMb,
                kept ? "yes" : "NO");
    if (saveMs >= 0) {
        std::printf(" %8.1f", saveMs);
    } else {
        std::printf(" %8s", "-");
    }
    std::printf(" %7.0f", peakKb / 1024.0);
    // For the run that started it: the start's wall and processor time.
    std::printf("\t%.1f %.1f", startMs, userMs + kernelMs);
    return 0;
}

// Another holder keeps the store's lock: the start reads without it, and its writes (the
// installed Csound recorded, the document put first in the recent files) do not hold it up.
// Then Save and Exit, some seconds later as a user changes a setting, waits its bounded time
// for the lock and reports the refusal.
int RunWithLockHeld(bool document, const QString& root) {
    if (!WarmUp(root)) return 1;
    zs::bench::PointXdgFoldersAt(root + "/case");
    const QString path = root + "/song.csd";
    QFile song(path);
    if (!song.open(QIODevice::WriteOnly) ||
        song.write("<CsoundSynthesizer>\n<CsInstruments>\ninstr 1\nendin\n</CsInstruments>\n"
                   "<CsScore>\ni1 0 1\n</CsScore>\n</CsoundSynthesizer>\n") < 0)
        return 1;
    song.close();
    zs::MsgBoxScript::Enable(true);
    if (!WriteStore(kCases[0])) return 1;
    HeldLock lock;
    if (!lock.Held()) return 1;
    zs::ResetModule1();
    zs::Form1::SetCommandLine(document ? path : QString());
    QElapsedTimer start;
    start.start();
    zs::FormInstance<zs::Form1>::Get();
    const double startMs = start.nsecsElapsed() / 1e6;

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
    zs::Form1::SetCommandLine(QString());
    std::printf("%-30s %15.1f %10.1f", document ? "document on the command line" : "start window",
                startMs, saveMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    // A case run in a process of its own: "--case N" or "--lock-held 0|1".
    if (argc == 3) {
        QApplication app(argc, argv);
        zs::Form::SetLastWindowHandler([] {});
        const int n = QByteArray(argv[2]).toInt();
        if (QByteArray(argv[1]) == "--case" && n >= 0 && n < int(std::size(kCases)))
            return RunCase(kCases[n], root.path());
        if (QByteArray(argv[1]) == "--lock-held") return RunWithLockHeld(n != 0, root.path());
        return 2;
    }

    QCoreApplication app(argc, argv);
    std::printf(
        "start on each store in a process of its own; processor time of the start, against "
        "reading the store raw; whether the start's write kept every line but its own; the "
        "start's wall and processor time over a start on the program's own settings alone; the "
        "peak memory of the start and the save\n");
    std::printf("%-17s %7s %9s %8s %8s %9s %6s %8s %5s %8s %7s %9s %9s", "store", "file MB",
                "start ms", "user ms", "kernel", "raw read", "ratio", "after MB", "kept", "save ms",
                "peak MB", "+start ms", "+cpu ms");
    double ownStartMs = 0;
    double ownCpuMs = 0;
    for (int n = 0; n < int(std::size(kCases)); ++n) {
        const QString out =
            zs::bench::OwnProcessRun({"--case", QString::number(n)}, kCases[n].name);
        const qsizetype tab = out.lastIndexOf(u'\t');
        if (tab < 0) continue;
        const QStringList start = out.mid(tab + 1).split(u' ');
        const double startMs = start.value(0).toDouble();
        const double cpuMs = start.value(1).toDouble();
        if (n == 0) {
            ownStartMs = startMs;
            ownCpuMs = cpuMs;
        }
        std::printf("\n%s %9.0f %9.0f", qPrintable(out.left(tab)), startMs - ownStartMs,
                    cpuMs - ownCpuMs);
    }
    std::printf("\n\n%-30s %15s %10s", "lock held by another", "start ms", "refusal ms");
    for (int document = 0; document < 2; ++document)
        zs::bench::PrintOwnProcessRun({"--lock-held", QString::number(document)},
                                      "lock held by another");
    std::printf("\n");
    return 0;
}
