#pragma once
// The bookmarks menu of the "Закладки" button: the master notes and the spell sheet, then one
// checkable entry per secondary window, ticked while its window is shown. The menu opens on the
// button's press, below the button, and the button stays checked while the menu is open.
#include <QObject>

class QMenu;
class QToolButton;
class QWidget;

namespace ovr {

class TBookmarks : public QObject {
    Q_OBJECT
public:
    // `window`: the main window (its own showing ticks nothing); `button`: "Закладки".
    TBookmarks(QWidget& window, QToolButton& button);
    // The windows still listed go with the menu.
    ~TBookmarks() override;

    QMenu* Menu() const { return Menu_; }
    // Lists a secondary window, ticked; it leaves the menu when it is destroyed.
    void AddWindow(QWidget* window);
    void SetChecked(QWidget* window, bool checked);
    void RemoveWindow(QWidget* window);
    // The windows' entries carry their position among the windows.
    void Renumber();
    // Brings the window of the entry at `index` (among the windows) to the front.
    void ShowWindow(int index);
    void CloseWindows();
    // A press on the button (or its shortcut): opens the menu, or closes it when it is open.
    void ButtonPress();
    void ShowMenu();

signals:
    void MasterNotesChosen();
    void SpellSheetChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command(int id);
    void ReleaseButton();

    QWidget& Window;
    QToolButton& Button;
    QMenu* Menu_ = nullptr;
    bool MenuOpen_ = false;
    bool MenuJustClosed_ = false;
};

} // namespace ovr
