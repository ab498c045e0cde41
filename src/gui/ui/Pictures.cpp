/*
 * Reads picture files by trying a fixed list of decoders, and draws the tool-button pictures as
 * vector shapes with no image files. Render makes a transparent square pixmap, scales the painter
 * so the 32-unit grid fills it, and passes the painter to the draw function for the picture asked
 * for. ToolButtonPicture renders one picture at four sizes into a single QIcon.
 */
#include "gui/ui/Pictures.h"

#include "core/text/FileAccess.h"

#include <QByteArray>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <cmath>

namespace ovr {

// Only EFileOpenError is caught and turned into false; any other exception from ReadFileBytes
// passes on to the caller.
bool LoadPictureToBitmap(QImage& bitmap, const std::string& file1251) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(file1251);
    } catch (const EFileOpenError&) {
        return false;
    }
    // fromRawData wraps the string's buffer without copying it, so `bytes` must stay alive while
    // `data` or any image decoded from it is used.
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The format is forced for each try, so a file more than one decoder accepts is taken as PNG
    // first, then BMP. An empty or unreadable file fails all three.
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        QImage picture;
        if (picture.loadFromData(data, format)) {
            bitmap = picture.copy(); // the data above is borrowed
            return true;
        }
    }
    return false;
}

namespace {

// All pictures are drawn on a 32 x 32 grid and scaled.
constexpr double kGrid = 32.0;

// Shared outline pen colour for the book, the people, the wand, the white die and the bookmark
// cover.
const QColor kOutline(0x3c, 0x2f, 0x24);

// The cover's top and bottom edges are each two quadratic curves meeting at the spine, x = 16, so
// the book dips at its middle.
void DrawBook(QPainter& p) {
    // An open book seen from above: a leather cover and two cream pages with lines of text.
    QPainterPath cover;
    cover.moveTo(2, 9);
    cover.quadTo(9, 6, 16, 10);
    cover.quadTo(23, 6, 30, 9);
    cover.lineTo(30, 27);
    cover.quadTo(23, 24, 16, 28);
    cover.quadTo(9, 24, 2, 27);
    cover.closeSubpath();
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(QColor(0x8b, 0x3a, 0x2b));
    p.drawPath(cover);
    for (int side = 0; side < 2; ++side) {
        // One path serves both pages, mirrored by `sign`: the outer edge is at x = 16 - 13 = 3 for
        // the left page and 16 + 13 = 29 for the right.
        const double sign = side == 0 ? -1 : 1;
        QPainterPath page;
        page.moveTo(16, 9);
        page.quadTo(16 + sign * 6, 5, 16 + sign * 13, 7);
        page.lineTo(16 + sign * 13, 24.5);
        page.quadTo(16 + sign * 6, 22.5, 16, 26);
        page.closeSubpath();
        // The gradient runs from the spine to the outer edge, so each page lightens outward
        // whichever side it is on.
        QLinearGradient paper(16, 0, 16 + sign * 13, 0);
        paper.setColorAt(0, QColor(0xe8, 0xdc, 0xbc));
        paper.setColorAt(1, QColor(0xfd, 0xf8, 0xe8));
        p.setBrush(paper);
        p.setPen(QPen(QColor(0x9a, 0x88, 0x66), 0.8));
        p.drawPath(page);
        p.setPen(QPen(QColor(0x7a, 0x6a, 0x55), 0.9));
        for (int line = 0; line < 5; ++line) {
            // Lines fall at y = 11.5, 14.3, 17.1, 19.9 and 22.7. Each starts 0.6 above y at the
            // spine and ends 1.2 above it, rising toward the outer edge.
            const double y = 11.5 + line * 2.8;
            p.drawLine(QPointF(16 + sign * 3, y - 0.6), QPointF(16 + sign * 11, y - 1.2));
        }
    }
}

void DrawCreatures(QPainter& p) {
    // A paw print: four toes over a pad.
    const QColor paw(0x5a, 0x3b, 0x22);
    // No pen: the pad and the toes are filled shapes only.
    p.setPen(Qt::NoPen);
    // The brush is set once, so this one gradient, centred on the pad, shades the toes as well.
    QRadialGradient shade(16, 20, 14);
    shade.setColorAt(0, paw.lighter(140));
    shade.setColorAt(1, paw);
    p.setBrush(shade);
    QPainterPath pad;
    pad.moveTo(16, 15);
    pad.cubicTo(22, 15, 26, 21, 25, 25);
    pad.cubicTo(24, 29, 19, 27, 16, 27.5);
    pad.cubicTo(13, 27, 8, 29, 7, 25);
    pad.cubicTo(6, 21, 10, 15, 16, 15);
    p.drawPath(pad);
    const QPointF toes[] = {{5.5, 13}, {11.5, 7}, {20.5, 7}, {26.5, 13}};
    const double angles[] = {-35, -12, 12, 35};
    for (int i = 0; i < 4; ++i) {
        // Saving and restoring keeps each toe's translation and rotation from adding to the next.
        // The ellipse is centred on the origin, so it lands centred on the toe point, tilted by
        // its angle.
        p.save();
        p.translate(toes[i]);
        p.rotate(angles[i]);
        p.drawEllipse(QRectF(-3, -4.2, 6, 8.4));
        p.restore();
    }
}

// Draws in local units with (0, 0) moved to (x, y) and scaled: a body from y = 9 to 20 and a head
// centred at (0, 3.5). The restore at the end leaves the caller's transform as it was.
void DrawPerson(QPainter& p, double x, double y, double scale, const QColor& colour) {
    p.save();
    p.translate(x, y);
    p.scale(scale, scale);
    QLinearGradient cloth(0, 8, 0, 20);
    cloth.setColorAt(0, colour.lighter(130));
    cloth.setColorAt(1, colour);
    p.setPen(QPen(kOutline, 0.9));
    p.setBrush(cloth);
    QPainterPath body;
    body.moveTo(-8, 20);
    body.cubicTo(-8, 12, -5, 9, 0, 9);
    body.cubicTo(5, 9, 8, 12, 8, 20);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xf1, 0xc2, 0x9a));
    p.drawEllipse(QPointF(0, 3.5), 4.3, 4.6);
    p.restore();
}

void DrawCharacters(QPainter& p) {
    // The back figure is drawn first, smaller and higher, so the front one overlaps it.
    DrawPerson(p, 20.5, 6, 0.9, QColor(0x2e, 0x6b, 0x3a));
    DrawPerson(p, 12, 9, 1.05, QColor(0x2b, 0x4c, 0x8c));
}

void DrawSpells(QPainter& p) {
    // A wand with a star and sparkles.
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(QColor(0x4a, 0x2f, 0x1c));
    QPainterPath wand;
    wand.moveTo(3, 27.5);
    wand.lineTo(15.5, 15);
    wand.lineTo(17, 16.5);
    wand.lineTo(4.5, 29);
    wand.closeSubpath();
    p.drawPath(wand);
    QPainterPath star;
    const QPointF centre(21, 11);
    for (int i = 0; i < 10; ++i) {
        // Even points are outer tips at radius 9.5; odd points are inner corners at radius 4.0.
        const double radius = i % 2 == 0 ? 9.5 : 4.0;
        // The angle starts at -π/2, straight up because y grows downward, and steps π/5, so ten
        // points give five tips. For example, i = 0 is (21, 11 - 9.5) = (21, 1.5).
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    // The gradient radius equals the outer radius, so the tips reach the outer colour.
    QRadialGradient gold(centre, 9.5);
    gold.setColorAt(0, QColor(0xff, 0xf6, 0xb0));
    gold.setColorAt(1, QColor(0xf0, 0xa8, 0x1c));
    p.setBrush(gold);
    p.setPen(QPen(QColor(0xa0, 0x62, 0x08), 0.9));
    p.drawPath(star);
    p.setPen(QPen(QColor(0x6a, 0x4c, 0xc8), 1.3, Qt::SolidLine, Qt::RoundCap));
    const QPointF sparkles[] = {{6, 8}, {28, 24}, {10, 18}};
    for (const QPointF& s : sparkles) {
        // Each sparkle is a plus sign of two strokes 3.6 units long, with round caps from the pen.
        p.drawLine(s - QPointF(1.8, 0), s + QPointF(1.8, 0));
        p.drawLine(s - QPointF(0, 1.8), s + QPointF(0, 1.8));
    }
}

void DrawDice(QPainter& p) {
    // A white die with five pips, and a red one behind it.
    p.save();
    p.translate(21, 11);
    p.rotate(18);
    p.setPen(QPen(QColor(0x70, 0x10, 0x10), 0.9));
    p.setBrush(QColor(0xc8, 0x28, 0x28));
    p.drawRoundedRect(QRectF(-8, -8, 16, 16), 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(-3.5, -3.5), 1.6, 1.6);
    p.drawEllipse(QPointF(3.5, 3.5), 1.6, 1.6);
    p.restore();
    QLinearGradient ivory(4, 12, 22, 30);
    ivory.setColorAt(0, Qt::white);
    ivory.setColorAt(1, QColor(0xdc, 0xd6, 0xc8));
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(ivory);
    p.drawRoundedRect(QRectF(3, 12, 17, 17), 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    // This is the five-pip face: the centre (11.5, 20.5) is the middle of the die's square, from 3
    // to 20 and 12 to 29, and each corner pip is 4.2 from it on both axes.
    const QPointF pips[] = {{7.3, 16.3}, {15.7, 16.3}, {11.5, 20.5}, {7.3, 24.7}, {15.7, 24.7}};
    for (const QPointF& pip : pips)
        p.drawEllipse(pip, 1.6, 1.6);
}

void DrawModules(QPainter& p) {
    // A folded map with a dotted path to a cross.
    QPainterPath map;
    map.moveTo(2, 7);
    map.lineTo(11, 4);
    map.lineTo(21, 7);
    map.lineTo(30, 4);
    map.lineTo(30, 25);
    map.lineTo(21, 28);
    map.lineTo(11, 25);
    map.lineTo(2, 28);
    map.closeSubpath();
    QLinearGradient parchment(0, 4, 0, 28);
    parchment.setColorAt(0, QColor(0xf6, 0xe7, 0xb8));
    parchment.setColorAt(1, QColor(0xe0, 0xc4, 0x80));
    p.setPen(QPen(QColor(0x8a, 0x6a, 0x30), 1.0));
    p.setBrush(parchment);
    p.drawPath(map);
    // Fold lines run down the map's two inner corners, x = 11 and x = 21. An alpha of 120 makes
    // them fainter than the border.
    p.setPen(QPen(QColor(0x8a, 0x6a, 0x30, 120), 0.8));
    p.drawLine(QPointF(11, 4), QPointF(11, 25));
    p.drawLine(QPointF(21, 7), QPointF(21, 28));
    p.setPen(QPen(QColor(0x2a, 0x5a, 0x9a), 1.4, Qt::DotLine, Qt::RoundCap));
    QPainterPath path;
    path.moveTo(5, 23);
    path.cubicTo(10, 14, 15, 24, 19, 16);
    path.cubicTo(21, 12, 23, 13, 24.5, 11.5);
    // No brush, so the open dotted curve is not filled in with parchment.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(QPen(QColor(0xc0, 0x1c, 0x1c), 2.0, Qt::SolidLine, Qt::RoundCap));
    // The cross's two diagonals span 23.5 to 28 on both axes, just past where the dotted path ends
    // at (24.5, 11.5).
    p.drawLine(QPointF(23.5, 7.5), QPointF(28, 12));
    p.drawLine(QPointF(28, 7.5), QPointF(23.5, 12));
}

void DrawBookmarks(QPainter& p) {
    // A closed book with a red ribbon hanging out.
    QLinearGradient cover(6, 0, 26, 0);
    cover.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    cover.setColorAt(1, QColor(0x3a, 0x78, 0xb0));
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(6, 3, 19, 23), 2, 2);
    p.setBrush(QColor(0xfb, 0xf5, 0xe2));
    // A strip of page edge from y = 24 to 27, drawn over the cover's bottom, which ends at y = 26.
    p.drawRect(QRectF(8, 24, 17, 3));
    p.setPen(QPen(QColor(0xd8, 0xc2, 0x72), 1.0));
    // The brush is still the page colour set above, so the title panel is filled with it and
    // framed with the thinner pen.
    p.drawRect(QRectF(10, 7, 11, 5));
    QPainterPath ribbon;
    ribbon.moveTo(17, 3);
    ribbon.lineTo(22, 3);
    // The ribbon is drawn last so it lies over the cover. Its tail ends in a notch whose inner
    // point is at (19.5, 27.5).
    ribbon.lineTo(22, 30);
    ribbon.lineTo(19.5, 27.5);
    ribbon.lineTo(17, 30);
    ribbon.closeSubpath();
    p.setPen(QPen(QColor(0x80, 0x10, 0x10), 0.8));
    p.setBrush(QColor(0xd2, 0x2a, 0x2a));
    p.drawPath(ribbon);
}

void DrawFight(QPainter& p) {
    // Two crossed swords.
    for (const double angle : {-45.0, 45.0}) {
        p.save();
        p.translate(16, 16);
        p.rotate(angle);
        QLinearGradient steel(-1.6, 0, 1.6, 0);
        steel.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
        steel.setColorAt(1, QColor(0x8a, 0x94, 0xa0));
        p.setPen(QPen(QColor(0x50, 0x58, 0x60), 0.8));
        p.setBrush(steel);
        QPainterPath blade;
        blade.moveTo(0, -14);
        blade.lineTo(1.8, -11);
        blade.lineTo(1.8, 6);
        blade.lineTo(-1.8, 6);
        blade.lineTo(-1.8, -11);
        blade.closeSubpath();
        p.drawPath(blade);
        p.setBrush(QColor(0xb8, 0x86, 0x2b));
        p.setPen(QPen(QColor(0x6a, 0x48, 0x10), 0.8));
        p.drawRect(QRectF(-5.5, 6, 11, 2.2));
        p.setBrush(QColor(0x5a, 0x3b, 0x22));
        p.drawRect(QRectF(-1.3, 8.2, 2.6, 5.5));
        p.restore();
    }
}

void DrawNight(QPainter& p) {
    // A crescent moon with two stars.
    QPainterPath moon;
    moon.addEllipse(QPointF(15, 17), 11, 11);
    QPainterPath bite;
    bite.addEllipse(QPointF(21, 12), 9.5, 9.5);
    QRadialGradient glow(QPointF(11, 20), 12);
    glow.setColorAt(0, QColor(0xff, 0xf2, 0xb0));
    glow.setColorAt(1, QColor(0xe0, 0xb4, 0x3c));
    p.setPen(QPen(QColor(0x8a, 0x66, 0x10), 0.9));
    p.setBrush(glow);
    // The crescent is the moon circle minus an offset circle, so the outline is drawn only along
    // what remains.
    p.drawPath(moon.subtracted(bite));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xc2, 0x4a));
    for (const QPointF star : {QPointF(25, 6), QPointF(28.5, 15)})
        p.drawEllipse(star, 1.6, 1.6);
}

// The painter is scaled by size / 32, so for size 48 one grid unit is 1.5 pixels. The switch has
// no default: a value not listed leaves the pixmap transparent.
QPixmap Render(TToolPicture picture, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    switch (picture) {
    case TToolPicture::Book:
        DrawBook(painter);
        break;
    case TToolPicture::Creatures:
        DrawCreatures(painter);
        break;
    case TToolPicture::Characters:
        DrawCharacters(painter);
        break;
    case TToolPicture::Spells:
        DrawSpells(painter);
        break;
    case TToolPicture::Dice:
        DrawDice(painter);
        break;
    case TToolPicture::Modules:
        DrawModules(painter);
        break;
    case TToolPicture::Bookmarks:
        DrawBookmarks(painter);
        break;
    case TToolPicture::Fight:
        DrawFight(painter);
        break;
    case TToolPicture::Night:
        DrawNight(painter);
        break;
    }
    return pixmap;
}

} // namespace

QIcon ToolButtonPicture(TToolPicture picture) {
    QIcon icon;
    // Each size is drawn separately rather than scaled from one bitmap, and QIcon picks among them
    // by the size a button requests.
    for (int size : {24, 32, 48, 64})
        icon.addPixmap(Render(picture, size));
    return icon;
}

} // namespace ovr
