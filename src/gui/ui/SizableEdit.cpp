#include "gui/ui/SizableEdit.h"

#include "gui/ui/Guarded.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>

namespace ovr {

namespace {
// QLineEdit keeps this much room above a top-aligned line of text on its own.
constexpr int kLineEditVerticalMargin = 1;
} // namespace

TSizableEdit::TSizableEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(this, &QLineEdit::textChanged, this, GuardedSlot(this, &TSizableEdit::Change));
    UpdateTextRect();
}

int TSizableEdit::TextTop() const {
    return (height() - QFontInfo(font()).pixelSize()) / 2;
}

void TSizableEdit::UpdateTextRect() {
    // Left 2 and right width - 1 are the line edit's own margins; only the top needs moving.
    setTextMargins(0, TextTop() - kLineEditVerticalMargin, 0, 0);
}

void TSizableEdit::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QLineEdit::resizeEvent(event);
        UpdateTextRect();
    });
}

void TSizableEdit::changeEvent(QEvent* event) {
    Guarded([&] {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            UpdateTextRect();
    });
}

void TSizableEdit::Change(const QString& text) {
    qsizetype lineBreak = -1;
    for (qsizetype i = 0; i < text.size() && lineBreak < 0; ++i)
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))
            lineBreak = i;
    // Setting the cut text raises this once more, then without a line break.
    if (lineBreak >= 0)
        setText(text.left(lineBreak));
    else
        emit Changed(text);
}

void TSizableEdit::paintEvent(QPaintEvent* event) {
    Guarded([&] {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    });
}

} // namespace ovr
