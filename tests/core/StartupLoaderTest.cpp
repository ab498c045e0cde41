/*
 * Checks that the threaded start-up loader gives the same result as reading the content families
 * one after another on the test thread: the same log lines in the same order, the same record
 * lists and the same spell statistics. Workers read in the background, but a family reaches the
 * library, the log and the observer only when the test pumps the shared TPumpedQueue, in the order
 * creatures, characters, book, spells, modules. Observers record what the library held at each
 * hook. Further tests cover a throwing hook, Stop, and a loader destroyed in the middle of
 * reading. Log lines reach gLogged through the observer the fixture installs.
 */
#include "TestSupport.h"

#include "core/app/StartupLoader.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace ovr {
namespace {

using namespace std::chrono_literals;

// Every log line since the last clear, filled by RecordLogLine once the fixture installs it as the
// log observer; it is cleared before each run whose log is compared.
std::vector<std::string> gLogged;
void RecordLogLine(const std::string& line) {
    gLogged.push_back(line);
}

// Builds record text with a title section and a description section, separated by plain newlines;
// the description may be empty.
std::string Record(const std::string& title, const std::string& description = "") {
    return "[НАЗВАНИЕ]\n"_cp + title + "\n[ОПИСАНИЕ]\n"_cp + description + "\n";
}

// Names of the records in list order.
template <class TList> std::vector<std::string> Names(const TList& list) {
    std::vector<std::string> names;
    for (const auto& record : list)
        names.push_back(record->Name);
    return names;
}

// Records which families the library held when each hook ran.
class TArrivalObserver : public TStartupObserver {
public:
    explicit TArrivalObserver(const TContentLibrary& library) : library_(library) {}
    void CreaturesLoaded() override { Seen("creatures"); }
    void CharactersLoaded() override { Seen("characters"); }
    void BookLoaded() override { Seen("book"); }
    void SpellsLoaded() override { Seen("spells"); }
    void ModulesLoaded() override { Seen("modules"); }
    std::vector<std::string> Hooks;

private:
    // One entry per hook, in the form 'hook:creatures,characters,book,spells,modules'. This lets a
    // test see that each family reaches the library at its own hook and not before; for example,
    // at the book hook the spell and module counts must still be 0.
    void Seen(const std::string& hook) {
        Hooks.push_back(
            hook + ":" + std::to_string(library_.Creatures.size()) + "," +
            std::to_string(library_.Characters.size()) + "," + std::to_string(library_.RuleBook.Count()) +
            "," + std::to_string(library_.Spells.size()) + "," + std::to_string(library_.Modules.size()));
    }
    // Held by reference so that each hook reads the counts as they stand at that moment.
    const TContentLibrary& library_;
};

class StartupLoaderTest : public ::testing::Test {
protected:
    // Points the application folder at the temporary installation, calls ResetLogStarted so each
    // test's log begins in the same state, and routes log lines into gLogged.
    void SetUp() override {
        SetAppDir(dir.Path());
        ResetLogStarted();
        gLogged.clear();
        SetLogObserver(&RecordLogLine);
    }
    // Detaches the observer so nothing writes into gLogged after the fixture and its folder are
    // gone.
    void TearDown() override { SetLogObserver(nullptr); }

    // Several chunks of records per folder, with faults the log reports scattered among them:
    // a missing table, a missing include, an include cycle.
    void WriteInstallation(int creatures) {
        // Faults fall on scattered indices. i % 97 == 5 adds a missing table, i % 89 == 7 a
        // missing include, and i % 151 == 11 the include cycle. With 700 creatures the table fault
        // hits indices 5, 102, 199, 296, 393, 490, 587 and 684.
        for (int i = 0; i < creatures; ++i) {
            std::string description = "Текст "_cp + std::to_string(i);
            if (i % 97 == 5)
                description += "\n<table=missing" + std::to_string(i) + ".tbl>";
            if (i % 89 == 7)
                description += "\n[ФАЙЛ = gone"_cp + std::to_string(i) + ".inc]";
            if (i % 151 == 11)
                description += "\n[ФАЙЛ = loop.inc]"_cp;
            dir.Write("Creatures/c" + std::to_string(i) + ".creature",
                      Record("Зверь "_cp + std::to_string(i), description));
        }
        // The include file includes itself; this is the cycle that the creatures at i % 151 == 11
        // pull in.
        dir.Write("Creatures/loop.inc", "[ФАЙЛ = loop.inc]\nкольцо"_cp);
        // There are a third as many characters and half as many spells, so each family spans many
        // files.
        for (int i = 0; i < creatures / 3; ++i)
            dir.Write("Characters/h" + std::to_string(i) + ".character",
                      Record("Герой "_cp + std::to_string(i)));
        // Two book items: one whose page exists and one whose page is missing. The book therefore
        // logs a fault and counts 2 items.
        dir.Write("RulesBook/RulesBook.info",
                  "ITEM index \"Index\" \"index.html\"\nITEM gone \"Gone\" \"gone.html\"\n");
        dir.Write("RulesBook/index.html", "<html></html>");
        // Spell levels cycle through 0..18, so every 19th spell has the rejected level 0. Every
        // 61st spell, counting from index 3, refers to a missing table.
        for (int i = 0; i < creatures / 2; ++i)
            dir.Write("Spells/s" + std::to_string(i) + ".spell",
                      Record("Чары "_cp + std::to_string(i), i % 61 == 3 ? "<table=nope.tbl>" : "") +
                          "[УЗ]\n"_cp + std::to_string(i % 19) + "\n");
        // Each module sits in its own subfolder of Modules.
        dir.Write("Modules/tower/tower.module", Record("Башня"_cp));
        dir.Write("Modules/cave/cave.module", Record("Пещера"_cp));
    }

    // What the families give read one after another on this thread, as start-up did before
    // reading moved to worker threads.
    std::vector<std::string> SequentialLog(TContentLibrary& library) {
        // Starts from the same log state as a loader run, so the two logs can be compared line for
        // line.
        ResetLogStarted();
        gLogged.clear();
        TStartupObserver quiet;
        library.ReadCreatures(quiet);
        library.ReadCharacters(quiet);
        library.ReadBook(quiet);
        library.ReadSpells(quiet);
        // The statistics are logged between spells and modules, and the loader must reproduce them
        // at exactly that place.
        library.LogSpellStatistics();
        library.ReadModules(quiet);
        Log("Initialization OK");
        return gLogged;
    }

    test::TempDir dir;
};

// Compares one sequential reference run against loaders with 1, 2, 3 and 8 workers.
TEST_F(StartupLoaderTest, AnyNumberOfWorkersLogsAndListsAsOneThreadInOrder) {
    WriteInstallation(700);
    TContentLibrary reference;
    const std::vector<std::string> expected = SequentialLog(reference);
    // Makes sure the installation really logs many scattered faults, so that matching their order
    // is a meaningful check.
    ASSERT_GT(expected.size(), 40u);
    ASSERT_GT(reference.Creatures.size(), 600u); // a few were dropped for their missing tables

    for (const unsigned workers : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        ResetLogStarted();
        gLogged.clear();
        TContentLibrary library;
        TStartupObserver quiet;
        // The queue is shared with the loader, so the hand-overs it posts stay valid whichever of
        // the two ends first.
        const auto queue = std::make_shared<TPumpedQueue>();
        TStartupLoader loader(library, quiet, queue, workers);
        loader.Start();
        // Hand-overs run on this thread only while the queue is pumped; the 60-second limit keeps
        // a stuck loader from hanging the test.
        ASSERT_TRUE(queue->PumpUntil([&] { return loader.Finished(); }, 60s));
        EXPECT_FALSE(loader.Failed());
        // The lines must come in the same order whatever order the workers finished reading in.
        EXPECT_EQ(gLogged, expected);
        EXPECT_EQ(Names(library.Creatures), Names(reference.Creatures));
        EXPECT_EQ(Names(library.Characters), Names(reference.Characters));
        EXPECT_EQ(Names(library.Spells), Names(reference.Spells));
        EXPECT_EQ(Names(library.Modules), Names(reference.Modules));
        EXPECT_EQ(library.SpellLevelCounts, reference.SpellLevelCounts);
    }
}

// Four workers may read ahead, but the library must change only as each hand-over is pumped.
TEST_F(StartupLoaderTest, EachFamilyReachesTheLibraryOnlyWhenItsTurnComes) {
    WriteInstallation(300);
    TContentLibrary reference;
    SequentialLog(reference);
    ResetLogStarted();
    gLogged.clear();
    TContentLibrary library;
    TArrivalObserver observer(library);
    const auto queue = std::make_shared<TPumpedQueue>();
    TStartupLoader loader(library, observer, queue, 4);
    loader.Start();
    // Nothing arrives while the queue is not run, however far the workers have read.
    ASSERT_TRUE(queue->WaitForPending(1, 60s));
    // At least one family has been read and is waiting. Even so, neither Arrived, the log nor the
    // library shows it until the queue runs.
    EXPECT_FALSE(loader.Arrived(TContentFamily::Creatures));
    EXPECT_TRUE(gLogged.empty());
    EXPECT_TRUE(library.Creatures.empty());
    ASSERT_TRUE(queue->PumpUntil([&] { return loader.Finished(); }, 60s));
    EXPECT_TRUE(loader.Arrived(TContentFamily::Modules));
    // The counts come from the sequential reference, since the loader must keep exactly the same
    // records.
    const std::string creatures = std::to_string(reference.Creatures.size());
    const std::string characters = std::to_string(reference.Characters.size());
    const std::string spells = std::to_string(reference.Spells.size());
    // Each hook sees its own family and every earlier one, never a later one. The book counts 2
    // items, one for each ITEM line.
    const std::vector<std::string> hooks = {
        "creatures:" + creatures + ",0,0,0,0",
        "characters:" + creatures + "," + characters + ",0,0,0",
        "book:" + creatures + "," + characters + ",2,0,0",
        "spells:" + creatures + "," + characters + ",2," + spells + ",0",
        "modules:" + creatures + "," + characters + ",2," + spells + ",2",
    };
    EXPECT_EQ(observer.Hooks, hooks);
}

// Keeps what the hook for read creatures was shown, and what the library held at that moment.
class TReadHookObserver : public TStartupObserver {
public:
    explicit TReadHookObserver(const TContentLibrary& library) : library_(library) {}
    // Called with the read creatures before they are placed in the library. LibraryHeld proves the
    // library is still empty at that point, and Records keeps the pointers for comparison with the
    // library's own.
    void CreaturesRead(const std::vector<TCreatureInfo*>& creatures) override {
        ++Calls;
        LibraryHeld = library_.Creatures.size();
        Shown = Names(creatures);
        Records = creatures;
        // Lets a test make this hook fail.
        if (Throw)
            throw std::runtime_error("no memory for the index");
    }
    // True only if the loaded hook follows exactly one call of the read hook.
    void CreaturesLoaded() override { LoadedAfterRead = Calls == 1; }

    int Calls = 0;
    size_t LibraryHeld = 0;
    std::vector<std::string> Shown;
    std::vector<TCreatureInfo*> Records;
    bool LoadedAfterRead = false;
    bool Throw = false;

private:
    const TContentLibrary& library_;
};

// Runs the same checks for a direct sequential read and for loaders with 1 and 3 workers.
TEST_F(StartupLoaderTest, TheReadCreaturesAreShownOnceInListOrderBeforeTheyArrive) {
    WriteInstallation(500);
    // 0: read on this thread, one family after another; otherwise that many workers.
    for (const unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        TContentLibrary library;
        TReadHookObserver observer(library);
        if (workers == 0) {
            library.ReadCreatures(observer);
        } else {
            const auto queue = std::make_shared<TPumpedQueue>();
            TStartupLoader loader(library, observer, queue, workers);
            loader.Start();
            ASSERT_TRUE(queue->PumpUntil([&] { return loader.Finished(); }, 60s));
        }
        // The read hook fires once for the whole family, not once per worker.
        EXPECT_EQ(observer.Calls, 1);
        EXPECT_EQ(observer.LibraryHeld, 0u);
        EXPECT_TRUE(observer.LoadedAfterRead);
        EXPECT_EQ(observer.Shown, Names(library.Creatures));
        ASSERT_EQ(observer.Records.size(), library.Creatures.size());
        // These are the same objects, not copies: the pointers shown to the hook are the ones the
        // library owns afterwards.
        for (size_t i = 0; i < library.Creatures.size(); ++i)
            EXPECT_EQ(observer.Records[i], library.Creatures[i].get());
    }
}

// A throw from the read hook makes the loader fail and end without handing the creatures over.
TEST_F(StartupLoaderTest, AFailingReadHookEndsStartUpAtTheCreatures) {
    WriteInstallation(200);
    TContentLibrary library;
    TReadHookObserver observer(library);
    observer.Throw = true;
    const auto queue = std::make_shared<TPumpedQueue>();
    TStartupLoader loader(library, observer, queue, 2);
    bool done = false;
    // OnDone runs on failure as well, so the pump waits for it rather than for Finished.
    loader.OnDone = [&] { done = true; };
    loader.Start();
    ASSERT_TRUE(queue->PumpUntil([&] { return done; }, 60s));
    ASSERT_TRUE(loader.Failed());
    // The exception is kept as an exception_ptr and still carries its original type.
    EXPECT_THROW(std::rethrow_exception(loader.Error()), std::runtime_error);
    EXPECT_FALSE(loader.Arrived(TContentFamily::Creatures));
    EXPECT_FALSE(observer.LoadedAfterRead);
    EXPECT_TRUE(library.Creatures.empty());
    // Not even the creatures' reading line is logged, since that line appears only at hand-over.
    EXPECT_TRUE(gLogged.empty());
}

// Stops once the first family has been read. The loader must then hand nothing over and never call
// OnDone.
TEST_F(StartupLoaderTest, StoppedWhileReadingHandsNothingOverAndEnds) {
    WriteInstallation(600);
    TContentLibrary library;
    TStartupObserver quiet;
    const auto queue = std::make_shared<TPumpedQueue>();
    {
        TStartupLoader loader(library, quiet, queue, 2);
        bool done = false;
        loader.OnDone = [&] { done = true; };
        loader.Start();
        ASSERT_TRUE(queue->WaitForPending(1, 60s)); // the first family has been read
        loader.Stop();
        // Runs whatever was posted before Stop; none of it may deliver the creatures.
        queue->Pump();
        EXPECT_FALSE(loader.Arrived(TContentFamily::Creatures));
        EXPECT_FALSE(done);
    }              // the workers end with the file each was reading
    queue->Pump(); // hand-overs posted before the loader went find nothing to do
    EXPECT_TRUE(gLogged.empty());
    EXPECT_TRUE(library.Creatures.empty());
    EXPECT_TRUE(library.Spells.empty());
}

// Destroying a started loader that uses its default worker count must end the workers by itself.
// The hand-overs they posted must then do nothing.
TEST_F(StartupLoaderTest, DestroyedWithoutStopWhileTheWorkersRead) {
    WriteInstallation(600);
    TContentLibrary library;
    TStartupObserver quiet;
    const auto queue = std::make_shared<TPumpedQueue>();
    {
        TStartupLoader loader(library, quiet, queue);
        loader.Start();
    }
    queue->Pump();
    EXPECT_TRUE(gLogged.empty());
}

// A step that throws ends start-up there: later families are not handed over.
class TThrowingObserver : public TStartupObserver {
public:
    void CharactersLoaded() override { throw std::runtime_error("window gone"); }
    // Reaching the spells hook would mean start-up went on after the failed step.
    void SpellsLoaded() override { ADD_FAILURE() << "start-up went on past the failed step"; }
};

// Fails at the characters' hook and checks that the loader stops there.
TEST_F(StartupLoaderTest, AFailedStepEndsStartUpThere) {
    WriteInstallation(30);
    TContentLibrary library;
    TThrowingObserver observer;
    const auto queue = std::make_shared<TPumpedQueue>();
    TStartupLoader loader(library, observer, queue, 2);
    bool done = false;
    loader.OnDone = [&] { done = true; };
    loader.Start();
    ASSERT_TRUE(queue->PumpUntil([&] { return done; }, 60s));
    ASSERT_TRUE(loader.Failed());
    // Failed and Finished differ: a failed start-up has ended and called OnDone, but it is not
    // finished.
    EXPECT_FALSE(loader.Finished());
    EXPECT_THROW(std::rethrow_exception(loader.Error()), std::runtime_error);
    EXPECT_TRUE(loader.Arrived(TContentFamily::Creatures));
    // Characters do not count as arrived because their step threw, even though the log already
    // shows them being read.
    EXPECT_FALSE(loader.Arrived(TContentFamily::Characters));
    ASSERT_FALSE(gLogged.empty());
    EXPECT_EQ(gLogged.back(), "Reading characters...");
    // A further pump adds no log line, so no later family goes on.
    queue->Pump();
    EXPECT_EQ(gLogged.back(), "Reading characters...");
}

} // namespace
} // namespace ovr
