// The program's own pictures, drawn with QPainter.
#include "app/Artwork.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zs::artwork {

namespace {
// kBand and kInk hold the same colour for two roles: bands and frames, and heading text.
const QColor kBand(34, 49, 63);
const QColor kInk(34, 49, 63);
const QColor kMuted(96, 110, 124);
const QColor kBodyTop(238, 242, 246);
const QColor kBodyBottom(214, 223, 232);

QColor KindColour(const QString& kind) {
    if (kind == QLatin1String("ORC")) return {44, 90, 160};
    if (kind == QLatin1String("SCO")) return {47, 125, 74};
    // Any kind but "ORC" and "SCO", "CSD" included, gets this third colour.
    return {176, 48, 106};
}

QFont Face(int pixelSize, bool bold = false) {
    // setStyleHint lets Qt fall back to another sans-serif face when this family is missing. Pixel
    // sizes keep text matched to the fixed-size pictures whatever the screen's DPI.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QPixmap Blank(int width, int height) {
    QPixmap pixmap(width, height);
    // A new QPixmap's contents are undefined, so it is cleared to transparent; parts nothing
    // paints stay see-through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Text(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
          const QColor& colour, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

// The light body with a dark title band and a thin frame, as every borderless window has.
void Body(QPainter& p, int width, int height, int band, const QString& title) {
    QLinearGradient body(0, 0, 0, height);
    body.setColorAt(0, kBodyTop);
    body.setColorAt(1, kBodyBottom);
    p.fillRect(0, 0, width, height, body);
    if (band > 0) {
        p.fillRect(0, 0, width, band, kBand);
        // The title box starts at x 10 and leaves 60 pixels free on the right: width 489 gives a
        // box 419 wide.
        Text(p, QRectF(10, 0, width - 60, band), title, Face(13, true), Qt::white);
    }
    p.setPen(QPen(kBand, 1));
    p.setBrush(Qt::NoBrush);
    // width-1 and height-1 keep the 1-pixel frame inside the pixmap.
    p.drawRect(0, 0, width - 1, height - 1);
}

// Three sine waves in the colours of the three kinds of document.
void Waves(QPainter& p, const QRectF& box) {
    // save and restore keep the antialiasing hint and pens from reaching the caller's later
    // drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QString kinds[] = {QStringLiteral("CSD"), QStringLiteral("ORC"), QStringLiteral("SCO")};
    for (int k = 0; k < 3; ++k) {
        QPainterPath path;
        // Each wave sits lower, flatter and faster: k 0 has its middle at 30% of the height,
        // amplitude 22% and 1.5 cycles; k 2 has 70%, 12% and 3.5 cycles. For a box 86 high, k 0
        // swings 18.92 pixels. The "+ k" phase shifts each wave.
        const double mid = box.top() + box.height() * (0.3 + 0.2 * k);
        const double amplitude = box.height() * (0.22 - 0.05 * k);
        const double cycles = 1.5 + k;
        // 201 points give 200 straight segments across the box's width.
        for (int i = 0; i <= 200; ++i) {
            const double x = box.left() + box.width() * i / 200.0;
            const double y = mid - amplitude * std::sin(2 * M_PI * cycles * i / 200.0 + k);
            if (i == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        QColor colour = KindColour(kinds[k]);
        // 170 of 255 leaves the waves partly see-through where they cross.
        colour.setAlpha(170);
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.restore();
}

// The page of a file-type icon, drawn in a 48-unit square.
void Page(QPainter& p, const QString& kind) {
    const QColor colour = KindColour(kind);
    // Page sets antialiasing without save and restore, so the hint stays on for the caller's
    // painter; callers scale the painter to the 48-unit square first.
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    // The outline cuts the top-right corner from (30,3) to (40,13), the corner the fold is drawn
    // into.
    page.moveTo(9, 3);
    page.lineTo(30, 3);
    page.lineTo(40, 13);
    page.lineTo(40, 45);
    page.lineTo(9, 45);
    page.closeSubpath();
    const QPen outline(QColor(90, 95, 102), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    p.setBrush(QColor(251, 251, 248));
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(30, 3);
    fold.lineTo(30, 13);
    fold.lineTo(40, 13);
    p.setBrush(QColor(223, 227, 232));
    p.drawPath(fold);
    QPainterPath wave;
    // Three arcs, each 7 units wide, bend alternately up (control y 13) and down (control y 31)
    // about y 22: one and a half cycles from x 13 to x 34.
    wave.moveTo(13, 22);
    wave.quadTo(16.5, 13, 20, 22);
    wave.quadTo(23.5, 31, 27, 22);
    wave.quadTo(30.5, 13, 34, 22);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The label starts at x 5, left of the page's edge at x 9, so it stands out over the outline;
    // the kind's name is centred on it in white.
    p.drawRoundedRect(QRectF(5, 29, 32, 13), 2, 2);
    Text(p, QRectF(5, 29, 32, 13), kind, Face(10, true), Qt::white, Qt::AlignCenter);
}

// A grey copy of a picture, keeping its transparency.
QPixmap Greyed(const QPixmap& source) {
    // Conversion to ARGB32 lets each scan line be read as QRgb values whatever the source format,
    // and keeps alpha separate so it can be copied back unchanged.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Greys are lifted by 18 and capped: a grey of 250 becomes 255.
            const int grey = qMin(255, qGray(line[x]) + 18);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

// The pressed look: the colour picture a little smaller and darker.
QPixmap Pressed(const QPixmap& colour) {
    // The 96 by 68 card shrinks to 91 by 65; SourceAtop darkens only pixels that already have
    // paint, so transparent corners stay transparent.
    QPixmap small = colour.scaled(91, 65, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&small);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(small.rect(), QColor(0, 0, 0, 40));
    return small;
}

QPixmap InLook(const QPixmap& colour, Look look) {
    if (look == Look::Hover) return colour;
    if (look == Look::Pressed) return Pressed(colour);
    // Any other look, Normal included, gives the greyed picture.
    return Greyed(colour);
}

// The face of a new-document button: a card with the document pictures and two lines.
QPixmap NewDocumentCard(const QStringList& kinds, const QString& line1, const QString& line2,
                        const QColor& accent) {
    QPixmap pixmap = Blank(96, 68);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 68);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(232, 237, 242));
    p.setPen(QPen(accent, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, 94, 66), 8, 8);
    const bool pair = kinds.size() > 1;
    // Two pages are drawn 30 units wide, offset by 12 and 16 so they overlap, at (3,8) and
    // (15,24); a single page is 34 wide at (4,14). The scale is pageSize/48, e.g. 30/48 = 0.625.
    const double pageSize = pair ? 30 : 34;
    for (int i = 0; i < kinds.size(); ++i) {
        p.save();
        p.translate(pair ? 3 + 12 * i : 4, pair ? 8 + 16 * i : 14);
        p.scale(pageSize / 48, pageSize / 48);
        Page(p, kinds[i]);
        p.restore();
    }
    const double left = pair ? 44 : 42;
    Text(p, QRectF(left, 14, 96 - left - 4, 16), line1, Face(11), kMuted);
    // The second line is bold 15 for one kind but 10 for a pair, so "ORC/SCO" fits the narrower
    // column from x 43.
    Text(p, QRectF(left - 1, 32, 96 - left, 20), line2, Face(pair ? 10 : 15, true), accent);
    return pixmap;
}

QPixmap RoundSign(Look look, const QColor& hover, bool cross) {
    QPixmap pixmap = Blank(16, 16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Only Normal is grey; Hover and Pressed both take the hover colour.
    p.setBrush(look == Look::Normal ? QColor(154, 164, 174) : hover);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // A cross for close; otherwise an "i" of a dot over a stem.
    if (cross) {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    } else {
        p.drawPoint(QPointF(8, 4.5));
        p.drawLine(QPointF(8, 7.5), QPointF(8, 12));
    }
    return pixmap;
}
}  // namespace

QPixmap StartBackground() {
    // Body fills every pixel, so this picture needs no transparent start.
    QPixmap pixmap(489, 305);
    QPainter p(&pixmap);
    Body(p, 489, 305, 25, QStringLiteral("ZolvaneStudio"));
    Text(p, QRectF(130, 0, 200, 25), QStringLiteral("Version 2.3.0"), Face(11),
         QColor(190, 204, 218));
    Text(p, QRectF(24, 30, 220, 18), QStringLiteral("New document"), Face(12, true), kInk);
    Text(p, QRectF(14, 124, 116, 16), QStringLiteral("Unified file  [C]"), Face(11), kMuted,
         Qt::AlignCenter);
    Text(p, QRectF(126, 124, 116, 16), QStringLiteral("Project  [O]"), Face(11), kMuted,
         Qt::AlignCenter);
    Waves(p, QRectF(262, 44, 204, 86));
    Text(p, QRectF(24, 152, 220, 18), QStringLiteral("Recent files"), Face(12, true), kInk);
    p.setPen(QPen(QColor(160, 172, 184), 1));
    // Two rules bound the recent-files area.
    p.drawLine(24, 171, 465, 171);
    p.drawLine(24, 280, 465, 280);
    Text(p, QRectF(24, 283, 441, 16),
         QStringLiteral("C new file   \u00b7   O new project   \u00b7   B browse   \u00b7   "
                        "1-4 recent files"),
         Face(10), kMuted, Qt::AlignCenter);
    return pixmap;
}

QPixmap ChooserBackground() {
    QPixmap pixmap(489, 181);
    QPainter p(&pixmap);
    Body(p, 489, 181, 25, QStringLiteral("New document"));
    Text(p, QRectF(42, 124, 132, 16), QStringLiteral("Unified file  [C]"), Face(11), kMuted,
         Qt::AlignCenter);
    Text(p, QRectF(315, 124, 132, 16), QStringLiteral("Project  [O]"), Face(11), kMuted,
         Qt::AlignCenter);
    Text(p, QRectF(0, 156, 489, 16),
         QStringLiteral("C unified file   \u00b7   O project   \u00b7   Esc close"), Face(10),
         kMuted, Qt::AlignCenter);
    return pixmap;
}

QPixmap AboutBackground() {
    QPixmap pixmap(449, 350);
    QPainter p(&pixmap);
    QLinearGradient fill(0, 0, 0, 350);
    fill.setColorAt(0, QColor(28, 41, 54));
    fill.setColorAt(0.55, QColor(52, 72, 94));
    fill.setColorAt(1, kBodyBottom);
    p.fillRect(0, 0, 449, 350, fill);
    Waves(p, QRectF(24, 150, 401, 90));
    p.setPen(QPen(kBand, 1));
    // The frame is 448 by 349 so its 1-pixel line stays inside the 449 by 350 picture.
    p.drawRect(0, 0, 448, 349);
    return pixmap;
}

QPixmap NewCsdPicture(Look look) {
    return InLook(NewDocumentCard({QStringLiteral("CSD")}, QStringLiteral("New"),
                                  QStringLiteral("CSD"), KindColour(QStringLiteral("CSD"))),
                  look);
}

QPixmap NewProjectPicture(Look look) {
    return InLook(
        NewDocumentCard({QStringLiteral("ORC"), QStringLiteral("SCO")}, QStringLiteral("New"),
                        QStringLiteral("ORC/SCO"), KindColour(QStringLiteral("ORC"))),
        look);
}

QPixmap ClosePicture(Look look) {
    // Close turns red under the mouse; info takes the ORC colour.
    return RoundSign(look, QColor(204, 62, 62), true);
}

QPixmap InfoPicture(Look look) {
    return RoundSign(look, KindColour(QStringLiteral("ORC")), false);
}

QPixmap FileTypePicture(const QString& kind, int size) {
    QPixmap pixmap = Blank(size, size);
    QPainter p(&pixmap);
    // The 48-unit page is scaled to the requested size: 24 gives a factor of 0.5.
    p.scale(size / 48.0, size / 48.0);
    Page(p, kind);
    return pixmap;
}

QPixmap WavesPicture(int width, int height) {
    QPixmap pixmap = Blank(width, height);
    QPainter p(&pixmap);
    // The 2-pixel margin keeps the 2.2-wide pens and their round caps from being cut at the edges.
    Waves(p, QRectF(2, 2, width - 4, height - 4));
    return pixmap;
}

QPixmap CaptionButtonPicture(const QString& caption, int width, int height) {
    QPixmap pixmap = Blank(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, QColor(72, 104, 138));
    fill.setColorAt(1, kBand);
    p.setPen(QPen(QColor(20, 30, 40), 1));
    p.setBrush(fill);
    // The 0.5 offset puts the 1-pixel pen on pixel centres, so the rounded frame's straight edges
    // stay sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 5, 5);
    Text(p, QRectF(0, 0, width, height), caption, Face(12, true), Qt::white, Qt::AlignCenter);
    return pixmap;
}

}  // namespace zs::artwork
