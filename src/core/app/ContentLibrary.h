#pragma once
// The content of an installation, read at start-up (and file by file as it changes): the record lists, the
// rules book and the spell statistics, and the start-up sequence that fills them and writes its progress to
// the log.
#include "core/book/RuleBook.h"
#include "core/content/CharacterInfo.h"
#include "core/content/CreatureInfo.h"
#include "core/content/SpellInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/modules/ModuleLogQueue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovr {

// The moments of start-up at which a window shows what has arrived. Every hook does nothing by
// default; the window overrides those it needs.
class TStartupObserver {
public:
    virtual ~TStartupObserver() = default;
    // The creatures are read, in the order Creatures will hold them; called before CreaturesLoaded
    // on the thread that read them, a worker while the window runs. What is built here from these
    // records alone (nothing else may be touched) spares the window that work at CreaturesLoaded.
    virtual void CreaturesRead(const std::vector<TCreatureInfo*>& creatures) { (void)creatures; }
    // Creatures are read; called before their count is logged (fill and show the bestiary).
    virtual void CreaturesLoaded() {}
    // Characters are read; called before their count is logged (fill and show the characters).
    virtual void CharactersLoaded() {}
    // The book structure is read and its missing page files logged (install the callbacks, fill
    // the contents tree, show the blank page and then the entry "index", expand the tree).
    virtual void BookLoaded() {}
    // Between the book and the spells (the dice hint and the first throw).
    virtual void DiceStep() {}
    // Spells are read; called before their count is logged (fill the spell levels list).
    virtual void SpellsLoaded() {}
    // Module descriptions are read; called before their count is logged (list them, select the
    // first and start its loading, build its pages).
    virtual void ModulesLoaded() {}
};

class TContentLibrary {
public:
    // Each list in the order the folder search returned the files.
    std::vector<std::unique_ptr<TCreatureInfo>> Creatures;
    std::vector<std::unique_ptr<TCharacterInfo>> Characters;
    std::vector<std::unique_ptr<TSpellInfo>> Spells;
    TRuleBook RuleBook;
    // Records replaced or removed since start-up, as their files changed: a window or the search
    // index may still hold them, so they go with the library.
    std::vector<std::unique_ptr<TGameInfo>> Retired;
    TSpellLevelCounts SpellLevelCounts{};
    TModuleList Modules;
    // Modules whose rooms have loaded and whose reports wait for the log (the window's timer
    // flushes it, and shutdown does once more).
    TModuleLogQueue PendingLogModules;
    // Run on the main thread when a module's rooms have loaded, after its reports were queued for
    // the log (the window refreshes its lists and closes its loading window there).
    std::function<void(TModuleInfo*)> OnModuleLoaded;
    // Run after OnModuleLoaded: content files of the module changed while it loaded are read now.
    std::function<void(TModuleInfo*)> AfterModuleLoaded;
    // The handler every module of the library runs when its rooms have loaded: it queues the
    // module's reports and calls OnModuleLoaded, then AfterModuleLoaded.
    TModuleInfo::TLoadedHandler ModuleLoadedHandler();

    // Creates the saves folder and reads creatures, characters, the book, spells and modules,
    // logging progress and counts, and calls the observer's hooks in between. A record or a book
    // structure that cannot be read writes "Exception: " + its message to the log and is left
    // out; the sequence goes on. The families are read on worker threads (TStartupLoader) while
    // this thread waits; the log and the hooks come in the order of the steps, on this thread.
    void RunStartup(TStartupObserver& observer);

    // The single steps of RunStartup, in its order.
    void ReadCreatures(TStartupObserver& observer);
    void ReadCharacters(TStartupObserver& observer);
    void ReadBook(TStartupObserver& observer);
    void ReadSpells(TStartupObserver& observer);
    // Fills SpellLevelCounts from Spells and logs the table.
    void LogSpellStatistics();
    // Fills SpellLevelCounts from Spells (spells read again while running).
    void CountSpellLevels();
    // Step 10: reads every module description file under ModulesDir (their rooms load later).
    void ReadModules(TStartupObserver& observer);
    // True when start-up found nothing to show: no creature, character, spell, book entry or module.
    bool HoldsNothing() const {
        return Creatures.empty() && Characters.empty() && Spells.empty() && RuleBook.Items.empty() &&
               Modules.empty();
    }
    // Writes the reports of the queued modules to the log (FlushModuleLogs).
    void FlushModuleLogs() { PendingLogModules.Flush(); }
};

// The log lines of the spell statistics: the count line, the header, the extended spells and one
// line per level.
std::vector<std::string> SpellStatisticsLines(const TSpellLevelCounts& counts);

} // namespace ovr
