/*
 * Draws a tab-like button with a glyph and a word-wrapped caption, and keeps one button down among
 * the page buttons that share its parent. Press puts this button down, then ReleaseSiblings shows
 * every other direct-child page button up. When a button that is down moves to another parent,
 * PassDown and SetParent hand that state on. Painting uses TextArea and a font that CaptionFont
 * shrinks to fit it, with colours chosen by the down state and the night theme.
 */
#include "gui/modules/PageButton.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/NightTheme.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

namespace ovr {

namespace {

// The chosen button's ground: pale blue by day, deep blue at night.
QColor DownColour() {
    return ThemedColour(QColor(153, 170, 255), QColor(0x36, 0x40, 0x7a));
}

QList<TPageButton*> PageButtonsOf(QWidget* parent) {
    // Only direct children count: page buttons nested deeper are neither released nor handed the
    // down state.
    return parent->findChildren<TPageButton*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

TPageButton::TPageButton(QWidget* parent) : QWidget(parent) {
    resize(64, 25);
    setCursor(Qt::PointingHandCursor);
}

void TPageButton::SetCaption(const QString& text) {
    Caption_ = text;
    update();
}

void TPageButton::SetGlyph(const QPixmap& glyph) {
    Glyph_ = glyph;
    if (!Glyph_.isNull()) {
        // Every pixel matching the bottom-left pixel's colour is masked out, not just the border
        // around the picture.
        const QColor transparent = Glyph_.toImage().pixelColor(0, Glyph_.height() - 1);
        Glyph_.setMask(Glyph_.createMaskFromColor(transparent, Qt::MaskInColor));
    }
    update();
}

void TPageButton::Press() {
    // Pressing a button that is already down leaves its siblings alone; a mouse press still goes
    // on to Click.
    if (Down_)
        return;
    Down_ = true;
    ReleaseSiblings();
    update();
}

void TPageButton::SetDownState(bool value) {
    // A false value is ignored.
    if (value && !Down_) {
        Press();
        update();
    }
}

void TPageButton::ReleaseSiblings() {
    QWidget* parent = parentWidget();
    if (parent == nullptr)
        return;
    for (TPageButton* sibling : PageButtonsOf(parent))
        if (sibling != this)
            sibling->ShowDown(false);
}

void TPageButton::PassDown() {
    QWidget* parent = parentWidget();
    if (parent == nullptr)
        return;
    const QList<TPageButton*> buttons = PageButtonsOf(parent);
    const qsizetype self = buttons.indexOf(this);
    // A button not found among its parent's direct children, or alone there, passes nothing on.
    if (self < 0 || buttons.size() < 2)
        return;
    // Wraps to the first: with three buttons and this one at index 2, (2 + 1) % 3 = 0 goes down.
    // This button stays down itself.
    buttons[(self + 1) % buttons.size()]->ShowDown(true);
}

void TPageButton::ShowDown(bool down) {
    Down_ = down;
    update();
}

void TPageButton::Click() {
    if (OnClick)
        OnClick(this);
}

void TPageButton::SetParent(QWidget* parent) {
    // Runs before setParent, while the old siblings can still be found, and only when leaving one
    // parent for a different one.
    if (parentWidget() != nullptr && parent != parentWidget() && Down_)
        PassDown();
    setParent(parent);
    if (parent != nullptr) {
        show();
        // Arriving down, it takes the state by releasing the buttons already there.
        if (Down_)
            ReleaseSiblings();
    }
}

bool TPageButton::event(QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        // Both the enabled state and the font change how the caption is painted.
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
            update();
        return QWidget::event(event);
    });
}

void TPageButton::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() == Qt::LeftButton) {
            // The button is down and its siblings are released before OnClick runs, so the handler
            // sees the new state.
            Press();
            Click();
        }
        QWidget::mousePressEvent(event);
    });
}

QFont TPageButton::CaptionFont() const {
    // Smaller letters rather than a word broken in two or a line cut off at the bottom.
    constexpr double kSmallestPointSize = 7;
    const QRect area = TextArea();
    const QStringList words = Caption_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QFont caption = font();
    // Steps down half a point at a time: an unfitting 9 pt font tries 8.5, 8 and 7.5, then stops
    // at 7 untested. A font already at 7 pt or below is returned as it is.
    while (caption.pointSizeF() > kSmallestPointSize) {
        const QFontMetrics metrics(caption);
        bool fits =
            metrics.boundingRect(QRect(0, 0, area.width(), 10000), Qt::TextWordWrap, Caption_).height() <=
            area.height();
        // Wrapping breaks only at spaces, so each word must fit the width on its own.
        for (const QString& word : words)
            fits = fits && metrics.horizontalAdvance(word) <= area.width();
        if (fits)
            break;
        caption.setPointSizeF(caption.pointSizeF() - 0.5);
    }
    return caption;
}

QRect TPageButton::TextArea() const {
    // The bottom-right corner is inclusive, hence the -1: a 64x25 button gives left 6, right 57,
    // top 2, bottom 22.
    QRect area(QPoint(6, 2), QPoint(width() - 6 - 1, height() - 2 - 1));
    if (!Glyph_.isNull())
        area.setLeft(area.left() + Glyph_.width() + 12);
    return area;
}

void TPageButton::paintEvent(QPaintEvent*) {
    Guarded([&] {
        QPainter painter(this);
        const int w = width();
        const int h = height();
        const bool night = TNightTheme::Instance().IsNight();
        const QColor background = Down_ ? DownColour() : palette().color(QPalette::Base);
        painter.fillRect(0, 0, w, h, background);
        painter.setPen(night ? palette().color(QPalette::Light) : QColor(Qt::black));
        painter.drawRect(0, 0, w - 1, h - 1);
        painter.setPen(Down_ ? QColor(Qt::white) : DownColour());
        painter.drawRect(1, 1, w - 3, h - 3);
        if (!Glyph_.isNull())
            painter.drawPixmap(6, (h - Glyph_.height()) / 2, Glyph_);

        const QRect area = TextArea();
        painter.setFont(CaptionFont());
        const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
        const QRect measured =
            painter.boundingRect(QRect(area.left(), 0, area.width(), 10000), flags, Caption_);
        const QRect box(area.left(), (area.height() - measured.height()) / 2, measured.width(),
                        measured.height());
        // Text that would run past the area is cut off instead of drawing over the frame; clipping
        // is turned off again afterwards.
        painter.setClipRect(area);
        if (Down_ && night) {
            painter.setPen(Qt::white);
            painter.drawText(box, flags, Caption_);
        } else if (Down_) {
            // Dark letters with a light edge: white on the pale blue would not read.
            painter.setPen(Qt::white);
            // A white copy shifted one pixel right and down sits under the black text.
            painter.drawText(box.translated(1, 1), flags, Caption_);
            painter.setPen(Qt::black);
            painter.drawText(box, flags, Caption_);
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(box, flags, Caption_);
        }
        painter.setClipping(false);
    });
}

} // namespace ovr
