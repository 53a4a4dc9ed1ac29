// Helpers of the editor window tests: colours, data tables, a small opcode table, the colours a
// pane draws, what a print command printed and where a widget draws anything.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace zs {
class LeditControl;
}

namespace zs::test {

// Gives each of the fifteen shared colours its own value, so every rule can be told apart.
void UseDistinctColours();

// Reads opcode.txt, csd.txt and score.txt from the program's data folder into the shared
// state, with the letter index.
void LoadDataTables();

// Writes a small opcode table (oscil, oscili, reverb, among others) to path and reads it.
void LoadOpcodeFixture(const QString& path);

// The items of a window's menu in display order as "name=caption" ("-" for a separator); with
// withKeyTexts false, the key text after a tab is left out.
QStringList MenuItems(const QWidget* window, const QString& menuName, bool withKeyTexts);

// The colours (text, background; 0x00BBGGRR) the pane draws the character of its text at the
// skip-th occurrence of `what` in, the pane's text being `text`.
std::pair<long, long> ColoursAt(LeditControl* pane, const QString& text, const QString& what,
                                int skip = 0);

// What a print command printed (pdftotext -bbox): its words in reading order, each with its
// left edge in points.
struct Printed {
    struct Word {
        QString text;
        double left = 0;
    };
    std::vector<Word> words;
    // The words joined by blanks.
    std::string Text() const;
    // The left edge of the first such word; -1 when there is none.
    double Left(const QString& word) const;
};

// Runs a print command through the real printer dialog, accepted as it opens (so with the
// range it offers), into a PDF file of that name.
Printed PrintThroughDialog(const QString& pdf, const std::function<void()>& command);

// Runs a print command and presses Cancel in its progress dialog (a real click) once the
// dialog's label satisfies cancelWhen and the window has been painted while the print went on.
// Reports what the dialog showed and whether the click happened.
struct CancelledPrint {
    QStringList labels;  // each label the dialog showed, once, in order
    bool windowPainted = false;
    bool cancelled = false;
};
CancelledPrint CancelPrint(QWidget* window, const std::function<bool(const QString&)>& cancelWhen,
                           const std::function<void()>& command);
// The page a progress label "Printing <name> - Page <n>" names; 0 for another label.
int PrintingPage(const QString& label, const QString& name);

// The smallest rectangle that holds every pixel the widget draws in another colour than its
// background (an empty rectangle when it draws nothing but its background).
QRect InkBounds(QWidget* widget);
// A command that saves under a name its save dialog asks for, and the name that makes it fail.
struct FailingSave {
    const char* command;
    std::function<void()> save;
    QString answer;
};

// Runs each save with its failing name: each reports the failure in one box (style 48), and the
// dialog nextStart opens (cancelled) starts where it did before the saves.
void ExpectFailedSavesMoveNoFolder(const std::vector<FailingSave>& saves,
                                   const std::function<QString()>& nextStart);

}  // namespace zs::test
