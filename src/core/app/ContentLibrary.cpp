/*
 * Runs start-up by having TStartupLoader read on worker threads while this thread pumps the work
 * they post, and offers single-family reads through ReadFamilyNow. It also builds the handler
 * every module runs once its rooms load. It counts spells by level and column and formats those
 * counts as the statistics table.
 */
#include "core/app/ContentLibrary.h"

#include "core/app/StartupLoader.h"
#include "core/text/Log.h"

#include <cstdio>

namespace ovr {
namespace {

// snprintf writes into 160 bytes, so longer output is cut short.
std::string Format(const char* format, auto... values) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

void TContentLibrary::RunStartup(TStartupObserver& observer) {
    const auto queue = std::make_shared<TPumpedQueue>();
    TStartupLoader loader(*this, observer, queue);
    loader.Start();
    // The loop repeats while PumpUntil returns false, pumping the queue in turns of up to a minute
    // until the loader has finished or failed.
    while (!queue->PumpUntil([&] { return loader.Finished() || loader.Failed(); }, std::chrono::minutes(1))) {
    }
    // An error from the worker side is rethrown on this thread.
    if (loader.Failed())
        std::rethrow_exception(loader.Error());
}

void TContentLibrary::ReadCreatures(TStartupObserver& observer) {
    ReadFamilyNow(TContentFamily::Creatures, *this, observer);
}

void TContentLibrary::ReadCharacters(TStartupObserver& observer) {
    ReadFamilyNow(TContentFamily::Characters, *this, observer);
}

void TContentLibrary::ReadBook(TStartupObserver& observer) {
    ReadFamilyNow(TContentFamily::Book, *this, observer);
}

void TContentLibrary::ReadSpells(TStartupObserver& observer) {
    ReadFamilyNow(TContentFamily::Spells, *this, observer);
}

TModuleInfo::TLoadedHandler TContentLibrary::ModuleLoadedHandler() {
    // Reports are queued first, then OnModuleLoaded runs, then AfterModuleLoaded; either callback
    // may be empty.
    return [this](TModuleInfo* module) {
        PendingLogModules.Queue(module);
        if (OnModuleLoaded)
            OnModuleLoaded(module);
        if (AfterModuleLoaded)
            AfterModuleLoaded(module);
    };
}

void TContentLibrary::ReadModules(TStartupObserver& observer) {
    ReadFamilyNow(TContentFamily::Modules, *this, observer);
}

void TContentLibrary::LogSpellStatistics() {
    CountSpellLevels();
    LogLines(SpellStatisticsLines(SpellLevelCounts));
}

void TContentLibrary::CountSpellLevels() {
    // The counts are reset first, so a recount after spells reload does not add to the old
    // numbers.
    SpellLevelCounts = {};
    for (const auto& spell : Spells) {
        // The spell record keeps Level and Element in range; a damaged record is left uncounted.
        const int column = spell->Special ? spell->Element + 1 : 0;
        if (spell->Level >= 0 && spell->Level < kSpellCountRows && column < kSpellCountColumns)
            ++SpellLevelCounts[static_cast<size_t>(spell->Level)][static_cast<size_t>(column)];
    }
}

std::vector<std::string> SpellStatisticsLines(const TSpellLevelCounts& counts) {
    std::vector<std::string> lines;
    lines.push_back("Initialized " + std::to_string(kSpellLevelCount) + " spell level(s):");
    lines.push_back("  Spell level     total     common    fire      ground    water     air       spirit");
    // Row 0 is shown only by its column-0 count, labelled Extended; the loop below starts at level
    // 1.
    lines.push_back(Format("    Extended       %3d", counts[0][0]));
    for (int level = 1; level < kSpellCountRows; ++level) {
        const auto& row = counts[static_cast<size_t>(level)];
        int32_t total = 0;
        // A level's total is the sum of all its columns.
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
