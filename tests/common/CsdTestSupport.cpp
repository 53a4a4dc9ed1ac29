// Helpers of the editor window tests.
#include "CsdTestSupport.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QWidget>

#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "platform/LeditControl.h"
#include "platform/Paths.h"
#include "platform/TextRules.h"

namespace zs::test {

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
    ReadCsdKeywords(paths::ProgramDataFile(QStringLiteral("csd.txt")));
    ReadScoreKeywords(paths::ProgramDataFile(QStringLiteral("score.txt")));
    ReadOpcodeTable(paths::ProgramDataFile(QStringLiteral("opcode.txt")));
    BuildOpcodeLetterIndex();
}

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
    ReadOpcodeTable(path);
    BuildOpcodeLetterIndex();
}

QStringList MenuItems(const QWidget* window, const QString& menuName, bool withKeyTexts) {
    QStringList out;
    auto* menu = window->findChild<QMenu*>(menuName);
    if (!menu) return QStringList{"<no menu " + menuName + ">"};
    for (QAction* a : menu->actions()) {
        const QString caption = withKeyTexts ? a->text() : a->text().section('\t', 0, 0);
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + "=" + caption);
    }
    return out;
}

std::pair<long, long> ColoursAt(LeditControl* pane, const QString& text, const QString& what,
                                int skip) {
    qsizetype at = -1;
    for (int i = 0; i <= skip; ++i) at = text.indexOf(what, at + 1);
    EXPECT_GE(at, 0) << what.toStdString();
    const long byte = text.left(at).toUtf8().size();
    QsciScintilla* sci = pane->Engine();
    const long style = sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, byte);
    return {sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style),
            sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style)};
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

}  // namespace zs::test
