// Page printing of a text buffer: pages within margins, each under a header of file name and
// page number with a rule at the top margin.
#pragma once

#include <QString>

class QPrinter;

namespace zs {

class RichTextBuffer;

// The printer the print commands use; the printer dialog configures it.
QPrinter& Printer();

// The header of a page: the part of fileName after its last "/" (all of it when there is
// none), " - Page " and the page number.
QString PageHeaderText(const QString& fileName, int page);

// Prints the whole text of richText in its font and tab width, page by page, on the printer.
// The margins are twips from the paper's edges; the body starts 570 twips below the top
// margin, where the header's rule is drawn. A page on which no line fits ends the printing
// after that page. A failure ends the call silently. Returns the number of pages printed (0
// when none).
int PrintRichText(const RichTextBuffer& richText, int leftMargin, int topMargin, int rightMargin,
                  int bottomMargin, const QString& fileName);
int PrintRichText(QPrinter& printer, const RichTextBuffer& richText, int leftMargin, int topMargin,
                  int rightMargin, int bottomMargin, const QString& fileName);

}  // namespace zs
