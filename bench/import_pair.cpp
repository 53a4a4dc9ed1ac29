// Importing large files, against opening the document they make: an orchestra and a score of
// 128 MB and 127 MB imported into the unified-file editor window, against opening the unified
// file of the same text; that unified file imported into the project window, against the same
// open. Then two refusals: a pair past the size of one document together, refused unread, and a
// pair within it whose lines together pass the most a document may have. Each import and open
// runs in a process of its own on a fresh window, so its processor time (user and kernel) and
// peak memory are its own.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/DocumentLimits.h"
#include "project_editor/FormORCSCO.h"

namespace {

constexpr qint64 MB = qint64(1) << 20;

// Lines of `line` until the file holds about `bytes`.
bool WriteLines(const QString& path, const QByteArray& line, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray block = line.repeated((1 << 20) / line.size());
    for (qint64 written = 0; written + block.size() <= bytes;) written += file.write(block);
    return file.error() == QFileDevice::NoError;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What a run in a process of its own reports: its processor seconds, its peak in MB, and what
// the window holds and said.
void Report(const char* what, double cpu, qint64 ns, qint64 characters) {
    std::printf("%s:\n", what);
    std::printf("  time %.2f s, processor %.2f s, peak memory %.0f MB\n", ns / 1e9, cpu,
                zs::bench::OwnPeakRssKb() / 1024.0);
    std::printf("  characters taken: %lld; messages: %zu\n", static_cast<long long>(characters),
                zs::MsgBoxScript::Shown().size());
    for (const zs::ShownMessage& shown : zs::MsgBoxScript::Shown())
        std::printf("    %s\n", qPrintable(shown.text.split(QStringLiteral("\r\n")).last()));
    // The figures for the parent to compare, on a line of their own.
    std::printf("  = %.4f %ld\n", cpu, zs::bench::OwnPeakRssKb());
    std::fflush(stdout);
}

// In a process of its own: one action on a window already shown, measured from before it to
// after it.
template <typename Window, typename Action>
int MeasureOnly(const char* what, Action action) {
    zs::bench::PrepareWindowBenchmark();
    zs::DialogScript::Enable(true);
    Window& form = zs::FormInstance<Window>::Get();
    form.Show();
    QApplication::processEvents();
    const double cpu = CpuSeconds();
    QElapsedTimer t;
    t.start();
    const qint64 characters = action(form);
    QApplication::processEvents();
    Report(what, CpuSeconds() - cpu, t.nsecsElapsed(), characters);
    std::_Exit(0);
}

// Runs one measure in a process of its own and returns its processor seconds and peak kB.
struct Figures {
    double cpu = -1;
    long peakKb = -1;
};
Figures Run(const QStringList& arguments) {
    const QString out = zs::bench::OwnProcessRun(arguments, qPrintable(arguments.value(1)), 600000);
    Figures figures;
    for (const QString& line : out.split('\n')) {
        if (!line.startsWith(QStringLiteral("  = "))) {
            std::printf("%s\n", qPrintable(line));
            continue;
        }
        const QStringList parts = line.mid(4).split(' ');
        figures.cpu = parts.value(0).toDouble();
        figures.peakKb = parts.value(1).toLong();
    }
    return figures;
}

void Compare(const char* what, const Figures& imported, const Figures& opened) {
    if (imported.cpu < 0 || opened.cpu <= 0 || opened.peakKb <= 0) return;
    std::printf(
        "%s against the open: processor %.2fx (goal at most 1.5x), peak memory %.2fx "
        "(goal at most 1.3x)\n\n",
        what, imported.cpu / opened.cpu, double(imported.peakKb) / opened.peakKb);
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    zs::Module1().RootFolder = app.home.path() + "/";
    if (argc == 4) {
        const QString path = QString::fromLocal8Bit(argv[3]);
        if (std::strcmp(argv[1], "--import-pair") == 0) {
            return MeasureOnly<zs::FormCSD>(argv[2], [&](zs::FormCSD& form) {
                zs::DialogScript::Answers({path});
                form.menuFileImportaORCSCO_Click();
                return form.LEDIT1->TextLength();
            });
        }
        if (std::strcmp(argv[1], "--open") == 0) {
            return MeasureOnly<zs::FormCSD>(argv[2], [&](zs::FormCSD& form) {
                form.OpenFileByName(path);
                return form.LEDIT1->TextLength();
            });
        }
        if (std::strcmp(argv[1], "--import-csd") == 0) {
            return MeasureOnly<zs::FormORCSCO>(argv[2], [&](zs::FormORCSCO& form) {
                zs::DialogScript::Answers({path});
                form.menuFileImportaCSD_Click();
                return form.LEDIT1->TextLength() + form.LEDIT2->TextLength();
            });
        }
    }

    const QString home = app.home.path();
    // An orchestra and a score of ordinary lines whose unified text is just within the size a
    // document may have; and the unified text an import makes of them, as a file of its own.
    const QByteArray note = "i 1 0.01 0.5 440\n";
    if (!WriteLines(home + "/near.orc", "  a1 oscili p4, p5\n", 128 * MB) ||
        !WriteLines(home + "/near.sco", note, 127 * MB) ||
        !WriteLines(home + "/large.orc", note, 150 * MB) ||
        !WriteLines(home + "/large.sco", note, 150 * MB))
        return 1;
    const QByteArray shortNote = "i 1 0 0.5 440\n";
    const qint64 halfLines = (zs::kMaxDocumentLines / 2 + 500'000) * shortNote.size();
    if (!WriteLines(home + "/lines.orc", shortNote, halfLines) ||
        !WriteLines(home + "/lines.sco", shortNote, halfLines))
        return 1;
    {
        QFile orc(home + "/near.orc");
        QFile sco(home + "/near.sco");
        QFile csd(home + "/near.csd");
        if (!orc.open(QIODevice::ReadOnly) || !sco.open(QIODevice::ReadOnly) ||
            !csd.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        // The frame the import puts around the two texts, with their LF line ends.
        csd.write("<CsoundSynthesizer>\n\n<CsOptions>\n</CsOptions>\n\n<CsInstruments>\n\n");
        while (!orc.atEnd()) csd.write(orc.read(MB));
        csd.write("\n\n</CsInstruments>\n\n<CsScore>\n\n");
        while (!sco.atEnd()) csd.write(sco.read(MB));
        csd.write("\n\n</CsScore>\n\n</CsoundSynthesizer>\n\n");
    }

    const QString csd = home + "/near.csd";
    const Figures opened = Run({QStringLiteral("--open"),
                                QStringLiteral("open the unified file of the pair (%1 MB)")
                                    .arg(QFileInfo(csd).size() / double(MB), 0, 'f', 1),
                                csd});
    const Figures pair =
        Run({QStringLiteral("--import-pair"), QStringLiteral("import ORC/SCO of 128 MB + 127 MB"),
             home + "/near.orc"});
    Compare("import ORC/SCO", pair, opened);
    const Figures project =
        Run({QStringLiteral("--import-csd"),
             QStringLiteral("the project window's import of that unified file"), csd});
    Compare("the project window's import", project, opened);
    Run({QStringLiteral("--import-pair"),
         QStringLiteral("two files of 150 MB (refused unread: size; goal under 1 s and 100 MB)"),
         home + "/large.orc"});
    Run({QStringLiteral("--import-pair"),
         QStringLiteral("two files of 113 MB, 8.5 million lines each (refused once read: lines)"),
         home + "/lines.orc"});
    return 0;
}
