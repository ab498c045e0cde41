#pragma once
// Link routing of the main window: a link of any page shows its target on its page (a creature,
// a rules book entry, a spell, a character class) or opens a document; a search result opens the
// way a link to it would, a room entered on the modules page, an item in the items window.
#include "core/app/ContentFamilies.h"

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace ovr {

class TBestiaryPage;
class TBookPage;
class TCharactersPage;
class TContentLibrary;
class TModulesPage;
class TPageHost;
class TPlayWindowSide;
class TSpellLevelsPage;
struct TSearchResult;

// The pages links lead to.
struct TLinkTargets {
    TBestiaryPage& Bestiary;
    TCharactersPage& Characters;
    TBookPage& Book;
    TSpellLevelsPage& SpellLevels;
    TModulesPage& Modules;
};

class TLinkRouter {
public:
    // `window`: the owner of error boxes and item windows; `host`: switches pages; `arrived`:
    // whether a content family has arrived (before that its links show nothing).
    TLinkRouter(QWidget& window, TPageHost& host, TContentLibrary& library, TLinkTargets pages,
                TPlayWindowSide& play, std::function<bool(TContentFamily)> arrived);

    // True when the link has one of the link schemes, whatever became of its target.
    // `encoded`: the argument is hex-encoded.
    bool RouteLink(const QString& link, bool encoded);
    // Opens a file of the documents folder with the desktop's application for it.
    void OpenDocument(const std::string& name1251);
    void OpenSearchResult(const TSearchResult& result);

private:
    void OpenSearchRoom(const TSearchResult& result);
    void OpenSearchItem(const TSearchResult& result);

    QWidget& Window;
    TPageHost& Host;
    TContentLibrary& Library;
    TLinkTargets Pages;
    TPlayWindowSide& Play;
    std::function<bool(TContentFamily)> Arrived;
};

} // namespace ovr
