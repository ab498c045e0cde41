#include "gui/app/LinkWindows.h"

#include "core/app/ContentLibrary.h"
#include "core/content/CharacterInfo.h"
#include "core/content/ListRules.h"
#include "core/content/SpellInfo.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CardWindow.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"
#include "gui/ui/SecondaryWindows.h"

namespace ovr {

namespace {

enum class TCardKind { Creature, Spell, Character };

struct TCardScheme {
    QLatin1StringView Prefix;
    TCardKind Kind;
    TContentFamily Family;
};

const TCardScheme kCardSchemes[] = {
    {QLatin1StringView("creature:"), TCardKind::Creature, TContentFamily::Creatures},
    {QLatin1StringView("spell:"), TCardKind::Spell, TContentFamily::Spells},
    {QLatin1StringView("char:"), TCardKind::Character, TContentFamily::Characters},
};

const TCardScheme* SchemeOf(const QString& link) {
    for (const TCardScheme& scheme : kCardSchemes)
        if (link.startsWith(scheme.Prefix, Qt::CaseSensitive))
            return &scheme;
    return nullptr;
}

template <class TRecord>
TRecord* FindRecord(const std::vector<std::unique_ptr<TRecord>>& records, const std::string& name) {
    for (const auto& record : records)
        if (IsNamedBy(*record, name))
            return record.get();
    return nullptr;
}

} // namespace

TLinkWindows::TLinkWindows(TPageHost& main, TBestiaryPage& bestiary,
                           std::function<bool(TContentFamily)> arrived)
    : Main(main), Bestiary(bestiary), Arrived(std::move(arrived)) {
    THtmlViewer::SetApartLinkOpener(this);
}

TLinkWindows::~TLinkWindows() {
    if (THtmlViewer::ApartLinkOpener() == this)
        THtmlViewer::SetApartLinkOpener(nullptr);
}

bool TLinkWindows::CanOpenApart(const QString& link) const {
    return SchemeOf(link) != nullptr;
}

void TLinkWindows::OpenApart(const QString& link, bool encoded) {
    const TCardScheme* scheme = SchemeOf(link);
    if (scheme == nullptr || !Arrived(scheme->Family))
        return;
    std::string name = FromQString(link.mid(scheme->Prefix.size()));
    if (encoded)
        name = HexDecode(name);
    const std::string appDir = AppDir();
    switch (scheme->Kind) {
    case TCardKind::Creature:
        Bestiary.ShowCreature(name);
        return;
    case TCardKind::Spell:
        if (TSpellInfo* spell = FindRecord(Main.Library().Spells, name)) {
            OpenCard(*spell, QStringLiteral("Заклинание: ") + ToQString(spell->Name),
                     spell->MakeHtml(appDir + "Spells"));
            return;
        }
        ShowErrorBox(Main.HostWindow(), QStringLiteral("Описание для такого заклинания не найдено"));
        Log("Not found spell link: " + name);
        return;
    case TCardKind::Character:
        if (TCharacterInfo* character = FindRecord(Main.Library().Characters, name)) {
            OpenCard(*character, QStringLiteral("Персонаж: ") + ToQString(character->Name),
                     character->MakeHtml(appDir + "Characters"));
            return;
        }
        ShowErrorBox(Main.HostWindow(), QStringLiteral("Описание для такого персонажа не найдено"));
        Log("Not found character link: " + name);
        return;
    }
}

void TLinkWindows::OpenCard(const TGameInfo& record, const QString& title, const std::string& html1251) {
    TCardWindow* window = TCardWindow::Find(&record);
    if (window == nullptr) {
        window = new TCardWindow(Main.HostWindow(), &record);
        window->ShowCard(title, html1251, AppDir());
        Main.AddBookmarkWindow(window);
        connect(window->CardViewer, &THtmlViewer::HotSpotClick, this,
                GuardedSlot([this](const QString& target, bool& handled) {
                    handled = Main.RouteLink(target, true);
                }));
    }
    ShowInFront(window);
}

} // namespace ovr
