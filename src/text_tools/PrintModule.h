// Page printing of a text buffer: pages within margins, each under a header of file name and
// page number with a rule at the top margin.
#pragma once

#include <QString>
#include <functional>

class QPrinter;

namespace zs {

class RichTextBuffer;

// The printer the print commands use; the printer dialog configures it.
QPrinter& Printer();

// The header of a page: the part of fileName after its last "/" (all of it when there is
// none), " - Page " and the page number.
QString PageHeaderText(const QString& fileName, int page);

// How far a print has come, told before the first page (as page 0) and after each page but the
// last: the characters of the text printed by then, of all, and the number of the page just
// printed. Answering false stops the print.
using PrintProgress = std::function<bool(qint64 done, qint64 total, int page)>;

// Prints the whole text of richText in its font and tab width, page by page, on the printer.
// The margins are twips from the paper's edges; the body starts 570 twips below the top
// margin, where the header's rule is drawn. A page on which no line fits ends the printing
// after that page. The pages are laid out as they are printed, so the time grows with the
// text. A print to a file replaces the file only once the print is whole. A failure, or a stop
// asked by progress, ends the call silently: the printer is asked to drop the print, and a
// file to print to is left as it was. Returns the number of pages printed (0 when none, also
// when the print failed or was stopped).
int PrintRichText(const RichTextBuffer& richText, int leftMargin, int topMargin, int rightMargin,
                  int bottomMargin, const QString& fileName, const PrintProgress& progress = {});
int PrintRichText(QPrinter& printer, const RichTextBuffer& richText, int leftMargin, int topMargin,
                  int rightMargin, int bottomMargin, const QString& fileName,
                  const PrintProgress& progress = {});

}  // namespace zs
