// Toolbar artwork drawn in code: a tinted tile with a short glyph.
#include "editing/ToolbarIcons.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>

namespace zs {

namespace {

struct Glyph {
    QString text;
    QColor tint;
};

// Built once, on the first call; the keys are the toolbar actions' object names. The tints group
// the buttons: document commands (70, 130, 180), searches (60, 150, 110), runs (190, 80, 60) and
// help (40, 110, 200). Several keys share one glyph, such as buttonApriProgetto and
// buttonApriOrchestra, which both draw "O".
const QHash<QString, Glyph>& Glyphs() {
    static const QHash<QString, Glyph> glyphs = {
        {"buttonNuovoProgetto", {QStringLiteral("N"), QColor(70, 130, 180)}},
        {"buttonApriProgetto", {QStringLiteral("O"), QColor(70, 130, 180)}},
        {"buttonSalvaProgetto", {QStringLiteral("S"), QColor(70, 130, 180)}},
        {"buttonSalvaProgettoNome", {QStringLiteral("S\u2026"), QColor(70, 130, 180)}},
        {"buttonDefaultDir", {QStringLiteral("D"), QColor(112, 128, 144)}},
        {"buttonUndo", {QStringLiteral("\u21B6"), QColor(112, 128, 144)}},
        {"buttonRedo", {QStringLiteral("\u21B7"), QColor(112, 128, 144)}},
        {"buttonCarattereMeno", {QStringLiteral("A-"), QColor(128, 100, 160)}},
        {"buttonCaratterePiu", {QStringLiteral("A+"), QColor(128, 100, 160)}},
        {"buttonSplit", {QStringLiteral("\u2261"), QColor(128, 100, 160)}},
        {"buttonTrova", {QStringLiteral("F"), QColor(60, 150, 110)}},
        {"buttonSostituisci", {QStringLiteral("R"), QColor(60, 150, 110)}},
        {"buttonTrovaRiga", {QStringLiteral("#"), QColor(60, 150, 110)}},
        {"buttonCsound", {QStringLiteral("Cs"), QColor(190, 80, 60)}},
        {"buttonWinsound", {QStringLiteral("Ws"), QColor(190, 80, 60)}},
        {"buttonDirectCsound", {QStringLiteral("AV"), QColor(190, 80, 60)}},
        {"buttonAnalisi", {QStringLiteral("An"), QColor(200, 140, 40)}},
        {"buttonPlayer", {QStringLiteral("\u25B6"), QColor(200, 140, 40)}},
        {"buttonCommand", {QStringLiteral(">_"), QColor(80, 80, 80)}},
        {"buttonCalculator", {QStringLiteral("="), QColor(80, 80, 80)}},
        {"buttonHelp", {QStringLiteral("?"), QColor(40, 110, 200)}},
        {"buttonOpcodeHelp", {QStringLiteral("?i"), QColor(40, 110, 200)}},
        {"buttonDirectHelp", {QStringLiteral("?AV"), QColor(40, 110, 200)}},
        {"buttonFlagsHelp", {QStringLiteral("?-"), QColor(40, 110, 200)}},
        // The project window's layouts and its orchestra and score toolbars.
        {"buttonOrizzontale", {QStringLiteral("\u2550"), QColor(128, 100, 160)}},
        {"buttonVerticale", {QStringLiteral("\u2551"), QColor(128, 100, 160)}},
        {"buttonOrchestra", {QStringLiteral("O"), QColor(128, 100, 160)}},
        {"buttonScore", {QStringLiteral("S"), QColor(128, 100, 160)}},
        {"buttonWindowRefresh", {QStringLiteral("\u21BA"), QColor(128, 100, 160)}},
        {"buttonNuovaOrchestra", {QStringLiteral("N"), QColor(70, 130, 180)}},
        {"buttonNuovaScore", {QStringLiteral("N"), QColor(70, 130, 180)}},
        {"buttonApriOrchestra", {QStringLiteral("O"), QColor(70, 130, 180)}},
        {"buttonApriScore", {QStringLiteral("O"), QColor(70, 130, 180)}},
        {"buttonSalvaOrchestra", {QStringLiteral("S"), QColor(70, 130, 180)}},
        {"buttonSalvaScore", {QStringLiteral("S"), QColor(70, 130, 180)}},
        {"buttonSalvaOrchestraNome", {QStringLiteral("S\u2026"), QColor(70, 130, 180)}},
        {"buttonSalvaScoreNome", {QStringLiteral("S\u2026"), QColor(70, 130, 180)}},
        {"buttonPrintOrchestra", {QStringLiteral("P"), QColor(112, 128, 144)}},
        {"buttonPrintScore", {QStringLiteral("P"), QColor(112, 128, 144)}},
        {"buttonTrovaOrchestra", {QStringLiteral("F"), QColor(60, 150, 110)}},
        {"buttonTrovaScore", {QStringLiteral("F"), QColor(60, 150, 110)}},
        {"buttonSostituisciOrchestra", {QStringLiteral("R"), QColor(60, 150, 110)}},
        {"buttonSostituisciScore", {QStringLiteral("R"), QColor(60, 150, 110)}},
        {"buttonTrovaRigaOrchestra", {QStringLiteral("#"), QColor(60, 150, 110)}},
        {"buttonTrovaRigaScore", {QStringLiteral("#"), QColor(60, 150, 110)}},
        {"buttonBookmarks", {QStringLiteral("B"), QColor(200, 140, 40)}},
        {"buttonInstrument", {QStringLiteral("i"), QColor(200, 140, 40)}},
    };
    return glyphs;
}

}  // namespace

QIcon ToolbarIcon(const QString& key) {
    // A key missing from the table gets an empty text and a grey tint, so the icon is a plain grey
    // tile with no glyph.
    const Glyph glyph = Glyphs().value(key, Glyph{QString(), QColor(150, 150, 150)});
    QPixmap pixmap(20, 20);
    // A new QPixmap's contents are undefined, so it is cleared first; the corners outside the
    // rounded tile then stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // darker(130) divides the tint's brightness by 1.3 and keeps its hue and saturation, so (70,
    // 130, 180) gives an outline of about (54, 100, 138).
    painter.setPen(glyph.tint.darker(130));
    painter.setBrush(glyph.tint);
    // The half-pixel offset puts the antialiased outline of the 19 by 19 rectangle on pixel
    // centres, so the whole tile stays inside the 20 by 20 pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 4, 4);
    QFont font = painter.font();
    font.setBold(true);
    // A text longer than two UTF-16 units shrinks to 8 pixels so it fits the tile: "?AV" is drawn
    // at 8, while "A+" and "S…" (two units each) stay at 11.
    font.setPixelSize(glyph.text.size() > 2 ? 8 : 11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, glyph.text);
    // Painting has to finish before the pixmap is turned into an icon.
    painter.end();
    return QIcon(pixmap);
}

// Shrinks the icon size one pixel at a time, from the style's toolbar icon size down to 8, and
// stops at the first size whose size hint fits the bar's current width and height. If none fits,
// the icons stay at 8. For example, with a 24-pixel style size and a 300-pixel-wide bar whose hint
// is 340 at 24 and 295 at 20, the icons end at 20.
void FitToolbarButtons(QToolBar& bar) {
    const int largest = bar.style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, &bar);
    for (int size = largest; size >= 8; --size) {
        bar.setIconSize(QSize(size, size));
        // The hint is read again after each setIconSize, because it grows and shrinks with the
        // icons.
        const QSize wanted = bar.sizeHint();
        if (wanted.width() <= bar.width() && wanted.height() <= bar.height()) return;
    }
}

}  // namespace zs
