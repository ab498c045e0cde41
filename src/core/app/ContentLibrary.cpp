#include "ContentLibrary.h"

#include "text/FileAccess.h"
#include "text/Folders.h"
#include "text/Log.h"

#include <cstdio>

namespace ovr {
namespace {

void LogException(const char* message) {
    Log(std::string("Exception: ") + message);
}

// Reads every file of one folder (not its sub-folders) with the extension into a new record, in
// file-system order; a record whose Title is empty after loading is dropped without a word. A
// record that cannot be read is logged and dropped: the others are read on.
template <class TRecord>
void ReadRecords(const std::string& dir, const char* extension, std::vector<std::unique_ptr<TRecord>>& list) {
    list.clear();
    for (const DirEntry& entry : ListFilesWithExtension(dir, extension)) {
        auto record = std::make_unique<TRecord>();
        try {
            record->LoadListedFile(dir, entry);
        } catch (const std::exception& error) {
            LogException(error.what());
            continue;
        }
        if (!record->Title.empty())
            list.push_back(std::move(record));
    }
}

void LogFound(size_t count, const char* what) {
    Log("Found " + std::to_string(count) + " " + what);
}

std::string Format(const char* format, auto... values) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

void TContentLibrary::RunStartup(TStartupObserver& observer) {
    CreateFolders(SavesDir());          // a saves folder that cannot be made only fails saving later
    const TSharedFileCache sharedFiles; // includes and tables shared by many records: read once
    ReadCreatures(observer);
    ReadCharacters(observer);
    ReadBook(observer);
    observer.DiceStep();
    ReadSpells(observer);
    LogSpellStatistics();
    ReadModules(observer);
    Log("Initialization OK");
}

void TContentLibrary::ReadCreatures(TStartupObserver& observer) {
    Log("Reading creatures...");
    ReadRecords(CreaturesDir(), ".creature", Creatures);
    observer.CreaturesLoaded();
    LogFound(Creatures.size(), "creature(s)");
}

void TContentLibrary::ReadCharacters(TStartupObserver& observer) {
    Log("Reading characters...");
    ReadRecords(CharactersDir(), ".character", Characters);
    observer.CharactersLoaded();
    LogFound(Characters.size(), "character(s)");
}

void TContentLibrary::ReadBook(TStartupObserver& observer) {
    Log("Reading book structure...");
    const std::string dir = RulesBookDir();
    try {
        RuleBook.LoadFromFile(dir + "RulesBook.info");
    } catch (const std::exception& error) {
        // Without its structure the book stays empty; the rest of the content is read on.
        RuleBook.Clear();
        LogException(error.what());
    }
    for (const auto& item : RuleBook.Items) {
        if (item->Kind == TRuleBookItemKind::ikDoc || item->Kind == TRuleBookItemKind::ikFile ||
            item->FileName.empty())
            continue;
        const std::string path = dir + item->FileName;
        if (!FileExists(path))
            Log("Book file not exsists: " + path);
    }
    observer.BookLoaded();
}

void TContentLibrary::ReadSpells(TStartupObserver& observer) {
    Log("Reading spells...");
    ReadRecords(SpellsDir(), ".spell", Spells);
    observer.SpellsLoaded();
    LogFound(Spells.size(), "spell(s)");
}

void TContentLibrary::ReadModules(TStartupObserver& observer) {
    Log("Reading modules...");
    FlushModuleLogs();
    Modules.clear();
    ScanModules(ModulesDir(), Modules, [this](TModuleInfo* module) {
        PendingLogModules.Queue(module);
        if (OnModuleLoaded)
            OnModuleLoaded(module);
    });
    observer.ModulesLoaded();
    LogFound(Modules.size(), "module(s)");
}

void TContentLibrary::LogSpellStatistics() {
    SpellLevelCounts = {};
    for (const auto& spell : Spells) {
        // The spell record keeps Level and Element in range; a damaged record is left uncounted.
        const int column = spell->Special ? spell->Element + 1 : 0;
        if (spell->Level >= 0 && spell->Level < kSpellCountRows && column < kSpellCountColumns)
            ++SpellLevelCounts[static_cast<size_t>(spell->Level)][static_cast<size_t>(column)];
    }
    LogLines(SpellStatisticsLines(SpellLevelCounts));
}

std::vector<std::string> SpellStatisticsLines(const TSpellLevelCounts& counts) {
    std::vector<std::string> lines;
    lines.push_back("Initialized " + std::to_string(kSpellLevelCount) + " spell level(s):");
    lines.push_back("  Spell level     total     common    fire      ground    water     air       spirit");
    lines.push_back(Format("    Extended       %3d", counts[0][0]));
    for (int level = 1; level < kSpellCountRows; ++level) {
        const auto& row = counts[static_cast<size_t>(level)];
        int32_t total = 0;
        for (const int32_t count : row)
            total += count;
        const std::string label = "Level " + std::to_string(level);
        lines.push_back(
            Format("    %-10s     %3d       %3d       %3d       %3d       %3d       %3d       %3d",
                   label.c_str(), total, row[0], row[1], row[2], row[3], row[4], row[5]));
    }
    return lines;
}

} // namespace ovr
