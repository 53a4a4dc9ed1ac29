// Page printing to PDF, read back with pdftotext: headers, every line once and in order, and
// the end of printing when no line fits on a page.
#include <gtest/gtest.h>

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <vector>

#include "TestSupport.h"
#include "platform/windows/RichTextBox.h"
#include "text_tools/PrintModule.h"

using namespace zs;

namespace {

// The text of each page of a PDF.
QStringList PdfPages(const QString& pdf) {
    // pdftotext writes the text to standard output ("-"). A form feed follows each page, so
    // splitting on it leaves one empty piece at the end, which is dropped. A run that does not
    // finish in time gives an empty list, and the callers' size checks then fail.
    test::ChildProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(test::kWaitMs)) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Lines are trimmed and blank ones dropped, so comparisons ignore layout spacing.
QStringList NonEmptyLines(const QString& page) {
    QStringList lines;
    for (const QString& l : page.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) lines << l.trimmed();
    return lines;
}

// This is called again with a new file name to reuse the same printer for a second output.
void PdfPrinter(QPrinter& printer, const QString& pdf) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

}  // namespace

// The name is the text after the last '/', followed by " - Page n". A path ending in '/' leaves an
// empty name, so the header starts with a blank.
TEST(PageHeader, NameAfterLastSlash) {
    EXPECT_EQ(PageHeaderText("/home/me/a.b/song.csd", 3), "song.csd - Page 3");
    EXPECT_EQ(PageHeaderText("song.csd", 1), "song.csd - Page 1");
    EXPECT_EQ(PageHeaderText("/home/me/", 2), " - Page 2");
    // A backslash is part of a Linux file name.
    EXPECT_EQ(PageHeaderText("/x/a\\b.csd", 1), "a\\b.csd - Page 1");
}

// The zero-padded numbers ("row001 text") make any lost, repeated or reordered line show up in the
// final list comparison.
TEST(PrintRichText, LongTextHeadsEveryPageAndPrintsEveryLineOnceInOrder) {
    test::TempDir dir;
    const QString pdf = dir.file("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, pdf);
    RichTextBuffer buffer;
    buffer.FontName = QStringLiteral("DejaVu Sans Mono");
    buffer.FontSize = 10;
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("row%1 text").arg(i, 3, 10, QLatin1Char('0'));
    buffer.SetText(lines.join(QStringLiteral("\r\n")));
    const QString path = QStringLiteral("/home/composer/works.v2/song.csd");
    const QString before = path;

    // By the test's own comment, a margin of 5700 is 100 mm, so 570 is about 10 mm on each side.
    const int pages = PrintRichText(printer, buffer, 570, 570, 570, 570, path);
    // The header is built from the path, and the caller's string must come back unchanged.
    EXPECT_EQ(path, before);
    ASSERT_GE(pages, 3);

    const QStringList texts = PdfPages(pdf);
    // The returned page count has to match the pages actually in the PDF.
    ASSERT_EQ(texts.size(), pages);
    QStringList printed;
    for (int p = 0; p < texts.size(); ++p) {
        const QStringList rows = NonEmptyLines(texts[p]);
        ASSERT_FALSE(rows.isEmpty());
        // On every page the first line is the header with that page's number. The lines after it,
        // joined across all pages, must equal the source lines exactly.
        EXPECT_EQ(rows.first(), QStringLiteral("song.csd - Page %1").arg(p + 1));
        for (int i = 1; i < rows.size(); ++i) printed << rows[i];
    }
    EXPECT_EQ(printed, lines);
}

// Empty text still yields one page holding only its header.
TEST(PrintRichText, EmptyTextPrintsOneHeaderPage) {
    test::TempDir dir;
    const QString pdf = dir.file("empty.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, pdf);
    RichTextBuffer buffer;
    EXPECT_EQ(PrintRichText(printer, buffer, 570, 570, 570, 570, "/a/b.csd"), 1);
    const QStringList texts = PdfPages(pdf);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(NonEmptyLines(texts[0]), QStringList{"b.csd - Page 1"});
}

TEST(PrintRichText, StopsWhenNoLineFitsOnAPage) {
    // Top and bottom margins of 100 mm on paper 210 mm high leave no room for a line.
    test::TempDir dir;
    const QString pdf = dir.file("tight.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, pdf);
    // A5 replaces the A4 that PdfPrinter set.
    printer.setPageSize(QPageSize(QPageSize::A5));
    RichTextBuffer buffer;
    buffer.SetText(QStringLiteral("one\r\ntwo\r\nthree"));
    // With no room for a body line, printing ends after the first header page and returns 1,
    // rather than looping without progress.
    EXPECT_EQ(PrintRichText(printer, buffer, 570, 5700, 570, 5700, "/a/b.csd"), 1);
    const QStringList texts = PdfPages(pdf);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(NonEmptyLines(texts[0]), QStringList{"b.csd - Page 1"});

    // Side margins that meet leave no width either.
    const QString pdf2 = dir.file("narrow.pdf");
    // The same printer gets a new output file, and A5 stays set.
    PdfPrinter(printer, pdf2);
    // Left and right margins of 5700 each leave no width on a 148 mm wide A5 page.
    EXPECT_EQ(PrintRichText(printer, buffer, 5700, 570, 5700, 570, "/a/b.csd"), 1);
}

// A word of 300 characters is wider than the body, so it is broken over several rows. Joining
// those rows must give the whole word back with nothing cut off.
TEST(PrintRichText, LineLongerThanTheBodyIsBrokenNeverCutOff) {
    test::TempDir dir;
    const QString pdf = dir.file("long.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, pdf);
    RichTextBuffer buffer;
    buffer.FontName = QStringLiteral("DejaVu Sans Mono");
    buffer.FontSize = 10;
    const QString longWord = QStringLiteral("Z").repeated(300);
    buffer.SetText(QStringLiteral("before\r\n") + longWord + QStringLiteral("\r\nafter"));
    ASSERT_EQ(PrintRichText(printer, buffer, 570, 570, 570, 570, "/a/b.csd"), 1);
    const QStringList rows = NonEmptyLines(PdfPages(pdf).value(0));
    // At least five rows: the header, "before", two or more pieces of the word, and "after".
    ASSERT_GE(rows.size(), 5);
    EXPECT_EQ(rows[1], "before");
    EXPECT_EQ(rows.last(), "after");
    EXPECT_EQ(rows.mid(2, rows.size() - 3).join(QString()), longWord);
}

// The callback gets the characters done, the total, and a page number, and returning true lets
// printing go on. Each line here is 27 characters plus CR LF, 29 in all, over 4000 lines.
TEST(PrintRichText, LongTextLaidOutAsItPrintsTellsItsProgressAndFillsEveryPageAlike) {
    test::TempDir dir;
    const QString pdf = dir.file("long.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, pdf);
    RichTextBuffer buffer;
    buffer.FontName = QStringLiteral("DejaVu Sans Mono");
    buffer.FontSize = 10;
    // Lines of 29 characters with their CR LF: some of the pieces the text is laid out in meet
    // between a CR and its LF.
    QStringList lines;
    for (int i = 1; i <= 4000; ++i)
        lines << QStringLiteral("i1 %1 0.5 0.25 440 ; note").arg(i, 4, 10, QLatin1Char('0'));
    const QString text = lines.join(QStringLiteral("\r\n"));
    buffer.SetText(text);

    struct Report {
        qint64 done, total;
        int page;
    };
    std::vector<Report> reports;
    const int pages = PrintRichText(printer, buffer, 570, 570, 570, 570, "/a/score.sco",
                                    [&](qint64 done, qint64 total, int page) {
                                        reports.push_back({done, total, page});
                                        return true;
                                    });
    ASSERT_GE(pages, 40);
    // Before the first page, then after each page but the last: its number, and the characters
    // printed by then, growing to short of all.
    ASSERT_EQ(reports.size(), std::size_t(pages));
    const qint64 total = text.size();
    EXPECT_EQ(reports[0].done, 0);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].page, int(i));
        EXPECT_EQ(reports[i].total, total);
        if (i > 0) {
            EXPECT_GT(reports[i].done, reports[i - 1].done);
        }
        EXPECT_LT(reports[i].done, total);
    }

    // Every line once and in order, and every page but the last as full as the first.
    const QStringList texts = PdfPages(pdf);
    ASSERT_EQ(texts.size(), pages);
    QStringList printed;
    qsizetype perPage = -1;
    for (int p = 0; p < texts.size(); ++p) {
        const QStringList rows = NonEmptyLines(texts[p]);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first(), QStringLiteral("score.sco - Page %1").arg(p + 1));
        // The first page sets the row count that every later page but the last must match.
        if (perPage < 0) perPage = rows.size();
        if (p + 1 < texts.size()) {
            EXPECT_EQ(rows.size(), perPage) << "page " << p + 1;
        }
        printed << rows.mid(1);
    }
    EXPECT_EQ(printed, lines);
}

// A callback returning false stops printing, and the function then returns 0. With last = 0 it
// stops on the report for page 0; with last = 2 it stops once pages 0 and 1 were allowed.
TEST(PrintRichText, StoppedPrintLeavesTheFileAsItWasAndNothingBesideIt) {
    test::TempDir dir;
    RichTextBuffer buffer;
    QString text;
    for (int i = 0; i < 300000; ++i) text += QStringLiteral("i1 %1 0.5 0.25 440\n").arg(i);
    buffer.SetText(text);
    for (const bool earlier : {true, false}) {
        const QString pdf = dir.file(earlier ? "earlier.pdf" : "new.pdf");
        // A file already at the output path must keep its bytes after a stopped print.
        if (earlier) test::WriteFile(pdf, "an earlier print");
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, pdf);
        // Stopped before the first page, or after the second.
        for (const int last : {0, 2}) {
            int told = -1;
            EXPECT_EQ(PrintRichText(printer, buffer, 570, 570, 570, 570, "/a/b.sco",
                                    [&](qint64, qint64, int page) {
                                        told = page;
                                        return page < last;
                                    }),
                      0);
            EXPECT_EQ(told, last);
            // The printer's output name is still the one set before printing.
            EXPECT_EQ(printer.outputFileName(), pdf);
        }
    }
    EXPECT_EQ(test::ReadFile(dir.file("earlier.pdf")), "an earlier print");
    // Counting hidden files too, only the earlier file remains: a stopped print leaves no partial
    // output beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"earlier.pdf"});
    EXPECT_EQ(buffer.Text(), text);
}
