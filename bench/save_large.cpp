// Saving a large document after one key, as a composer does it: each save in a process of its
// own, on a document freshly loaded into the editor window, one key typed in the middle, then
// the window's Save; its processor time, user and kernel apart. A kernel may reach a large range
// of the program's memory slowly when it copies it into a file, and only the first save of a
// freshly loaded text meets that: the pages a save has once reached cost the next save little.
// The same save with the kernel's huge pages refused to the process (the program offers its
// large blocks for them), and in Windows-1252. Against them, in fresh processes too, the same
// bytes in one touched block of memory, as a plain program writes them atomically and flushed:
// straight from the block in one write, and a megabyte at a time through a small buffer. The
// goal comes from a peer editor saving 250 MB of such lines in 0.16 s of processor time: at
// most that. Each figure is the median of a few rounds.
// Usage: save_large [megabytes, 250 unless given]
#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/SafeFile.h"

namespace {

constexpr double kPeerSaveCpuS = 0.16;  // per 250 MB
constexpr qint64 kMB = qint64(1) << 20;
constexpr int kRounds = 3;

struct Cpu {
    double user = 0;
    double kernel = 0;
};

Cpu ProcessCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
            usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6};
}

// A unified file of about `bytes`: a short orchestra, then one short note event a line. A
// Windows-1252 file says so in a comment ("é" as one byte), which no UTF-8 file holds.
bool WriteNoteLines(const QString& path, qint64 bytes, bool ansi) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray head = QByteArray("<CsoundSynthesizer>\n<CsInstruments>\n") +
                            (ansi ? "; caf\xE9\n" : "; cafe\n") +
                            "sr = 48000\nksmps = 32\nnchnls = 1\n0dbfs = 1\ninstr 1\n"
                            "  a1 oscili p4, p5\n  out a1\nendin\n</CsInstruments>\n<CsScore>\n";
    const QByteArray tail = "e\n</CsScore>\n</CsoundSynthesizer>\n";
    const QByteArray block = QByteArray("i 1 0.01 0.5 440\n").repeated(int(kMB / 17));
    file.write(head);
    for (qint64 body = bytes - head.size() - tail.size(); body > 0; body -= block.size())
        file.write(block.left(qsizetype(std::min<qint64>(body, block.size()))));
    file.write(tail);
    return file.error() == QFileDevice::NoError;
}

// One round, in the process that measures it: the figures on one line ("user kernel wall
// huge"), or nothing when the save did not go through.

// The process's memory on huge pages, in MB.
double HugePagesMb() {
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("AnonHugePages:"))
            return line.mid(14).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void PrintRound(const Cpu& before, const Cpu& after, double wall) {
    std::printf("%.4f %.4f %.4f %.1f\n", after.user - before.user, after.kernel - before.kernel,
                wall, HugePagesMb());
}

// The window's Save of path after one key, on the text the window has just loaded.
bool WindowRound(const QString& path, bool ansi) {
    zs::bench::PrepareWindowBenchmark();
    const qint64 before = QFileInfo(path).size();
    const zs::bench::OpenedWindow opened = zs::bench::OpenUnifiedFile(path);
    zs::FormCSD& form = *opened.form;
    zs::LeditControl& pane = *form.LEDIT1;
    if (!zs::MsgBoxScript::Shown().empty() || pane.IsEmpty()) return false;
    pane.StartLine = pane.EndLine = pane.LineCount() / 2;
    pane.StartPos = pane.EndPos = 0;
    pane.SetSelection();
    pane.SetFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Semicolon, Qt::NoModifier, ";");
    QApplication::sendEvent(pane.Engine(), &press);
    QApplication::processEvents();
    const Cpu cpu0 = ProcessCpu();
    QElapsedTimer clock;
    clock.start();
    const bool saved = form.menuFileSalvaOrchestra_Click();
    const double wall = clock.nsecsElapsed() / 1e9;
    const Cpu cpu1 = ProcessCpu();
    const bool whole = saved && zs::MsgBoxScript::Shown().empty() &&
                       QFileInfo(path).size() == before + 1 && pane.IsAnsiEncoded() == ansi;
    if (whole) PrintRound(cpu0, cpu1, wall);
    form.Unload();
    QApplication::processEvents();
    return whole;
}

// A plain program's atomic, flushed save of the bytes of path held in one touched block of
// memory (taken as the program takes its large blocks), written straight from the block or
// through a buffer of `piece` bytes.
bool PlainRound(const QString& path, qint64 piece) {
    const std::optional<QByteArray> raw = zs::ReadRegularFile(path);
    if (!raw) return false;
    const auto size = static_cast<std::size_t>(raw->size());
    const std::unique_ptr<char[]> text(new char[size]);
    std::memcpy(text.get(), raw->constData(), size);
    std::vector<char> buffer(static_cast<std::size_t>(std::max<qint64>(piece, 1)));
    const QByteArray target = QFile::encodeName(path + ".plain");
    const QByteArray temp = target + ".tmp";
    const auto writeAll = [](int fd, const char* at, std::size_t left) {
        while (left > 0) {
            const ssize_t n = ::write(fd, at, left);
            if (n <= 0) return false;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    };
    const Cpu cpu0 = ProcessCpu();
    QElapsedTimer clock;
    clock.start();
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (std::size_t at = 0; ok && at < size;) {
        const std::size_t n = piece > 0 ? std::min(buffer.size(), size - at) : size - at;
        if (piece > 0) std::memcpy(buffer.data(), text.get() + at, n);
        ok = writeAll(fd, piece > 0 ? buffer.data() : text.get() + at, n);
        at += n;
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    const double wall = clock.nsecsElapsed() / 1e9;
    const Cpu cpu1 = ProcessCpu();
    if (ok) PrintRound(cpu0, cpu1, wall);
    ::unlink(temp.constData());
    ::unlink(target.constData());
    return ok;
}

// The medians of the rounds.
struct Figures {
    Cpu cpu;
    double total = 0;
    double wall = 0;
    double hugeMb = 0;  // memory on huge pages at the end of the save
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// kRounds runs of this program, each measuring one round of `kind` on path.
std::optional<Figures> Measure(const QString& kind, const QString& path, bool hugePages) {
    std::vector<double> user, kernel, total, wall, huge;
    for (int round = 0; round < kRounds; ++round) {
        QStringList arguments{QStringLiteral("--round"), kind, path};
        if (!hugePages) arguments << QStringLiteral("--no-huge-pages");
        // A round that did not go through prints nothing.
        const QStringList f =
            zs::bench::OwnProcessRun(arguments, qPrintable(kind), 600000).trimmed().split(' ');
        if (f.size() != 4) return std::nullopt;
        user.push_back(f[0].toDouble());
        kernel.push_back(f[1].toDouble());
        total.push_back(user.back() + kernel.back());
        wall.push_back(f[2].toDouble());
        huge.push_back(f[3].toDouble());
    }
    return Figures{{Median(user), Median(kernel)}, Median(total), Median(wall), Median(huge)};
}

int Round(int argc, char** argv) {
    // Before anything is allocated: the process's large blocks then get no huge pages, though
    // the program asks for them.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-huge-pages") == 0) ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    zs::bench::OffscreenApplication app(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    bool ok = false;
    if (kind == "window") ok = WindowRound(path, path.endsWith("ansi.csd"));
    if (kind == "plain-direct") ok = PlainRound(path, 0);
    if (kind == "plain-buffered") ok = PlainRound(path, kMB);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--round") == 0) return Round(argc, argv);
    zs::bench::OffscreenApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 250;
    const double goalS = kPeerSaveCpuS * megabytes / 250.0;
    const QString utf8 = app.home.path() + "/utf8.csd";
    const QString ansi = app.home.path() + "/ansi.csd";
    if (!WriteNoteLines(utf8, megabytes * kMB, false) ||
        !WriteNoteLines(ansi, megabytes * kMB, true)) {
        std::printf("the documents could not be written\n");
        return 1;
    }
    std::printf(
        "save after one key, %lld MB of short note lines, each save in a fresh process "
        "(processor time, median of %d; goal at most the peer's %.2f s):\n",
        static_cast<long long>(megabytes), kRounds, goalS);
    std::printf("  %-56s %6s %6s %6s %6s %7s\n", "", "user", "kernel", "total", "wall", "huge MB");
    const struct {
        const char* what;
        const char* kind;
        QString path;
        bool hugePages;
    } cases[] = {
        {"plain program, one write from the block", "plain-direct", utf8, true},
        {"plain program, through a 1 MB buffer", "plain-buffered", utf8, true},
        {"the window's Save, UTF-8", "window", utf8, true},
        {"the window's Save, UTF-8, no huge pages", "window", utf8, false},
        {"plain program, one write from the block, no huge pages", "plain-direct", utf8, false},
        {"plain program, through a 1 MB buffer, no huge pages", "plain-buffered", utf8, false},
        {"the window's Save, Windows-1252", "window", ansi, true},
    };
    bool all = true;
    for (const auto& c : cases) {
        const std::optional<Figures> f = Measure(c.kind, c.path, c.hugePages);
        if (!f) {
            std::printf("  %-56s did not go through\n", c.what);
            all = false;
            continue;
        }
        std::printf("  %-56s %6.3f %6.3f %6.3f %6.3f %7.0f\n", c.what, f->cpu.user, f->cpu.kernel,
                    f->total, f->wall, f->hugeMb);
        std::fflush(stdout);
    }
    QFile::remove(utf8);
    QFile::remove(ansi);
    return all ? 0 : 1;
}
