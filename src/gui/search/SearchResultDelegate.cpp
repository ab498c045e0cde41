/*
 * Paints each row of the search result list according to the row type the model reports. Headings
 * get a band with a line beneath, results a bold title with grey context over a line of excerpt,
 * "more" rows the link colour, and any other row disabled text. sizeHint gives result rows two
 * lines of the font and every other row one, with two extra pixels for headings.
 */
#include "gui/search/SearchResultDelegate.h"

#include "gui/search/SearchResultsModel.h"

#include <QApplication>
#include <QPainter>

namespace ovr {
namespace {

constexpr int kMargin = 8;
// Vertical space kept above and below the text of each row.
constexpr int kPadding = 3;

QFont BoldFont(QFont font) {
    font.setBold(true);
    return font;
}

// Draws `text` from `x` on the baseline and returns the x after it.
int DrawRun(QPainter* painter, int x, int baseline, const QFont& font, const QString& text) {
    painter->setFont(font);
    painter->drawText(x, baseline, text);
    // The advance is measured with the font just drawn, so runs placed one after another do not
    // overlap.
    return x + QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

QSize TSearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int line = QFontMetrics(option.font).height();
    const auto type = index.data(TSearchResultsModel::RowTypeRole).toInt();
    // For example, with a 16-pixel line a result row is 2*16+6 = 38 pixels high, a heading 16+6+2
    // = 24, and a "more" or note row 22.
    const int lines = type == TSearchResultsModel::ResultRow ? 2 : 1;
    return {option.rect.width(),
            lines * line + 2 * kPadding + (type == TSearchResultsModel::HeadingRow ? 2 : 0)};
}

void TSearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The painter is saved and restored around every row, so pen and font changes do not carry
    // over to the next row.
    painter->save();
    switch (index.data(TSearchResultsModel::RowTypeRole).toInt()) {
    case TSearchResultsModel::HeadingRow:
        PaintHeading(painter, option, index);
        break;
    case TSearchResultsModel::ResultRow:
        PaintResult(painter, option, index);
        break;
    case TSearchResultsModel::MoreRow: {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        // The link colour marks the row that lists more; when selected, the row takes the
        // highlight text colour instead.
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Link));
        painter->drawText(option.rect.adjusted(kMargin, 0, -kMargin, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data().toString());
        break;
    }
    default:
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(option.rect.adjusted(kMargin, 0, -kMargin, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data().toString());
        break;
    }
    painter->restore();
}

void TSearchResultDelegate::PaintHeading(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // Headings cannot be chosen, so the view hands them the disabled colours: take the normal ones.
    painter->fillRect(option.rect, option.palette.color(QPalette::Normal, QPalette::AlternateBase));
    painter->setPen(option.palette.color(QPalette::Normal, QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->setPen(option.palette.color(QPalette::Normal, QPalette::WindowText));
    painter->setFont(BoldFont(option.font));
    // Heading text starts four pixels further left than the text of the other rows.
    painter->drawText(option.rect.adjusted(kMargin - 4, 0, -kMargin, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data().toString());
}

void TSearchResultDelegate::PaintResult(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row the grey parts take the highlight text colour, so they stay readable on
    // the highlight.
    const QColor muted =
        selected ? text : option.palette.color(QPalette::Disabled, QPalette::Text).darker(120);
    const QRect area = option.rect.adjusted(kMargin, kPadding, -kMargin, -kPadding);
    const QFont normal = option.font;
    const QFont bold = BoldFont(normal);
    const QFontMetrics normalMetrics(normal);
    const QFontMetrics boldMetrics(bold);
    const int width = area.width();

    // The title, and beside it the note in grey.
    int baseline = area.top() + normalMetrics.ascent();
    painter->setPen(text);
    // The title is elided to the whole width, so the context gets only what the title leaves.
    const QString title = boldMetrics.elidedText(index.data().toString(), Qt::ElideRight, width);
    int x = DrawRun(painter, area.left(), baseline, bold, title);
    const QString context = index.data(TSearchResultsModel::ContextRole).toString();
    if (!context.isEmpty()) {
        painter->setPen(muted);
        // When the title fills the line, little or no room is left for the context.
        const int room = area.right() - x;
        DrawRun(painter, x, baseline, normal,
                normalMetrics.elidedText(QStringLiteral("  — ") + context, Qt::ElideRight, room));
    }

    // The excerpt, the hit kept in view.
    const QStringList parts = index.data(TSearchResultsModel::ExcerptRole).toStringList();
    // The model gives three parts: before, hit and after. Any other count, such as when the role
    // holds no list, leaves only the title line.
    if (parts.size() != 3)
        return;
    baseline += normalMetrics.height();
    const QString hit = parts[1];
    const int hitWidth = boldMetrics.horizontalAdvance(hit);
    QString before = parts[0];
    // For example, in a 300-pixel area with a 40-pixel hit, the text before may take 200 - 40 =
    // 160 pixels and is cut from its left, keeping the hit within the first two thirds.
    const int beforeRoom = std::max(0, width * 2 / 3 - hitWidth);
    if (normalMetrics.horizontalAdvance(before) > beforeRoom)
        before = normalMetrics.elidedText(before, Qt::ElideLeft, beforeRoom);
    painter->setPen(muted);
    x = DrawRun(painter, area.left(), baseline, normal, before);
    painter->setPen(text);
    // The hit and the text after it take whatever is left up to the right edge, and each is cut on
    // the right.
    x = DrawRun(painter, x, baseline, bold, boldMetrics.elidedText(hit, Qt::ElideRight, area.right() - x));
    painter->setPen(muted);
    DrawRun(painter, x, baseline, normal,
            normalMetrics.elidedText(parts[2], Qt::ElideRight, area.right() - x));
}

} // namespace ovr
