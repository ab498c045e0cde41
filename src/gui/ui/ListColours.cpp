/*
 * Computes colour contrast with the WCAG formula and uses it to pick selected-row colours for
 * lists without focus. TListRowDelegate patches the option's palette after the standard setup, so
 * the drawing stays the style's own. TElidedTipDelegate measures the text against the style's text
 * rectangle to decide whether a tooltip is shown.
 */
#include "gui/ui/ListColours.h"

#include "gui/ui/QtText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <cmath>

namespace ovr {

namespace {

double RelativeLuminance(const QColor& colour) {
    // Turns an sRGB channel into linear light: the low part is a straight line, the rest a 2.4
    // power curve.
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    // The 0.05 on both sides stands for flare: white (1.0) against black (0.0) gives 1.05 / 0.05 =
    // 21, and equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

TRowColours SelectedRowColours(const QPalette& colours, bool listHasFocus) {
    if (listHasFocus)
        return {colours.color(QPalette::Highlight), colours.color(QPalette::HighlightedText)};
    const QColor fill = colours.color(QPalette::Dark);
    const QColor light = colours.color(QPalette::HighlightedText);
    const QColor dark = colours.color(QPalette::Text);
    // On a tie the light ink is taken.
    return {fill, ContrastRatio(fill, light) >= ContrastRatio(fill, dark) ? light : dark};
}

void TListRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // A focused list, or an option with no widget, keeps the style's own highlight.
    if (option->widget == nullptr || option->widget->hasFocus())
        return;
    const TRowColours selected = SelectedRowColours(option->palette, false);
    // Both groups are set because the item may be painted with either, depending on whether its
    // window is active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setColor(group, QPalette::Highlight, selected.Fill);
        option->palette.setColor(group, QPalette::HighlightedText, selected.Ink);
    }
}

bool TElidedTipDelegate::IsElided(const QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    // The standard delegate keeps this margin on each side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // If the style answers 2, the margin is 3, so a 200-pixel room holds 194 pixels of text and
    // anything wider counts as elided.
    return item.fontMetrics.horizontalAdvance(item.text) > room.width() - 2 * margin;
}

bool TElidedTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Returning true after hiding keeps the base delegate from showing a tip for an item that
    // fits, and removes a tip left over from a previous item.
    if (!index.isValid() || !IsElided(view, option, index)) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), PlainTip(index.data(Qt::DisplayRole).toString()), view->viewport(),
                       view->visualRect(index));
    return true;
}

} // namespace ovr
