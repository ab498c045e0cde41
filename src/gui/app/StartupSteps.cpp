/*
 * Fills the pages as start-up's content arrives. Each of the loaded steps and DiceStep calls the
 * page's OnContentLoaded and reports the page through PageFilled. All of them except DiceStep then
 * announce their family through FamilyArrived. The bestiary comes in two steps: CreaturesRead
 * prepares its name data, and CreaturesLoaded hands that data to the page, so it must come after.
 */
#include "gui/app/StartupSteps.h"

#include "core/play/PlayEngine.h"
#include "core/text/FolderListings.h"
#include "core/text/Folders.h"
#include "core/text/NameMatching.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/DicePage.h"
#include "gui/pages/SpellLevelsPage.h"

namespace ovr {

TStartupSteps::TStartupSteps(TStartupPages pages, TPlayEngine& engine,
                             std::function<void(QWidget* page)> pageFilled,
                             std::function<void(TContentFamily family)> familyArrived)
    : Pages(pages), Engine(engine), PageFilled(std::move(pageFilled)),
      FamilyArrived(std::move(familyArrived)) {}

// The name data is built here and kept until CreaturesLoaded. The creatures folder listing is
// warmed at the same time.
void TStartupSteps::CreaturesRead(const std::vector<TCreatureInfo*>& creatures) {
    PreparedBestiary = TBestiaryNames::Build(creatures);
    WarmFolderListing(NativePath(CreaturesDir()));
}

// PreparedBestiary is moved into the page, so each build is handed over once.
void TStartupSteps::CreaturesLoaded() {
    Pages.Bestiary.OnContentLoaded(std::move(PreparedBestiary));
    PageFilled(&Pages.Bestiary);
    FamilyArrived(TContentFamily::Creatures);
}

void TStartupSteps::CharactersLoaded() {
    Pages.Characters.OnContentLoaded();
    PageFilled(&Pages.Characters);
    FamilyArrived(TContentFamily::Characters);
}

void TStartupSteps::BookLoaded() {
    Pages.Book.OnContentLoaded();
    PageFilled(&Pages.Book);
    FamilyArrived(TContentFamily::Book);
}

void TStartupSteps::DiceStep() {
    Pages.Dice.OnContentLoaded();
    PageFilled(&Pages.Dice);
}

void TStartupSteps::SpellsLoaded() {
    Pages.SpellLevels.OnContentLoaded();
    PageFilled(&Pages.SpellLevels);
    FamilyArrived(TContentFamily::Spells);
}

// The start page is shown only while no game parts are held, so a game already in play is not
// replaced.
void TStartupSteps::ModulesLoaded() {
    Pages.Modules.OnContentLoaded();
    PageFilled(&Pages.Modules);
    // The saves folder is known now: the start page offers the last game when there is one.
    if (Engine.GameParts.empty())
        Engine.ShowStartPage();
    FamilyArrived(TContentFamily::Modules);
}

} // namespace ovr
