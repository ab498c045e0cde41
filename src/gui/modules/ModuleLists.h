#pragma once
// The two lists of the modules page: the module list, two lines per module (name in bold, the
// hint below, a mark for start modules), and the room list, which shows its rooms without
// copying them (a list of thousands of rooms fills at once) and a grey note while it is empty.
#include "gui/ui/WndProcHooks.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

namespace ovr {

class TModuleInfo;
class TRoomInfo;

// Draws a module row: name, hint and start mark.
class TModuleRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 30;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A row whose name or subtitle is cut short shows both whole in its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The tooltip of the row: its name and subtitle when the row cuts either short, else empty.
    static QString CutRowTip(const QStyleOptionViewItem& option, const QModelIndex& index);
};

// The rooms of the room list, in the order given; the item text is the room's name.
class TRoomListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void SetRooms(std::vector<TRoomInfo*> rooms);
    TRoomInfo* Room(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TRoomInfo*> Rooms_;
};

// Draws a room row: 13 pixels, hidden rooms in grey, no focus rectangle.
class TRoomRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 13;
    explicit TRoomRowDelegate(TRoomListModel* model, QObject* parent)
        : QStyledItemDelegate(parent), Model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TRoomListModel* Model;
};

// Hooks the room list's drawing surface (its viewport): while the list is empty it writes in grey
// why, over what the list drew.
class TRoomListHandler : public TWndProcHandler {
public:
    // `selected` answers the module the list belongs to.
    explicit TRoomListHandler(std::function<TModuleInfo*()> selected) : SelectedModule(std::move(selected)) {}

    // The note for the module (null: none selected), or empty when its rooms are listed.
    static QString Placeholder(const TModuleInfo* module);

protected:
    // The list's own handling of its surface runs in its scroll area, which sees the surface's
    // events after this hook: a paint is delivered once more through it before the note is drawn.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawPlaceholder();

    std::function<TModuleInfo*()> SelectedModule;
    bool Delivering_ = false;
};

} // namespace ovr
