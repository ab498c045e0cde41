/*
 * Draws the dice pictures in code with QPainter instead of loading image files. Each face starts
 * as a transparent square pixmap; PaintBody paints a die-shaped outline on it (shadow, gradient
 * body, border and gloss), and then pips or a number go on top. The public functions render every
 * face of a die at kDieFaceSize in face order, so a thrown value maps straight to a vector index.
 * DieGlyph reuses the six-sided face at any size.
 */
#include "gui/pages/DiceFaces.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace ovr {

namespace {

// The four colours of one kind of die. PaintBody uses the first three, and the face painters use
// Pip for pips or digits.
struct TDieColours {
    QColor Light; // body, lit corner
    QColor Dark;  // body, far corner
    QColor Border;
    QColor Pip;
};

const TDieColours kSixSided{QColor(0xFF, 0xFE, 0xFA), QColor(0xE4, 0xDD, 0xCE), QColor(0x6E, 0x64, 0x55),
                            QColor(0x23, 0x25, 0x33)};
const TDieColours kThreeSided{QColor(0x5F, 0xB9, 0x7E), QColor(0x25, 0x6E, 0x43), QColor(0x17, 0x45, 0x2A),
                              QColor(0xFF, 0xFF, 0xFF)};
const TDieColours kZeroSixTwelve{QColor(0xE0, 0x72, 0x4B), QColor(0x98, 0x2E, 0x1C), QColor(0x5E, 0x1A, 0x0F),
                                 QColor(0xFF, 0xF6, 0xE0)};
// Pip colour used only for the single pip of face 1, which SixSidedFace also draws larger.
const QColor kAcePip(0xC2, 0x1F, 0x2A);

// A fresh QPixmap's pixels are undefined, so it is filled transparent; otherwise the area outside
// the die outline would show garbage.
QPixmap EmptyFace(int size) {
    QPixmap face(size, size);
    face.fill(Qt::transparent);
    return face;
}

// The die's outline with a soft shadow under it, filled with a light-to-dark gradient.
void PaintBody(QPainter& painter, const QPainterPath& outline, const QRectF& bounds,
               const TDieColours& colours) {
    // save/restore keep the clip path, pen and brush set here from leaking into the pips and text
    // painted afterwards.
    painter.save();
    painter.setPen(Qt::NoPen);
    // Three translucent copies of the outline, shifted by (1.8, 2.7), (1.2, 1.8) and (0.6, 0.9)
    // pixels. Where they overlap the alpha adds up, so the shadow is darkest close to the die and
    // fades outward.
    for (int step = 3; step >= 1; --step) {
        painter.setBrush(QColor(0, 0, 0, 28));
        painter.drawPath(outline.translated(step * 0.6, step * 0.9));
    }
    QLinearGradient body(bounds.topLeft(), bounds.bottomRight());
    body.setColorAt(0.0, colours.Light);
    body.setColorAt(1.0, colours.Dark);
    painter.setBrush(body);
    painter.setPen(QPen(colours.Border, 1.6));
    painter.drawPath(outline);
    // A faint gloss on the upper part.
    QLinearGradient gloss(bounds.topLeft(), QPointF(bounds.left(), bounds.center().y()));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    // The clip keeps the gloss rectangle (the top half of the bounds) inside the outline, so it
    // does not spill past the rounded or cut corners.
    painter.setClipPath(outline);
    painter.drawRect(QRectF(bounds.left(), bounds.top(), bounds.width(), bounds.height() / 2));
    painter.restore();
}

// The gradient's focus is moved up and left of the centre, so each pip looks lit from the same
// corner as the body gradient.
void PaintPip(QPainter& painter, const QPointF& centre, double radius, const QColor& colour) {
    QRadialGradient shade(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    shade.setColorAt(0.0, colour.lighter(160));
    shade.setColorAt(0.5, colour);
    shade.setColorAt(1.0, colour.darker(140));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(centre, radius, radius);
}

// Pip places of the six-sided faces on a 3 x 3 grid: column, row in 0..2.
const std::vector<std::vector<QPoint>> kSixSidedPips = {
    {{1, 1}},
    {{0, 0}, {2, 2}},
    {{0, 0}, {1, 1}, {2, 2}},
    {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
    {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
    {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
};

// `value` must be 1 to 6, because it indexes kSixSidedPips directly. At size 73: margin 5.11,
// square side 60.78, step 15.2, so the grid cells 0, 1 and 2 land at a quarter, a half and three
// quarters of the face. The pip radius is 7.67 for the ace and 5.69 otherwise.
QPixmap SixSidedFace(int value, int size) {
    QPixmap face = EmptyFace(size);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    const double margin = size * 0.07;
    const QRectF bounds(margin, margin, size - 2 * margin - 2, size - 2 * margin - 2);
    QPainterPath outline;
    outline.addRoundedRect(bounds, size * 0.17, size * 0.17);
    PaintBody(painter, outline, bounds, kSixSided);
    const double step = bounds.width() / 4;
    const bool ace = value == 1;
    const double radius = size * (ace ? 0.105 : 0.078);
    for (const QPoint& cell : kSixSidedPips[static_cast<size_t>(value - 1)]) {
        const QPointF centre(bounds.left() + step * (cell.x() + 1), bounds.top() + step * (cell.y() + 1));
        PaintPip(painter, centre, radius, ace ? kAcePip : kSixSided.Pip);
    }
    return face;
}

// Corners are taken in the order top, right, left. For each corner the path runs to a point `cut`
// pixels toward the previous corner, then curves through the corner to a point `cut` toward the
// next one, which rounds all three corners. At size 73, cut is 8.76 pixels.
QPixmap ThreeSidedFace(int value, int size) {
    QPixmap face = EmptyFace(size);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    // A triangle with rounded corners.
    const double margin = size * 0.06;
    const QPointF top(size / 2.0 - 1, margin);
    const QPointF left(margin, size - margin - 4);
    const QPointF right(size - margin - 2, size - margin - 4);
    const QPointF corners[3] = {top, right, left};
    const double cut = size * 0.12;
    QPainterPath outline;
    for (int i = 0; i < 3; ++i) {
        const QPointF corner = corners[i];
        const QPointF previous = corners[(i + 2) % 3];
        const QPointF next = corners[(i + 1) % 3];
        auto toward = [&](const QPointF& other) {
            const QPointF d = other - corner;
            const double length = std::hypot(d.x(), d.y());
            return corner + d * (cut / length);
        };
        if (i == 0)
            outline.moveTo(toward(previous));
        else
            outline.lineTo(toward(previous));
        outline.quadTo(corner, toward(next));
    }
    outline.closeSubpath();
    const QRectF bounds = outline.boundingRect();
    PaintBody(painter, outline, bounds, kThreeSided);

    // Centroid of the triangle, moved down by 3% of the size. At 73 it is (35.5, 44.54) + 2.19.
    // Pips are placed around it: one, two side by side, or three in a small triangle.
    const QPointF centre((top.x() + left.x() + right.x()) / 3,
                         (top.y() + left.y() + right.y()) / 3 + size * 0.03);
    const double radius = size * 0.075;
    const double spread = size * 0.15;
    std::vector<QPointF> pips;
    if (value == 1)
        pips = {centre};
    else if (value == 2)
        pips = {centre + QPointF(-spread, 0), centre + QPointF(spread, 0)};
    else
        pips = {centre + QPointF(0, -spread), centre + QPointF(-spread, spread * 0.75),
                centre + QPointF(spread, spread * 0.75)};
    for (const QPointF& pip : pips)
        PaintPip(painter, pip, radius, kThreeSided.Pip);
    return face;
}

// Corners start at angle 0, the rightmost point, and step by 60 degrees. That puts points at the
// left and right and flat edges at the top and bottom.
QPixmap ZeroSixTwelveFace(int value, int size) {
    QPixmap face = EmptyFace(size);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A hexagon standing on a flat side.
    const double radius = size * 0.44;
    const QPointF centre(size / 2.0 - 1, size / 2.0 - 1);
    QPainterPath outline;
    for (int i = 0; i < 6; ++i) {
        const double angle = M_PI / 3 * i;
        const QPointF corner = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            outline.moveTo(corner);
        else
            outline.lineTo(corner);
    }
    outline.closeSubpath();
    const QRectF bounds = outline.boundingRect();
    PaintBody(painter, outline, bounds, kZeroSixTwelve);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Integer arithmetic: at size 73, the two-digit 12 gets 26 px and 0 or 6 get 30 px, so "12"
    // fits the hexagon.
    font.setPixelSize(value >= 10 ? size * 36 / 100 : size * 42 / 100);
    painter.setFont(font);
    const QString text = QString::number(value);
    // A translucent copy drawn 1 and 1.5 pixels lower acts as a drop shadow under the digits.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(bounds.translated(1, 1.5), Qt::AlignCenter, text);
    painter.setPen(kZeroSixTwelve.Pip);
    painter.drawText(bounds, Qt::AlignCenter, text);
    return face;
}

} // namespace

std::vector<QPixmap> SixSidedFaces() {
    std::vector<QPixmap> faces;
    for (int value = 1; value <= 6; ++value)
        faces.push_back(SixSidedFace(value, kDieFaceSize));
    return faces;
}

std::vector<QPixmap> ThreeSidedFaces() {
    std::vector<QPixmap> faces;
    for (int value = 1; value <= 3; ++value)
        faces.push_back(ThreeSidedFace(value, kDieFaceSize));
    return faces;
}

std::vector<QPixmap> ZeroSixTwelveFaces() {
    std::vector<QPixmap> faces;
    // Only the faces 0, 6 and 12 exist, so picture k is value 6k and callers index with value / 6.
    for (int value : {0, 6, 12})
        faces.push_back(ZeroSixTwelveFace(value, kDieFaceSize));
    return faces;
}

QPixmap DieGlyph(int size, int pips) {
    // Clamping keeps the index into kSixSidedPips valid for any `pips`; 0 draws face 1 and 9 draws
    // face 6.
    return SixSidedFace(std::clamp(pips, 1, 6), size);
}

} // namespace ovr
