#pragma once
// What the pages and their windows need from the main window: the content, link routing, page
// switching, the rules book, the spell sheet, the bookmarks menu, the dice log and the fight. The main window
// implements it; the pages know nothing else of it.
#include "core/content/DiceLog.h"

#include <QString>
#include <string>

class QWidget;

namespace ovr {

class TContentLibrary;

// Notebook page indexes.
enum TNotebookPage : int {
    kBestiaryPage = 0,
    kCharactersPage = 1,
    kDicePage = 2,
    kBookPage = 3,
    kSpellLevelsPage = 4,
    kModulesPage = 5,
    kFightPage = 6,
};

class TPageHost {
public:
    virtual ~TPageHost() = default;

    // The main window: owner of secondary windows and message boxes.
    virtual QWidget* HostWindow() = 0;
    virtual TContentLibrary& Library() = 0;
    // The one entry point for link clicks: true when the link has one of the link schemes,
    // whatever became of its target. `encoded`: the argument is hex-encoded.
    virtual bool RouteLink(const QString& link, bool encoded) = 0;
    // Opens a file of the documents folder with the desktop's application for it.
    virtual void OpenDocument(const std::string& name1251) = 0;
    // Shows a notebook page and puts its tool button down.
    virtual void SetPage(int index) = 0;
    // Shows an entry of the rules book on its page.
    virtual void ShowBookEntry(const std::string& id) = 0;
    virtual void ShowSpellSheet() = 0;
    // Lists a new secondary window in the bookmarks menu.
    virtual void AddBookmarkWindow(QWidget* window) = 0;
    // Puts a throw made anywhere (a dice link, a fight) into the dice page's log.
    virtual void LogDiceThrow(TDiceLogEntry entry) = 0;
    // Adds creatures of the bestiary (file name or ID) to the fight page's foes; `count` 0 asks
    // how many.
    virtual void AddToFight(const std::string& creature1251, int count = 0) = 0;
};

} // namespace ovr
