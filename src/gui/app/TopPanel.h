#pragma once
// The strip above the pages: a button for each page (only one is down, the page shown), the
// bookmarks button, "К игре" and the search field. Alt+1 ... Alt+6 show the pages in the order
// of their buttons, Alt+7 opens the bookmarks, Alt+8 shows the fight, Ctrl+Shift+N switches the night
// theme on and off; each button's hint names its keys.
#include <QFrame>
#include <functional>

class QButtonGroup;
class QToolButton;

namespace ovr {

class TSearchBox;

class TTopPanel : public QFrame {
    Q_OBJECT
public:
    explicit TTopPanel(QWidget* parent);

    // The page button with the given tag (notebook index), or null.
    QToolButton* PageButton(int tag) const;
    // Adds the keys to `window`: Alt+1 ... Alt+6 and Alt+8 call `showPage` with a page's tag,
    // Alt+7 calls `openBookmarks`, Ctrl+Shift+N clicks the night button.
    void AddShortcuts(QWidget& window, const std::function<void(int)>& showPage,
                      const std::function<void()>& openBookmarks);

    QToolButton* BookButton = nullptr;       // "Правила"
    QToolButton* BestiaryButton = nullptr;   // "Существа"
    QToolButton* CharactersButton = nullptr; // "Персонажи"
    QToolButton* SpellsButton = nullptr;     // "Заклинания"
    QToolButton* DiceButton = nullptr;       // "Кубики"
    QToolButton* ModulesButton = nullptr;    // "Модули"
    QToolButton* FightButton = nullptr;      // "Бой"
    QToolButton* BookmarksButton = nullptr;  // "Закладки"
    QToolButton* PlayReturnButton = nullptr; // "К игре", shown on a page a game text link opened
    QToolButton* NightButton = nullptr; // "Ночной режим", down while the night theme is in place
    TSearchBox* SearchBox = nullptr;

signals:
    // A page button was clicked.
    void PageChosen(int tag);

private:
    QButtonGroup* PageButtons_ = nullptr;
};

} // namespace ovr
