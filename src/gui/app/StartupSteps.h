#pragma once
// The start-up steps at which the pages show what has arrived: each page is handed its content as
// its family has been read, its "Загрузка..." goes, and the arrival is reported.
#include "core/app/ContentFamilies.h"
#include "core/app/ContentLibrary.h"
#include "gui/pages/BestiaryPage.h"

#include <functional>
#include <vector>

class QWidget;

namespace ovr {

class TCharactersPage;
class TDicePage;
class TBookPage;
class TSpellLevelsPage;
class TModulesPage;
class TPlayEngine;

// The pages start-up fills.
struct TStartupPages {
    TBestiaryPage& Bestiary;
    TCharactersPage& Characters;
    TDicePage& Dice;
    TBookPage& Book;
    TSpellLevelsPage& SpellLevels;
    TModulesPage& Modules;
};

class TStartupSteps : public TStartupObserver {
public:
    // `pageFilled`: the page has its content; `familyArrived`: a content family has arrived and
    // its page has been filled.
    TStartupSteps(TStartupPages pages, TPlayEngine& engine, std::function<void(QWidget* page)> pageFilled,
                  std::function<void(TContentFamily family)> familyArrived);

    // On the worker: the bestiary's order and row texts, and the listing of the creatures folder
    // that the cards' pictures are looked up in (a missing picture reads the whole folder).
    void CreaturesRead(const std::vector<TCreatureInfo*>& creatures) override;
    void CreaturesLoaded() override;
    void CharactersLoaded() override;
    void BookLoaded() override;
    void DiceStep() override;
    void SpellsLoaded() override;
    // The first module stands selected at start and its rooms start loading in the background;
    // its reports reach the log once they have loaded.
    void ModulesLoaded() override;

private:
    TStartupPages Pages;
    TPlayEngine& Engine;
    std::function<void(QWidget*)> PageFilled;
    std::function<void(TContentFamily)> FamilyArrived;
    TBestiaryNames PreparedBestiary;
};

} // namespace ovr
