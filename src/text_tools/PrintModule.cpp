// Page printing of a text buffer with QPrinter and the text layout of QTextDocument.
#include "text_tools/PrintModule.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <optional>
#include <vector>

#include "platform/files/Paths.h"
#include "platform/files/SafeFile.h"
#include "platform/windows/RichTextBox.h"

namespace zs {

namespace {
// Band between the top margin's rule and the first line of text.
constexpr double kHeaderBandTwips = 570;
// About how many characters of the text are laid out at a time (whole paragraphs always).
constexpr qsizetype kPartCharacters = 16384;

// The tab stop distance that puts a tab stop every tabSize blanks of the font on the printer.
// The text layout scales the distance it is given from screen to printer resolution by a
// factor of its own; the factor is measured on a probe line instead of assumed.
double TabStopDistance(QPrinter& printer, const QFont& font, int tabSize) {
    constexpr double kProbeDistance = 1000;
    QTextDocument probe;
    probe.documentLayout()->setPaintDevice(&printer);
    probe.setDefaultFont(font);
    probe.setDocumentMargin(0);
    QTextOption option;
    option.setTabStopDistance(kProbeDistance);
    probe.setDefaultTextOption(option);
    probe.setPlainText(QStringLiteral("\tx"));
    probe.size();
    const QTextLayout* layout = probe.begin().layout();
    const double scale =
        layout && layout->lineCount() > 0 ? layout->lineAt(0).cursorToX(1) / kProbeDistance : 0;
    const double blanks =
        qMax(1, tabSize) * QFontMetricsF(font, &printer).horizontalAdvance(QLatin1Char(' '));
    return scale > 0 ? blanks / scale : blanks;
}

// The printed lines of a text (its own line ends, CR LF, LF or CR, end paragraphs), broken to the
// body's width with the printer's metrics, laid out a few paragraphs at a time as the pages ask for
// them. A paragraph's lines do not depend on the paragraphs around it, so each part is laid out
// as a document of its own and placed below the one before: the lines and their positions are
// those of the whole text laid out at once, while only the part being printed is held.
class PrintedLines {
  public:
    PrintedLines(QString text, QPrinter& printer, const QFont& font, double tabStopDistance,
                 double width)
        : text_(std::move(text)) {
        document_.setUndoRedoEnabled(false);
        document_.documentLayout()->setPaintDevice(&printer);
        document_.setDefaultFont(font);
        // A word wider than the body is broken anywhere (the document's own wrapping).
        QTextOption option = document_.defaultTextOption();
        option.setTabStopDistance(tabStopDistance);
        document_.setDefaultTextOption(option);
        document_.setDocumentMargin(0);
        document_.setTextWidth(qMax(1.0, width));
        LayOutNextPart();
    }

    bool AtEnd() const { return at_ >= lines_.size(); }

    // The line to print next; only while not AtEnd. Its top and bottom are measured from the
    // top of the text.
    struct Line {
        double top;
        double bottom;
    };
    Line Current() const {
        const Placed& l = lines_[at_];
        const double top = partTop_ + l.layout->position().y() + l.layout->lineAt(l.index).y();
        return {top, top + l.layout->lineAt(l.index).height()};
    }

    // Draws the current line with the top of the text at origin.
    void DrawCurrent(QPainter& painter, const QPointF& origin) const {
        const Placed& l = lines_[at_];
        l.layout->lineAt(l.index).draw(&painter,
                                       origin + l.layout->position() + QPointF(0, partTop_));
    }

    // On to the next line; the next part of the text is laid out once this one is printed.
    void Next() {
        if (++at_ < lines_.size() || partEnd_ > text_.size()) return;
        const QTextBlock last = document_.lastBlock();
        partTop_ += last.layout()->position().y() + last.layout()->boundingRect().height();
        LayOutNextPart();
    }

    // Characters of the text before the current line (a CR LF before it in its part counts as
    // one), and in all.
    qint64 Done() const {
        if (AtEnd()) return Total();
        const Placed& l = lines_[at_];
        return partStart_ + l.block + l.layout->lineAt(l.index).textStart();
    }
    qint64 Total() const { return text_.size(); }

  private:
    struct Placed {
        QTextLayout* layout;
        int index;
        qsizetype block;  // the block's first character in its part
    };

    void LayOutNextPart() {
        lines_.clear();
        at_ = 0;
        partStart_ = partEnd_;
        if (partStart_ > text_.size()) return;
        // Whole paragraphs: a part ends at a line end (CR LF, LF or CR), or with the text. After
        // a line end that ends the text comes a part of its own: the empty last line.
        qsizetype end = text_.size();
        partEnd_ = end + 1;
        for (qsizetype i = partStart_ + kPartCharacters; i < text_.size(); ++i) {
            const QChar c = text_[i];
            if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
            const bool crlf = c == QLatin1Char('\n') && text_[i - 1] == QLatin1Char('\r');
            end = crlf ? i - 1 : i;
            partEnd_ = i + 1;
            if (c == QLatin1Char('\r') && i + 1 < text_.size() && text_[i + 1] == QLatin1Char('\n'))
                ++partEnd_;
            break;
        }
        QString part = text_.mid(partStart_, end - partStart_);
        part.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        part.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        document_.setPlainText(part);
        document_.size();  // lays out the whole part (layout is otherwise done in steps)
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                lines_.push_back({layout, i, block.position()});
        }
    }

    const QString text_;
    QTextDocument document_;
    std::vector<Placed> lines_;
    std::size_t at_ = 0;
    qsizetype partStart_ = 0;
    qsizetype partEnd_ = 0;  // where the next part starts
    double partTop_ = 0;     // the part's top, measured from the top of the text
};

// The pages of the text on a printer that prints them where it is set to.
int PrintPages(QPrinter& printer, const RichTextBuffer& richText, int leftMargin, int topMargin,
               int rightMargin, int bottomMargin, const QString& fileName,
               const PrintProgress& progress) {
    if (progress && !progress(0, richText.Text().size(), 0)) return 0;
    // Coordinates are measured from the paper's edges.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;

    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    auto toX = [dpiX](double twips) { return twips * dpiX / 1440.0; };
    auto toY = [dpiY](double twips) { return twips * dpiY / 1440.0; };
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);

    const double bodyLeft = toX(leftMargin);
    const double bodyTop = toY(double(topMargin) + kHeaderBandTwips);
    const double bodyWidth = paper.width() - toX(rightMargin) - bodyLeft;
    const double bodyHeight = paper.height() - toY(bottomMargin) - bodyTop;

    QFont font;
    if (!richText.FontName.isEmpty()) font.setFamily(richText.FontName);
    if (richText.FontSize > 0) font.setPointSizeF(richText.FontSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double lineHeight = painter.fontMetrics().lineSpacing();

    // Without a width no line fits: nothing is laid out.
    std::optional<PrintedLines> lines;
    if (bodyWidth > 0)
        lines.emplace(richText.Text(), printer, font,
                      TabStopDistance(printer, font, richText.TabSize), bodyWidth);

    int page = 1;
    for (;;) {
        // The header sits on the second text line of the printable area, at the left margin.
        painter.drawText(QPointF(printable.left() + toX(leftMargin),
                                 printable.top() + lineHeight + painter.fontMetrics().ascent()),
                         PageHeaderText(fileName, page));
        const double ruleY = printable.top() + toY(topMargin);
        painter.drawLine(QPointF(printable.left(), ruleY), QPointF(printable.right(), ruleY));

        int placed = 0;
        if (lines && !lines->AtEnd()) {
            const double pageTop = lines->Current().top;
            while (!lines->AtEnd() && lines->Current().bottom - pageTop <= bodyHeight) {
                lines->DrawCurrent(painter, QPointF(bodyLeft, bodyTop - pageTop));
                lines->Next();
                ++placed;
            }
        }
        // Done, or no line fits on a page: another page would not take one either.
        if (!lines || lines->AtEnd() || placed == 0) break;
        if (progress && !progress(lines->Done(), lines->Total(), page)) {
            // Stopped: whatever the printer can still take back is dropped.
            printer.abort();
            painter.end();
            return 0;
        }
        if (!printer.newPage()) break;
        ++page;
    }
    return painter.end() ? page : 0;
}
}  // namespace

QPrinter& Printer() {
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

QString PageHeaderText(const QString& fileName, int page) {
    return paths::FileNameOf(fileName) + QStringLiteral(" - Page ") + QString::number(page);
}

int PrintRichText(const RichTextBuffer& richText, int leftMargin, int topMargin, int rightMargin,
                  int bottomMargin, const QString& fileName, const PrintProgress& progress) {
    return PrintRichText(Printer(), richText, leftMargin, topMargin, rightMargin, bottomMargin,
                         fileName, progress);
}

int PrintRichText(QPrinter& printer, const RichTextBuffer& richText, int leftMargin, int topMargin,
                  int rightMargin, int bottomMargin, const QString& fileName,
                  const PrintProgress& progress) {
    const QString outputFile = printer.outputFileName();
    if (outputFile.isEmpty())
        return PrintPages(printer, richText, leftMargin, topMargin, rightMargin, bottomMargin,
                          fileName, progress);
    // A file takes the print only once it is whole: a stopped or failed print leaves no part of
    // one, and the file that was there stays as it was.
    AtomicFileWriter file(outputFile);
    if (!file.Open()) return 0;
    printer.setOutputFileName(file.TemporaryPath());
    const int pages = PrintPages(printer, richText, leftMargin, topMargin, rightMargin,
                                 bottomMargin, fileName, progress);
    printer.setOutputFileName(outputFile);
    return pages > 0 && file.Commit() ? pages : 0;
}

}  // namespace zs
