/*
 * Item delegates paint the module rows and the room rows. A module row is a bold name, an elided
 * grey hint and a flag for start modules. Its tooltip appears only when the name or the hint is
 * cut. The room model keeps the pointers given to SetRooms and answers names from them on demand.
 * The room list handler lets the viewport paint itself, then writes a grey note over it when the
 * list is empty.
 */
#include "gui/modules/ModuleLists.h"

#include "core/modules/ModuleInfo.h"
#include "core/modules/RoomInfo.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/ListColours.h"
#include "gui/ui/QtText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace ovr {

namespace {

// The module pointer is stored as void* under this role; a row without it paints only its
// background.
constexpr int kModuleRole = Qt::UserRole;
const QColor kGrey(0x80, 0x80, 0x80);

// Selected or focused rows both paint in the selection colours.
bool Marked(const QStyleOptionViewItem& option) {
    return (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) != 0;
}

bool ListHasFocus(const QStyleOptionViewItem& option) {
    return option.widget != nullptr && option.widget->hasFocus();
}

// The 8 x 9 mark of a module that starts an adventure: a small green flag.
void DrawStartMark(QPainter& painter, int left, int top) {
    // A 1 x 9 dark pole with a 7 x 5 green flag at its top.
    painter.fillRect(left, top, 1, 9, QColor(0x40, 0x40, 0x40));
    painter.fillRect(left + 1, top, 7, 5, QColor(0x2E, 0x9B, 0x3E));
}

} // namespace

void TModuleRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QPalette& colours = option.palette;
    const bool marked = Marked(option);
    const TRowColours selected = SelectedRowColours(colours, ListHasFocus(option));
    painter->fillRect(option.rect, marked ? selected.Fill : colours.color(QPalette::Base));
    const auto* module = static_cast<const TModuleInfo*>(index.data(kModuleRole).value<void*>());
    if (module == nullptr)
        return;
    painter->save();
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(marked ? selected.Ink : colours.color(QPalette::Text));
    const QRect row = option.rect;
    const int ascent = QFontMetrics(font).ascent();
    // Row layout in 30 px: name baseline at 1 + ascent, hint indented 16 at 15 + ascent, flag at
    // 18.
    painter->drawText(row.left() + 4, row.top() + 1 + ascent, ToQString(module->Name));
    font.setBold(false);
    painter->setFont(font);
    painter->setPen(marked ? selected.Ink : kGrey);
    // 18 = the 16 px hint indent plus a 2 px margin.
    const QString hint =
        QFontMetrics(font).elidedText(ToQString(module->Hint), Qt::ElideRight, row.width() - 18);
    painter->drawText(row.left() + 16, row.top() + 15 + QFontMetrics(font).ascent(), hint);
    if (module->Start)
        DrawStartMark(*painter, row.left() + 4, row.top() + 18);
    painter->restore();
}

QString TModuleRowDelegate::CutRowTip(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* module = static_cast<const TModuleInfo*>(index.data(kModuleRole).value<void*>());
    if (module == nullptr)
        return {};
    // The widths the row paints them in (see paint).
    QFont font = option.font;
    const QString hint = ToQString(module->Hint);
    // The same limits as paint: hint against width - 18, bold name against width - 4. Example:
    // width 200 with a hint 190 px wide gives the tip "name\nhint".
    const bool hintCut = QFontMetrics(font).horizontalAdvance(hint) > option.rect.width() - 18;
    font.setBold(true);
    const QString name = ToQString(module->Name);
    const bool nameCut = QFontMetrics(font).horizontalAdvance(name) > option.rect.width() - 4;
    if (!hintCut && !nameCut)
        return {};
    // An empty hint gives just the name, with no trailing line break.
    return hint.isEmpty() ? name : name + QLatin1Char('\n') + hint;
}

bool TModuleRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    return GuardedAnswer([&] {
        // Non-tooltip help events go to the base class.
        if (event == nullptr || event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString tip = CutRowTip(option, index);
        // With nothing cut, any open tip is hidden. Returning true also keeps the base class from
        // showing its own tooltip.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view);
        return true;
    });
}

QSize TModuleRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The height is fixed at 30 and the width comes from the base class.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}

void TRoomListModel::SetRooms(std::vector<TRoomInfo*> rooms) {
    // A reset makes views drop and re-query every row. The rooms themselves are not copied or
    // owned.
    beginResetModel();
    Rooms_ = std::move(rooms);
    endResetModel();
}

TRoomInfo* TRoomListModel::Room(int row) const {
    // Rows out of range answer null, so data and paint treat stale rows as empty.
    if (row < 0 || row >= static_cast<int>(Rooms_.size()))
        return nullptr;
    return Rooms_[static_cast<size_t>(row)];
}

int TRoomListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(Rooms_.size());
}

QVariant TRoomListModel::data(const QModelIndex& index, int role) const {
    const TRoomInfo* room = Room(index.row());
    if (room == nullptr || role != Qt::DisplayRole)
        return {};
    return ToQString(room->Name);
}

void TRoomRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QPalette& colours = option.palette;
    // Only selection counts here and the base paint is never called, so no focus rectangle is
    // drawn.
    const bool marked = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(option.rect,
                      marked ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base));
    const TRoomInfo* room = Model->Room(index.row());
    if (room == nullptr)
        return;
    painter->save();
    painter->setFont(option.font);
    const QColor ink = marked         ? colours.color(QPalette::HighlightedText)
                       : room->Hidden ? kGrey
                                      : colours.color(QPalette::Text);
    painter->setPen(ink);
    const QFontMetrics metrics(option.font);
    // The text is centred vertically in the 13 px row.
    const int top = option.rect.top() + (option.rect.height() - metrics.height()) / 2;
    painter->drawText(option.rect.left() + 4, top + metrics.ascent(), ToQString(room->Name));
    painter->restore();
}

QSize TRoomRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, kRowHeight};
}

QString TRoomListHandler::Placeholder(const TModuleInfo* module) {
    // The checks run in order: no module, not yet loaded, then zero rooms. An empty result means
    // the rooms are listed and no note is drawn.
    if (module == nullptr)
        return QStringLiteral("Модуль не выбран...");
    if (!module->Loaded)
        return QStringLiteral("Загружается...");
    if (module->RoomCount() == 0)
        return QStringLiteral("Нет комнат или секторов");
    return {};
}

bool TRoomListHandler::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        // Delivering_ stops the resent paint below from being handled here a second time.
        if (watched != Control.data() || event->type() != QEvent::Paint || Delivering_)
            return false;
        Delivering_ = true;
        // The viewport paints itself first and the note is drawn on top. Returning true then stops
        // the original delivery, so the paint happens once.
        QCoreApplication::sendEvent(watched, event);
        Delivering_ = false;
        DrawPlaceholder();
        return true;
    });
}

void TRoomListHandler::DrawPlaceholder() {
    const QString note = Placeholder(SelectedModule());
    if (note.isEmpty())
        return;
    QPainter painter(Control.data());
    painter.setPen(kGrey);
    // The note is drawn in grey at the top-left, 3 px in, over the empty list.
    painter.drawText(3, 3 + painter.fontMetrics().ascent(), note);
}

} // namespace ovr
