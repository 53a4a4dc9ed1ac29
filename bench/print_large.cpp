// Printing a long generated score to a PDF file, as Print Document does with it: the time per
// line at three sizes (the largest the size of a 13 MB score), each against the time per line of
// a short score printed in the same run, so a ratio near 1 means the time grows with the text
// and no faster. Also the time until the first page is printed and the longest stretch between
// two pages (how long the window waits at most for its events), and reading the file raw.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "platform/windows/RichTextBox.h"
#include "text_tools/PrintModule.h"

namespace {

double Ms(qint64 ns) {
    return ns / 1e6;
}

// A score of lines notes, with the line ends of a file made elsewhere.
QByteArray Score(int lines) {
    QByteArray text = "<CsScore>\r\nf 1 0 16384 10 1 0.5 0.3 ; sine and partials\r\n";
    const char* pitches[] = {"8.00", "8.02", "8.04", "8.05", "8.07", "8.09", "8.11", "9.00"};
    for (int n = 0; n < lines; ++n) {
        text += "i1 " + QByteArray::number(n * 0.25, 'f', 2) + " 0.5 0.3 " + pitches[n % 8] +
                "\t; bar " + QByteArray::number(n / 16 + 1) + " beat " +
                QByteArray::number(n % 16 + 1) + "\r\n";
    }
    return text + "e\r\n</CsScore>\r\n";
}

struct Figures {
    int lines = 0;
    qint64 bytes = 0;
    int pages = 0;
    qint64 totalNs = 0;
    qint64 firstPageNs = 0;
    qint64 longestGapNs = 0;
    qint64 rawNs = 0;
    double PerLineUs() const { return totalNs / 1e3 / lines; }
};

Figures Print(const QString& folder, int lines) {
    Figures f;
    f.lines = lines;
    const QString source = folder + "/score.sco";
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return f;
        file.write(Score(lines));
    }
    QElapsedTimer raw;
    raw.start();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) return f;
    const QByteArray bytes = file.readAll();
    f.rawNs = raw.nsecsElapsed();
    f.bytes = bytes.size();

    zs::RichTextBuffer buffer;
    buffer.FontName = QStringLiteral("DejaVu Sans Mono");
    buffer.FontSize = 10;
    buffer.TabSize = 8;
    buffer.SetText(QString::fromUtf8(bytes));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(folder + "/print.pdf");

    QElapsedTimer clock;
    qint64 last = 0;
    clock.start();
    f.pages = zs::PrintRichText(printer, buffer, 570, 570, 570, 570, source,
                                [&](qint64, qint64, int page) {
                                    const qint64 now = clock.nsecsElapsed();
                                    if (page == 1) f.firstPageNs = now;
                                    f.longestGapNs = std::max(f.longestGapNs, now - last);
                                    last = now;
                                    return true;
                                });
    f.totalNs = clock.nsecsElapsed();
    f.longestGapNs = std::max(f.longestGapNs, f.totalNs - last);
    QFile::remove(folder + "/print.pdf");
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    zs::bench::OffscreenApplication app(argc, argv);
    const QTemporaryDir& home = app.home;

    const Figures base = Print(home.path(), 5000);
    std::printf("baseline: %d lines, %.1f MB, %d pages in %.0f ms: %.1f us a line\n\n", base.lines,
                base.bytes / 1e6, base.pages, Ms(base.totalNs), base.PerLineUs());
    for (const int lines : {50000, 100000, 300000}) {
        const Figures f = Print(home.path(), lines);
        std::printf("%d lines, %.1f MB, %d pages:\n", f.lines, f.bytes / 1e6, f.pages);
        std::printf("  raw read:                      %9.1f ms\n", Ms(f.rawNs));
        std::printf("  whole print:                   %9.1f ms  (%.0fx raw read)\n", Ms(f.totalNs),
                    double(f.totalNs) / std::max<qint64>(1, f.rawNs));
        std::printf("  per line:                      %9.1f us  (%.2fx the baseline's)\n",
                    f.PerLineUs(), f.PerLineUs() / base.PerLineUs());
        std::printf("  until the first page is done:  %9.1f ms\n", Ms(f.firstPageNs));
        std::printf("  longest stretch between pages: %9.1f ms\n\n", Ms(f.longestGapNs));
    }
    return 0;
}
