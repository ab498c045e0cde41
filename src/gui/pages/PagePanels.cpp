/*
 * Builds the caption bars and the small button pictures shared by several pages. A title bar has
 * one fixed style sheet. A header bar passes a day style sheet and a night style sheet to
 * SetThemedStyleSheet through one private helper, so both kinds of header bar share their height
 * and alignment. PageGlyph draws each picture anew on every call, into a 16-pixel transparent
 * pixmap, and wraps it in an icon.
 */
#include "gui/pages/PagePanels.h"

#include "gui/ui/NightTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ovr {

namespace {
// Side of the square glyph pixmap in pixels; every glyph's coordinates below lie in 0..16.
constexpr int kGlyphSize = 16;
// Default pen colour of the glyphs, also the fill of the reset glyph's arrowhead.
const QColor kInk(0x2B, 0x4C, 0x7E);
} // namespace

QLabel* MakeTitleBar(const QString& text, QWidget* parent) {
    auto* bar = new QLabel(text, parent);
    bar->setTextFormat(Qt::PlainText); // captions from content show as written
    bar->setAlignment(Qt::AlignCenter);
    // A fixed 25-pixel height keeps the bar the same size whatever font or text it gets.
    bar->setFixedHeight(25);
    bar->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #35598f, "
                                      "stop:1 #243f69); color: white; font-weight: bold;"));
    return bar;
}

namespace {
// Shared body of the two header bars: they differ only in the day and night sheets passed in.
QLabel* MakeThemedHeaderBar(const QString& text, QWidget* parent, const QString& day, const QString& night) {
    auto* bar = new QLabel(text, parent);
    bar->setTextFormat(Qt::PlainText); // captions from content show as written
    bar->setAlignment(Qt::AlignCenter);
    // Header bars are 21 pixels, shorter than the 25-pixel title bar.
    bar->setFixedHeight(21);
    SetThemedStyleSheet(bar, day, night);
    return bar;
}
} // namespace

QLabel* MakeHeaderBar(const QString& text, QWidget* parent) {
    return MakeThemedHeaderBar(
        text, parent,
        QStringLiteral("background: #dfe6f1; color: #1f3658; border: 1px solid #b4c1d6; font-weight: bold;"),
        QStringLiteral("background: #2e3a4d; color: #dfe6f1; border: 1px solid #46556e; font-weight: bold;"));
}

QLabel* MakeBlueHeaderBar(const QString& text, QWidget* parent) {
    return MakeThemedHeaderBar(
        text, parent,
        QStringLiteral(
            "background: rgb(153, 170, 255); color: black; border: 1px solid #7d8fd9; font-weight: bold;"),
        QStringLiteral("background: #36407a; color: #eef0ff; border: 1px solid #5664b0; font-weight: bold;"));
}

QIcon PageGlyph(TPageGlyph glyph) {
    QPixmap picture(kGlyphSize, kGlyphSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Antialiasing matters at 16 pixels, where the half-pixel coordinates below would otherwise
    // snap and blur.
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    switch (glyph) {
    case TPageGlyph::Filter: {
        QPainterPath funnel;
        funnel.moveTo(2, 3);
        funnel.lineTo(14, 3);
        funnel.lineTo(9.5, 8.5);
        funnel.lineTo(9.5, 13.5);
        funnel.lineTo(6.5, 12);
        funnel.lineTo(6.5, 8.5);
        funnel.closeSubpath();
        painter.setBrush(QColor(0xA9, 0xC3, 0xE8));
        painter.drawPath(funnel);
        break;
    }
    // All and Show get the same green check mark, drawn with a wider pen than the default.
    case TPageGlyph::All:
    case TPageGlyph::Show:
        painter.setPen(QPen(QColor(0x2E, 0x8B, 0x3E), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case TPageGlyph::Bookmark: {
        QPainterPath ribbon;
        // A ribbon closed at the top, with a notch cut up to y 10.5 at the bottom centre.
        ribbon.moveTo(4, 2);
        ribbon.lineTo(12, 2);
        ribbon.lineTo(12, 14);
        ribbon.lineTo(8, 10.5);
        ribbon.lineTo(4, 14);
        ribbon.closeSubpath();
        painter.setBrush(QColor(0xE0, 0x5A, 0x4A));
        painter.setPen(QPen(QColor(0x8E, 0x2C, 0x22), 1.2));
        painter.drawPath(ribbon);
        break;
    }
    case TPageGlyph::Reset:
        // Qt angles are in sixteenths of a degree: the arc starts at 60 degrees and sweeps 280,
        // leaving an 80-degree gap at the top right where the arrowhead goes.
        painter.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        painter.setBrush(kInk);
        painter.drawPolygon(QPolygonF({QPointF(9.5, 1.5), QPointF(13, 4.5), QPointF(9, 6)}));
        break;
    case TPageGlyph::Help:
        painter.setBrush(QColor(0xDD, 0xE8, 0xF7));
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
        painter.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case TPageGlyph::Contents: // a sheet with the rows of a table of contents
        painter.setPen(QPen(kInk, 1.1));
        painter.setBrush(QColor(0xFB, 0xF8, 0xEE));
        painter.drawRect(QRectF(2.5, 1.5, 11, 13));
        painter.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
        for (const double y : {4.5, 7.5, 10.5}) {
            painter.drawPoint(QPointF(5, y));
            painter.drawLine(QPointF(7, y), QPointF(11.5, y));
        }
        break;
    }
    return QIcon(picture);
}

} // namespace ovr
