/*
 * Drives a bookmarks menu opened from a tool button. The two fixed entries emit signals. Each
 * added window gets a checkable entry whose data is a command id from kFirstWindowCommand upward,
 * by position. The window pointer is kept in a property on its entry, so lookups scan the entries
 * after the fixed two, and Renumber follows every addition and removal to keep ids equal to
 * positions. Event filters on the button and on the whole application open the menu on a press and
 * keep the ticks in step with windows being shown or hidden. The destructor deletes every window
 * still listed.
 */
#include "gui/app/Bookmarks.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/SecondaryWindows.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace ovr {

namespace {

constexpr int kMasterNotesCommand = 1000;
constexpr int kSpellSheetCommand = 1001;
constexpr int kFirstWindowCommand = 2000;
constexpr int kFixedBookmarks = 2; // entries before the windows
const char* const kWindowProperty = "ovrBookmarkWindow";

QWidget* WindowOfEntry(const QAction* action) {
    // An entry without the property, such as either fixed one, gives null.
    return reinterpret_cast<QWidget*>(action->property(kWindowProperty).value<quintptr>());
}

} // namespace

TBookmarks::TBookmarks(QWidget& window, QToolButton& button) : Window(window), Button(button) {
    // Parented to the main window, so Qt deletes the menu along with it.
    Menu_ = new QMenu(&Window);
    Menu_->setObjectName(QStringLiteral("BookmarksMenu"));
    Menu_->addAction(QStringLiteral("Заметки ведущего"))->setData(kMasterNotesCommand);
    Menu_->addAction(QStringLiteral("Подбор заклинаний"))->setData(kSpellSheetCommand);
    connect(Menu_, &QMenu::triggered, this,
            GuardedSlot([this](QAction* action) { Command(action->data().toInt()); }));
    // MenuOpen_ is set only by ShowMenu, so a hide of a menu that was not opened through the
    // button leaves the button alone.
    connect(Menu_, &QMenu::aboutToHide, this, GuardedSlot([this] {
                if (MenuOpen_)
                    ReleaseButton();
            }));
    // The button opens the menu on the press and does not take the press itself: the menu holds
    // the mouse until it closes.
    Button.installEventFilter(this);
    // Showing and hiding of the listed windows tick their entries.
    qApp->installEventFilter(this);
}

TBookmarks::~TBookmarks() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // Menu signals such as aboutToHide no longer reach this object while it is being destroyed.
    Menu_->disconnect(this);
    CloseWindows();
}

bool TBookmarks::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (watched == &Button &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Returning true swallows the press and the double click, so the button never toggles
            // itself; ShowMenu and ReleaseButton set its checked state instead.
            ButtonPress();
            return true;
        }
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            // Any top-level widget other than the main window passes here, menus and dialogs
            // included; SetChecked ignores those that have no entry.
            if (window->isWindow() && window != &Window)
                SetChecked(window, event->type() == QEvent::Show);
        }
        return false;
    });
}

void TBookmarks::Command(int id) {
    if (id == kMasterNotesCommand)
        emit MasterNotesChosen();
    else if (id == kSpellSheetCommand)
        emit SpellSheetChosen();
    else if (id >= kFirstWindowCommand)
        ShowWindow(id - kFirstWindowCommand);
}

void TBookmarks::ButtonPress() {
    // The press that closes the open menu only closes it, as a click outside any menu does.
    if (Menu_->isVisible() || MenuJustClosed_) {
        Menu_->hide();
        return;
    }
    // The menu opens once the press has been handled.
    QMetaObject::invokeMethod(this, GuardedSlot([this] { ShowMenu(); }), Qt::QueuedConnection);
}

void TBookmarks::ShowMenu() {
    const QRect button(Button.mapToGlobal(QPoint(0, 0)), Button.size());
    MenuOpen_ = true;
    Button.setChecked(true);
    const QSize menuSize = Menu_->sizeHint();
    QPoint where = button.bottomLeft() + QPoint(0, 1);
    if (const QScreen* screen = Button.screen()) {
        const QRect area = screen->availableGeometry();
        // The menu flips above the button only when it overflows the bottom and fits above: a
        // 300-pixel menu under a button spanning y 880 to 899, on an area ending at 999, opens at
        // y 580.
        if (where.y() + menuSize.height() > area.bottom() && button.top() - menuSize.height() >= area.top())
            where.setY(button.top() - menuSize.height());
        if (where.x() + menuSize.width() > area.right())
            where.setX(std::max(area.left(), area.right() - menuSize.width()));
    }
    Menu_->popup(where);
}

void TBookmarks::ReleaseButton() {
    // A click on the button closes the menu first and then reaches the button: it must not
    // open the menu again.
    MenuJustClosed_ = true;
    // Cleared on a later pass of the event loop, after the pending press has gone through
    // ButtonPress.
    QTimer::singleShot(0, this, GuardedSlot([this] { MenuJustClosed_ = false; }));
    MenuOpen_ = false;
    Button.setChecked(false);
}

void TBookmarks::AddWindow(QWidget* window) {
    if (window == nullptr)
        return;
    QAction* entry = Menu_->addAction(window->windowTitle());
    entry->setCheckable(true);
    // Starts ticked whatever the window's visibility; the next Show or Hide event on the window
    // sets the tick.
    entry->setChecked(true);
    entry->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(window)));
    // Removing the entry when its window is destroyed keeps WindowOfEntry from handing out a
    // deleted window.
    connect(window, &QObject::destroyed, this, GuardedSlot([this, window] { RemoveWindow(window); }));
    // Renumber gives the new entry its id: the third window listed gets 2002.
    Renumber();
}

void TBookmarks::SetChecked(QWidget* window, bool checked) {
    const QList<QAction*> entries = Menu_->actions();
    for (qsizetype position = kFixedBookmarks; position < entries.size(); ++position) {
        if (WindowOfEntry(entries[position]) == window) {
            entries[position]->setChecked(checked);
            return;
        }
    }
}

void TBookmarks::RemoveWindow(QWidget* window) {
    const QList<QAction*> entries = Menu_->actions();
    for (qsizetype position = kFixedBookmarks; position < entries.size(); ++position) {
        if (WindowOfEntry(entries[position]) == window) {
            Menu_->removeAction(entries[position]);
            // removeAction only unlists the action, so the entry is deleted here.
            delete entries[position];
            Renumber();
            return;
        }
    }
}

void TBookmarks::Renumber() {
    const QList<QAction*> entries = Menu_->actions();
    for (qsizetype position = kFixedBookmarks; position < entries.size(); ++position)
        entries[position]->setData(static_cast<int>(position) + kFirstWindowCommand - kFixedBookmarks);
}

void TBookmarks::ShowWindow(int index) {
    const QList<QAction*> entries = Menu_->actions();
    const qsizetype position = index + kFixedBookmarks;
    // An index outside the listed windows is ignored.
    if (index < 0 || position >= entries.size())
        return;
    QWidget* window = WindowOfEntry(entries[position]);
    ShowInFront(window);
    // Choosing a checked entry unchecks it, though the window stays open.
    entries[position]->setChecked(window->isVisible());
}

void TBookmarks::CloseWindows() {
    // Each pass removes the first window entry, so the loop ends when only the two fixed entries
    // remain.
    while (Menu_->actions().size() > kFixedBookmarks) {
        QAction* entry = Menu_->actions().at(kFixedBookmarks);
        QWidget* window = WindowOfEntry(entry);
        // Disconnecting first keeps the delete below from calling RemoveWindow for an entry this
        // loop has already removed.
        disconnect(window, &QObject::destroyed, this, nullptr);
        Menu_->removeAction(entry);
        delete entry;
        delete window;
    }
}

} // namespace ovr
