// Helpers of the editor window tests.
#include "CsdTestSupport.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>

#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "text_tools/PrintModule.h"

namespace zs::test {

// Each of the fifteen colours gets a value no other one uses, so a colour read back from a pane
// names exactly one rule.
void UseDistinctColours() {
    SharedState& m = Module1();
    m.BackgroundColor = RGB(255, 255, 250);
    m.PlainTextColor = RGB(1, 2, 3);
    m.OrchestraColor = RGB(0, 0, 200);
    m.OrchestraBackColor = RGB(230, 230, 255);
    m.CsdTagColor = RGB(200, 0, 0);
    m.CsdTagBackColor = RGB(255, 230, 230);
    m.RemindersColor = RGB(0, 128, 0);
    m.FilesColor = RGB(128, 0, 128);
    m.FilesBackColor = RGB(250, 230, 250);
    m.MacroColor = RGB(200, 100, 0);
    m.MacroBackColor = RGB(255, 240, 220);
    m.SelectionBackColor = RGB(0, 0, 128);
    m.SelectionForeColor = RGB(255, 255, 255);
    m.InstrEndinColor = RGB(0, 150, 150);
    m.InstrEndinBackColor = RGB(220, 255, 255);
}

void LoadDataTables() {
    ReadProgramDataFiles();
    BuildOpcodeLetterIndex();
}

// Each record becomes three blank-padded fixed-width fields of 50, 150 and 230 bytes, written back
// to back with no line ends; leftJustified does not cut a longer text, but every text here fits.
void LoadOpcodeFixture(const QString& path) {
    const char* records[][3] = {
        {"endin", "Ends an instrument.", "endin"},
        {"instr", "Starts an instrument.", "instr NN"},
        {"o", "A one-letter name.", "o"},
        {"os", "A two-letter name.", "os"},
        {"oscil", "Simple oscillator.", "ares oscil xamp, xcps, ifn"},
        {"oscili", "Interpolating oscillator.", "ares oscili xamp, xcps, ifn"},
        {"reverb", "Reverberation.", "ares reverb asig, krvt"},
    };
    QByteArray bytes;
    for (const auto& r : records) {
        bytes += QByteArray(r[0]).leftJustified(50, ' ');
        bytes += QByteArray(r[1]).leftJustified(150, ' ');
        bytes += QByteArray(r[2]).leftJustified(230, ' ');
    }
    WriteFile(path, bytes);
    // The letter index is rebuilt after the table is read, as LoadDataTables does after its read.
    ReadOpcodeTable(path);
    BuildOpcodeLetterIndex();
}

QStringList MenuItems(const QWidget* window, const QString& menuName, bool withKeyTexts) {
    QStringList out;
    auto* menu = window->findChild<QMenu*>(menuName);
    // A missing menu gives a one-item list naming it, so a comparison with the expected items
    // fails and shows why.
    if (!menu) return QStringList{"<no menu " + menuName + ">"};
    for (QAction* a : menu->actions()) {
        // With withKeyTexts false, "&Save\tCtrl+S" becomes "&Save".
        const QString caption = withKeyTexts ? a->text() : a->text().section('\t', 0, 0);
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + "=" + caption);
    }
    return out;
}

std::pair<long, long> ColoursAt(LeditControl* pane, const QString& text, const QString& what,
                                int skip) {
    qsizetype at = -1;
    // Each search starts one past the last match, so overlapping matches count: "aa" in "aaa" with
    // skip 1 is found at 1.
    for (int i = 0; i <= skip; ++i) at = text.indexOf(what, at + 1);
    EXPECT_GE(at, 0) << what.toStdString();
    // Scintilla positions count UTF-8 bytes, so the offset is the byte length of the text before
    // the match: in "é x", "x" is at character 2 but byte 3.
    const long byte = text.left(at).toUtf8().size();
    QsciScintilla* sci = pane->Engine();
    // The byte's style number is looked up first; its foreground and background are then read from
    // that style.
    const long style = sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, byte);
    return {sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style),
            sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style)};
}

std::string Printed::Text() const {
    QStringList texts;
    for (const Word& w : words) texts << w.text;
    return texts.join(QLatin1Char(' ')).toStdString();
}

double Printed::Left(const QString& word) const {
    for (const Word& w : words)
        if (w.text == word) return w.left;
    return -1;
}

// Scripted dialogs are turned off so the real printer dialog opens, and the printer's format and
// file name are saved so they can be put back after the command.
Printed PrintThroughDialog(const QString& pdf, const std::function<void()>& command) {
    const bool scripted = DialogScript::Enabled();
    DialogScript::Enable(false);
    QPrinter& printer = Printer();
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString file = printer.outputFileName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The dialog asks before it replaces a file.
    QFile::remove(pdf);
    {
        // The watcher lives only in this block, so it looks for the dialog just while the command
        // runs.
        auto dialog = [] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); };
        WhenReady accept(
            "the printer dialog", [&] { return dialog() != nullptr; }, [&] { dialog()->accept(); });
        command();
    }
    printer.setOutputFileName(file);
    printer.setOutputFormat(format);
    DialogScript::Enable(scripted);

    Printed printed;
    // With no file, or with pdftotext unfinished within kWaitMs, the result has no words.
    if (!QFile::exists(pdf)) return printed;
    ChildProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(kWaitMs)) return printed;
    // The pattern takes xMin and the word's text; fromHtml turns entities back into characters, so
    // "a&amp;b" at xMin "72.0" becomes the word "a&b" with left 72.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        printed.words.push_back({QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText(),
                                 m.captured(1).toDouble()});
    }
    return printed;
}

namespace {
// Counts the paints of a window and its controls.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // The base filter returns false, so every paint still reaches the window.
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

CancelledPrint CancelPrint(QWidget* window, const std::function<bool(const QString&)>& cancelWhen,
                           const std::function<void()>& command) {
    CancelledPrint result;
    PaintCounter counter;
    bool watching = false;
    QTimer poll;
    // The timer fires inside the modal loop that the command's progress dialog runs, every 5 ms.
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("PrintProgress") ||
            !dialog->isVisible())
            return;
        const QString label = dialog->labelText();
        // A label is added only when it differs from the last one, so repeated ticks on one page
        // add it once.
        if (result.labels.isEmpty() || result.labels.last() != label) result.labels << label;
        // The first tick only installs the counter and asks for a repaint. Later ticks then see
        // whether the window painted while the print was still going on.
        if (!watching) {
            // A paint asked for now can only happen while the print goes on.
            watching = true;
            window->installEventFilter(&counter);
            window->update();
            return;
        }
        result.windowPainted = counter.paints > 0;
        if (!result.windowPainted || !cancelWhen(label)) return;
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        if (!cancel) return;
        // The timer is stopped before the click, so the click happens at most once.
        poll.stop();
        QTest::mouseClick(cancel, Qt::LeftButton);
        result.cancelled = true;
    });
    poll.start();
    command();
    poll.stop();
    // The counter lives on this function's stack, so it has to be taken off the window before it
    // goes.
    window->removeEventFilter(&counter);
    return result;
}

int PrintingPage(const QString& label, const QString& name) {
    const QString head = QStringLiteral("Printing ") + name + QStringLiteral(" - Page ");
    // "Printing a.csd - Page 3" with name "a.csd" gives 3; a tail that is not a number also gives
    // 0.
    return label.startsWith(head) ? label.mid(head.size()).toInt() : 0;
}

QRect InkBounds(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    const QRgb background = widget->palette().color(widget->backgroundRole()).rgb();
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
    return ink;
}

void ExpectFailedSavesMoveNoFolder(const std::vector<FailingSave>& saves,
                                   const std::function<QString()>& nextStart) {
    // Each call answers the next dialog with an empty name, which cancels it, and returns the
    // folder nextStart reports.
    const auto start = [&nextStart] {
        DialogScript::Answers({QString()});
        return nextStart().toStdString();
    };
    const std::string before = start();
    for (const FailingSave& s : saves) {
        MsgBoxScript::Clear();
        DialogScript::Answers({s.answer});
        s.save();
        // ASSERT_EQ ends the whole check at the first save that shows a wrong number of boxes.
        ASSERT_EQ(MsgBoxScript::Shown().size(), 1u) << s.command;
        EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48) << s.command;
        EXPECT_EQ(start(), before) << s.command;
    }
}

}  // namespace zs::test
