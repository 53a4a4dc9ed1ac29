// The print commands of the editor windows: the printer dialog (with the choice of printing the
// selection only where there is one), the text copied into the work buffer in the editors'
// font and tab width, and each text printed within the print margins under a header of its own
// file name.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace zs {

class CommonDialog;
class LeditControl;
class RichTextBuffer;

// The printer dialog's flags: no print-to-file box, a device context, collate; 4 added
// disables the selection choice, 1 added preselects it.
constexpr int kPrintDialogFlags = 1048848;
// Print margins are whole millimetres; the page printer takes twips.
constexpr int kTwipsPerMillimetre = 57;

// The font the texts print in: the editors' own.
struct PrintFont {
    QString name;
    double size = 0;
};

// One text: "No Document to print!" when it is empty; else the printer dialog, then the
// selection (when the user keeps that choice) or the whole text, under a header of path.
// Nothing happens after a cancelled dialog. While the text prints, a dialog modal over owner
// names the page being printed and offers Cancel, and the windows stay painted; Cancel stops
// the print and leaves no part of it in a file. The buffer is emptied after a whole-text print.
void PrintEditorText(CommonDialog& dialog, QWidget* owner, RichTextBuffer& buffer,
                     const LeditControl& text, const PrintFont& font, const QString& path);

// Several texts after one printer dialog without the selection choice, each as a print
// document of its own under a header of its path, under one progress dialog. Printed to a file,
// each text goes to a file of its own (PrintFileForPart), never one over the other. A text that
// fails or is cancelled ends the command; the texts printed before it stay printed. The buffer
// ends empty.
struct PrintPart {
    const LeditControl* text;
    QString path;        // the header's file name
    QString fileSuffix;  // what tells its file apart when printing to a file
};
void PrintEditorTexts(CommonDialog& dialog, QWidget* owner, RichTextBuffer& buffer,
                      const PrintFont& font, const std::vector<PrintPart>& parts);

// The file of one text of a print to a file: the chosen name with "-" and the suffix before
// its extension ("song.pdf" and "score" give "song-score.pdf"; "song" gives "song-score").
QString PrintFileForPart(const QString& outputFile, const QString& suffix);

}  // namespace zs
