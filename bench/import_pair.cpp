// Importing a large orchestra and score into the unified-file editor window: a pair of 150 MB
// files, past the size of one document together, and a pair within it whose lines together
// pass the most a document may have, each refused; then the largest pair that is taken. Each
// import runs in a process of its own, so its processor time and peak memory are its own.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "BenchSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "platform/CommonDialog.h"
#include "platform/DocumentLimits.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"

namespace {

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

// In a process of its own: imports the orchestra at path with its score into an empty window.
int ImportOnly(const char* what, const QString& orchestra) {
    zs::MsgBoxScript::Enable(true);
    zs::DialogScript::Enable(true);
    zs::FormCSD& form = zs::FormInstance<zs::FormCSD>::Get();
    form.Show();
    QApplication::processEvents();
    const double cpu = CpuSeconds();
    QElapsedTimer t;
    t.start();
    zs::DialogScript::Answers({orchestra});
    form.menuFileImportaORCSCO_Click();
    const qint64 ns = t.nsecsElapsed();
    std::printf("%s:\n", what);
    std::printf("import:          %9.2f s  (processor %.2f s; goal for a refusal under 3)\n",
                ns / 1e9, CpuSeconds() - cpu);
    std::printf("peak memory:     %9.1f MB  (goal for a refusal under 1024)\n",
                zs::bench::OwnPeakRssKb() / 1024.0);
    std::printf("characters taken: %lld; messages: %zu\n",
                static_cast<long long>(form.LEDIT1->TextLength()),
                zs::MsgBoxScript::Shown().size());
    for (const zs::ShownMessage& shown : zs::MsgBoxScript::Shown())
        std::printf("  %s\n", qPrintable(shown.text.split(QStringLiteral("\r\n")).last()));
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    zs::Form::SetLastWindowHandler([] {});
    zs::Module1().RootFolder = app.home.path() + "/";
    zs::ReadProgramDataFiles();
    zs::BuildOpcodeLetterIndex();
    if (argc == 4 && std::strcmp(argv[1], "--import") == 0)
        return ImportOnly(argv[2], QString::fromLocal8Bit(argv[3]));

    constexpr qint64 MB = qint64(1) << 20;
    const QString home = app.home.path();
    // 14-byte note lines: two files of 113 MB hold 8.5 million lines each.
    const QByteArray shortNote = "i 1 0 0.5 440\n";
    const qint64 halfLines = (zs::kMaxDocumentLines / 2 + 500'000) * shortNote.size();
    if (!WriteLines(home + "/large.orc", "i 1 0.01 0.5 440\n", 150 * MB) ||
        !WriteLines(home + "/large.sco", "i 1 0.01 0.5 440\n", 150 * MB) ||
        !WriteLines(home + "/lines.orc", shortNote, halfLines) ||
        !WriteLines(home + "/lines.sco", shortNote, halfLines) ||
        !WriteLines(home + "/taken.orc", "i 1 0.01 0.5 440\n", 120 * MB) ||
        !WriteLines(home + "/taken.sco", "i 1 0.01 0.5 440\n", 120 * MB))
        return 1;
    const struct {
        const char* what;
        const char* orchestra;
    } pairs[] = {
        {"two files of 150 MB (refused unread: size)", "/large.orc"},
        {"two files of 113 MB, 8.5 million lines each (refused once read: lines)", "/lines.orc"},
        {"two files of 120 MB of note lines (taken)", "/taken.orc"},
    };
    for (const auto& p : pairs)
        zs::bench::PrintOwnProcessRun(
            {QStringLiteral("--import"), QString::fromUtf8(p.what), home + p.orchestra}, p.what);
    return 0;
}
