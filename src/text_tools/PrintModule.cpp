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
#include <vector>

#include "platform/Paths.h"
#include "platform/RichTextBox.h"

namespace zs {

namespace {
// Band between the top margin's rule and the first line of text.
constexpr double kHeaderBandTwips = 570;

struct PlacedLine {
    QTextLayout* layout;
    int index;
    double top;  // document coordinates
    double bottom;
};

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
}  // namespace

QPrinter& Printer() {
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

QString PageHeaderText(const QString& fileName, int page) {
    return paths::FileNameOf(fileName) + QStringLiteral(" - Page ") + QString::number(page);
}

int PrintRichText(const RichTextBuffer& richText, int leftMargin, int topMargin, int rightMargin,
                  int bottomMargin, const QString& fileName) {
    return PrintRichText(Printer(), richText, leftMargin, topMargin, rightMargin, bottomMargin,
                         fileName);
}

int PrintRichText(QPrinter& printer, const RichTextBuffer& richText, int leftMargin, int topMargin,
                  int rightMargin, int bottomMargin, const QString& fileName) {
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

    // Line breaking with the printer's metrics; the text's own line ends are paragraph ends.
    QString text = richText.Text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(TabStopDistance(printer, font, richText.TabSize));
    document.setDefaultTextOption(option);
    document.setDocumentMargin(0);
    document.setPlainText(text);
    document.setTextWidth(qMax(1.0, bodyWidth));
    document.size();  // lays out the whole text (layout is otherwise done in steps)

    std::vector<PlacedLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const double y0 = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back({layout, i, y0 + line.y(), y0 + line.y() + line.height()});
        }
    }

    int page = 1;
    std::size_t next = 0;
    for (;;) {
        // The header sits on the second text line of the printable area, at the left margin.
        painter.drawText(QPointF(printable.left() + toX(leftMargin),
                                 printable.top() + lineHeight + painter.fontMetrics().ascent()),
                         PageHeaderText(fileName, page));
        const double ruleY = printable.top() + toY(topMargin);
        painter.drawLine(QPointF(printable.left(), ruleY), QPointF(printable.right(), ruleY));

        std::size_t placed = 0;
        if (bodyWidth > 0 && next < lines.size()) {
            const double pageTop = lines[next].top;
            while (next < lines.size() && lines[next].bottom - pageTop <= bodyHeight) {
                const PlacedLine& l = lines[next];
                const QPointF origin = l.layout->position();
                l.layout->lineAt(l.index).draw(
                    &painter, QPointF(bodyLeft + origin.x(), bodyTop + origin.y() - pageTop));
                ++next;
                ++placed;
            }
        }
        // Done, or no line fits on a page: another page would not take one either.
        if (next >= lines.size() || placed == 0) break;
        if (!printer.newPage()) break;
        ++page;
    }
    painter.end();
    return page;
}

}  // namespace zs
