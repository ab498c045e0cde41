#include "gui/app/LinkRouter.h"

#include "core/app/ContentLibrary.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/PlayEngine.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchSources.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"
#include "gui/app/PlayWindowSide.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ItemsForm.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <optional>

namespace ovr {

TLinkRouter::TLinkRouter(QWidget& window, TPageHost& host, TContentLibrary& library, TLinkTargets pages,
                         TPlayWindowSide& play, std::function<bool(TContentFamily)> arrived)
    : Window(window), Host(host), Library(library), Pages(pages), Play(play), Arrived(std::move(arrived)) {}

void TLinkRouter::OpenSearchResult(const TSearchResult& result) {
    const std::string link = SearchResultLink(result.Kind, result.Key);
    // The category filter of the bestiary may hide what search found.
    if (result.Kind == TSearchKind::Creature && Arrived(TContentFamily::Creatures))
        Pages.Bestiary.ShowFoundCreature(result.Key);
    else if (!link.empty())
        RouteLink(ToQString(link), true);
    else if (result.Kind == TSearchKind::Room)
        OpenSearchRoom(result);
    else if (result.Kind == TSearchKind::Item)
        OpenSearchItem(result);
}

// As a go link to the room does: the module selected, the room entered on the game text page.
void TLinkRouter::OpenSearchRoom(const TSearchResult& result) {
    TModuleInfo* module = FindModuleByIdent(Library.Modules, result.Module);
    TRoomInfo* room = module != nullptr ? module->FindRoom(result.Key) : nullptr;
    if (room == nullptr)
        return;
    Host.SetPage(kModulesPage);
    if (Pages.Modules.SelectedModule() != module) {
        Play.SelectModule(module, false);
        Play.ShowLocationPage();
    }
    Play.SelectRoom(room);
    const TGamePart* shown = Play.Engine().LastShownPart();
    Play.Engine().PushGamePart(module, room, shown == nullptr || shown->Room != room, nullptr);
}

// An item met in play opens as its link does; one not met yet is shown without becoming met.
void TLinkRouter::OpenSearchItem(const TSearchResult& result) {
    const int index = IndexOfItemFile(result.Key);
    TItemInfo* item = ItemByIndex(index);
    if (item == nullptr)
        return;
    std::string id;
    bool described = false;
    {
        const auto lock = LockItems();
        id = item->Id;
        described = item->Described;
    }
    if (described) {
        Play.Engine().ShowItemDescriptions(id);
        return;
    }
    std::unique_ptr<TItemInfo> apart = ReadItemApart(index);
    if (apart == nullptr)
        return;
    const std::string apartId = apart->Id;
    TovrItemsForm form(apartId, &Window, std::move(apart));
    form.exec();
}

bool TLinkRouter::RouteLink(const QString& link, bool encoded) {
    enum class TScheme { Creature, Page, Spell, Character, Document };
    static const struct {
        QLatin1StringView Prefix;
        TScheme Scheme;
    } kSchemes[] = {
        {QLatin1StringView("creature:"), TScheme::Creature}, {QLatin1StringView("page:"), TScheme::Page},
        {QLatin1StringView("spell:"), TScheme::Spell},       {QLatin1StringView("char:"), TScheme::Character},
        {QLatin1StringView("doc:"), TScheme::Document},
    };
    // The content each scheme's target lives in (documents are plain files, opened on demand).
    static const std::optional<TContentFamily> kSchemeFamilies[] = {
        TContentFamily::Creatures, TContentFamily::Book, TContentFamily::Spells, TContentFamily::Characters,
        std::nullopt};
    for (const auto& scheme : kSchemes) {
        if (!link.startsWith(scheme.Prefix, Qt::CaseSensitive))
            continue;
        const auto& family = kSchemeFamilies[static_cast<int>(scheme.Scheme)];
        if (family && !Arrived(*family))
            return true; // clicked before its content arrived: nothing to show yet
        std::string argument = FromQString(link.mid(scheme.Prefix.size()));
        if (encoded)
            argument = HexDecode(argument);
        switch (scheme.Scheme) {
        case TScheme::Creature:
            Pages.Bestiary.ShowCreature(argument);
            break;
        case TScheme::Page:
            Pages.Book.ShowBookEntry(argument, true);
            break;
        case TScheme::Spell:
            Pages.SpellLevels.ShowSpell(argument);
            break;
        case TScheme::Character:
            Pages.Characters.ShowCharacter(argument);
            break;
        case TScheme::Document:
            OpenDocument(argument);
            break;
        }
        return true;
    }
    return false;
}

void TLinkRouter::OpenDocument(const std::string& name1251) {
    std::string path = ResolvePath(DocumentsDir(), name1251);
    // Generated book pages link a document by its full path, which here starts with the
    // separator instead of a drive part: such a path of an existing file is taken as it is.
    if (!name1251.empty() && IsPathSeparator(name1251.front()) && !FileExists(path) && FileExists(name1251))
        path = name1251;
    const std::string nativePath = NativePath(path);
    const QString native = QFile::decodeName(QByteArray(nativePath.data(), qsizetype(nativePath.size())));
    // A file that is not there cannot be opened, whatever the desktop would answer.
    if (!FileExists(path)) {
        ShowErrorBox(&Window, QStringLiteral("Не найден документ: ") + ToQString(DisplayPath(path)));
        Log("Not found document link: " + DisplayPath(path));
        return;
    }
    // The file is there, but it is no document of a kind the desktop is handed (a program, a
    // script), or the desktop has no program for it (or refused to start one).
    if (!IsOpenableDocument(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(native))) {
        ShowErrorBox(&Window, QStringLiteral("Не удалось открыть документ: ") + ToQString(DisplayPath(path)));
        Log("Can't open document: " + DisplayPath(path));
    }
}

} // namespace ovr
