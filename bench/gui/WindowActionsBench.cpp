// The clicks and keystrokes of the main window on a generated installation (scale 1: 5,000
// creatures, 500 character classes, 3,000 spells; scale 4: four times as many): how long the main
// thread is busy at a stretch from the click until everything it caused has been painted. Each
// action is driven as the user drives it (mouse clicks and keys on the real controls); the time
// reported per iteration is its longest stretch, the counter max_ms the longest of all iterations.
#include "BenchMain.h"
#include "BigModuleFixture.h"
#include "WindowInstallation.h"

#include "core/app/ContentLibrary.h"
#include "core/combat/Fight.h"
#include "core/content/CharacterInfo.h"
#include "core/content/CreatureInfo.h"
#include "core/content/SpellInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/TextTools.h"
#include "gui/app/ContentWatch.h"
#include "gui/app/MainForm.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/CreatureForm.h"
#include "gui/pages/DicePage.h"
#include "gui/pages/FightList.h"
#include "gui/pages/FightPage.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/pages/SpellSheetForm.h"
#include "gui/ui/DropCheckListBox.h"
#include "gui/ui/HtmlCompat.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/NameListView.h"
#include "gui/ui/QtText.h"
#include "gui/ui/SizableEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace ovr {
namespace {

using Clock = std::chrono::steady_clock;

template <class Duration> double Milliseconds(Duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// One stretch of the main thread: wall-clock time and the thread's own processor time (the same
// unless the machine is busy with other work).
struct TStretch {
    Clock::duration Wall{};
    std::chrono::nanoseconds Cpu{};
};

std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

template <class Work> TStretch Timed(Work work) {
    const auto wall = Clock::now();
    const auto cpu = ThreadCpuTime();
    work();
    return {Clock::now() - wall, ThreadCpuTime() - cpu};
}

TStretch Longer(const TStretch& a, const TStretch& b) {
    return {std::max(a.Wall, b.Wall), std::max(a.Cpu, b.Cpu)};
}

// One round of the event loop, timed; a slow one is written after its slow events (see
// OLVERNO_SLOW_EVENTS).
TStretch EventLoopRound() {
    const TStretch round = Timed([] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    if (const int slowMs = bench::SlowEventMs(); slowMs > 0 && Milliseconds(round.Cpu) >= slowMs)
        std::fprintf(stderr, "slow round: %.1f ms (cpu %.1f ms)\n", Milliseconds(round.Wall),
                     Milliseconds(round.Cpu));
    return round;
}

// The longest stretch of one action: the action itself (the event handlers of the click run in
// it), then every round of the event loop until `settleMs` have passed (paints, posted events,
// timers such as the spell sheet's delayed refilter).
TStretch LongestStretch(const std::function<void()>& action, int settleMs = 40) {
    TStretch longest = Timed(action);
    const auto until = Clock::now() + std::chrono::milliseconds(settleMs);
    while (Clock::now() < until) {
        longest = Longer(longest, EventLoopRound());
        QTest::qSleep(1);
    }
    return longest;
}

// Lets the window finish whatever it does, outside the measured stretches.
void Settle(int ms = 60) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(1);
    }
}

// The offscreen platform's notes on what it cannot do for windows (raise, size hints) are left out.
QtMessageHandler gStandardHandler = nullptr;
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    if (gStandardHandler != nullptr)
        gStandardHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// The generated installation with the main window started on it and its pages filled.
class TWindowFixture {
public:
    explicit TWindowFixture(int scale) : Installation(bench::ScaledSize(scale)) {
        bench::AddWindowFiles(Installation);
        static const bool quiet = [] {
            gStandardHandler = qInstallMessageHandler(QuietPlatformNotes);
            return true;
        }();
        (void)quiet;
        SetMessageBoxInterceptor([this](const TMessageBoxRequest&) {
            ++Boxes;
            return true;
        });
        SetAppDir(Installation.Dir());
        Window = std::make_unique<TovrMainForm>();
        Window->resize(1280, 800);
        Window->show();
        QApplication::setActiveWindow(Window.get());
        // Start-up may fill the pages after the first show: wait until every list is there.
        QElapsedTimer waited;
        waited.start();
        while (!Filled() && waited.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QTest::qSleep(5);
        }
        Settle(200);
    }
    ~TWindowFixture() {
        Window.reset();
        SetMessageBoxInterceptor({});
    }

    bool Filled() const {
        return Window->BestiaryPage()->CreatureList->count() == Installation.Size().Creatures &&
               Window->CharactersPage()->CharacterList->count() == Installation.Size().Characters &&
               Window->SpellLevelsPage()->LevelList->count() > 0 &&
               Window->BookPage()->ContentsTree->topLevelItemCount() > 0;
    }

    TBestiaryPage& Bestiary() const { return *Window->BestiaryPage(); }
    TCharactersPage& Characters() const { return *Window->CharactersPage(); }
    TSpellLevelsPage& SpellLevels() const { return *Window->SpellLevelsPage(); }
    TBookPage& Book() const { return *Window->BookPage(); }

    void ShowPage(int tag) {
        QTest::mouseClick(Window->PageButton(tag), Qt::LeftButton);
        Settle();
    }

    bench::TGeneratedInstallation Installation;
    std::unique_ptr<TovrMainForm> Window;
    int Boxes = 0;
};

// One window at a time: the fixture of the scale asked for, the other one closed first.
TWindowFixture& Fixture(int scale) {
    static std::unique_ptr<TWindowFixture> current;
    static int currentScale = 0;
    static const bool released = [] {
        bench::ReleaseBeforeApplicationEnds([] { current.reset(); });
        return true;
    }();
    (void)released;
    if (currentScale != scale) {
        current.reset();
        current = std::make_unique<TWindowFixture>(scale);
        currentScale = scale;
    }
    return *current;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the measured step of every iteration and reports its longest stretches: the median and the
// longest of the iterations, in wall-clock time (ms) and in the main thread's processor time
// (cpu_ms; on a machine busy with other work the wall-clock figures grow, these do not).
void Measure(benchmark::State& state, const std::function<TStretch(int)>& step) {
    std::vector<double> wall;
    std::vector<double> cpu;
    int iteration = 0;
    for (auto _ : state) {
        const TStretch stretch = step(iteration++);
        wall.push_back(Milliseconds(stretch.Wall));
        cpu.push_back(Milliseconds(stretch.Cpu));
        state.SetIterationTime(std::chrono::duration<double>(stretch.Wall).count());
    }
    if (wall.empty())
        return;
    state.counters["median_ms"] = Median(wall);
    state.counters["max_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["cpu_median_ms"] = Median(cpu);
    state.counters["cpu_max_ms"] = *std::max_element(cpu.begin(), cpu.end());
}

// Scrolls a row of the bestiary's list into view (outside the measured stretch) and gives the
// point to click it at.
QPoint ShowListRow(TNameListView& list, int row) {
    list.scrollTo(list.model()->index(row, 0));
    Settle(20);
    return list.RowRect(row).center();
}

// --- bestiary ----------------------------------------------------------------------------------

// Clicks creatures one after another, each a creature not shown before; `withPicture` picks those
// whose picture exists, the others name a picture in a folder that does not exist.
void SelectCreature(benchmark::State& state, bool withPicture) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kBestiaryPage);
    TNameListView& list = *fixture.Bestiary().CreatureList;
    const int step = bench::kCreaturePictureEvery;
    Measure(state, [&](int iteration) {
        // All creatures are listed in the order of their numbers.
        const int creature = withPicture ? (1 + iteration) * step : (1 + iteration) * step + 1;
        const QPoint at = ShowListRow(list, creature);
        return LongestStretch([&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at); });
    });
}

void BM_SelectCreatureWithPicture(benchmark::State& state) {
    SelectCreature(state, true);
}
void BM_SelectCreatureMissingPicture(benchmark::State& state) {
    SelectCreature(state, false);
}

// Unticks and ticks again a category of half of the creatures in the drop-down filter list.
void BM_FilterChange(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kBestiaryPage);
    TBestiaryPage& page = fixture.Bestiary();
    QTest::mouseClick(page.FilterButton, Qt::LeftButton); // drops the list down
    Settle();
    TDropCheckListBox& categories = *page.CategoryList;
    const int dragons = 0; // "Драконы": every other generated creature
    Measure(state, [&](int) {
        const QPoint box = categories.CheckBoxRect(dragons).center();
        return LongestStretch([&] { QTest::mouseClick(categories.viewport(), Qt::LeftButton, {}, box); });
    });
    if (!categories.Checked(dragons))
        QTest::mouseClick(categories.viewport(), Qt::LeftButton, {},
                          categories.CheckBoxRect(dragons).center());
    QTest::mouseClick(page.FilterButton, Qt::LeftButton);
    Settle();
}

// From the first creature, Enter in the search box finds the last one: the whole list is searched.
void BM_NameSearchToEnd(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kBestiaryPage);
    TBestiaryPage& page = fixture.Bestiary();
    const int last = fixture.Installation.Size().Creatures - 1;
    page.NameSearchEdit->setText(
        ToQString(fixture.Installation.CreatureName(last).substr(std::string("Существо "_cp).size())));
    Measure(state, [&](int) {
        const QPoint first = ShowListRow(*page.CreatureList, 0);
        QTest::mouseClick(page.CreatureList->viewport(), Qt::LeftButton, {}, first);
        Settle();
        page.NameSearchEdit->setFocus();
        return LongestStretch([&] { QTest::keyClick(page.NameSearchEdit, Qt::Key_Return); });
    });
    if (page.CreatureList->currentRow() != last)
        state.SkipWithError("the search did not reach the last creature");
}

// A creature: link opens the creature's window, which is painted; it is closed again afterwards.
void BM_CreatureLinkWindow(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kBestiaryPage);
    TBestiaryPage& page = fixture.Bestiary();
    Measure(state, [&](int iteration) {
        const std::string name = fixture.Installation.CreatureName(100 + iteration * 7);
        const QString link = QStringLiteral("creature:") + ToQString(HexEncode(name));
        const TStretch stretch = LongestStretch([&] { page.CardViewer->ActivateLink(link); }, 80);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TovrViewCreatureForm*>(window))
                form->close();
        Settle();
        return stretch;
    });
}

// --- spells ------------------------------------------------------------------------------------

void BM_SpellLevelChange(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kSpellLevelsPage);
    QListWidget& levels = *fixture.SpellLevels().LevelList;
    Measure(state, [&](int iteration) {
        const int row = 1 + iteration % 17;
        const QPoint at = levels.visualItemRect(levels.item(row)).center();
        return LongestStretch([&] { QTest::mouseClick(levels.viewport(), Qt::LeftButton, {}, at); });
    });
}

void CloseSpellSheet(TWindowFixture& fixture) {
    delete fixture.Window->SpellSheet();
    Settle();
}

// "Подбор" builds the sheet anew each time (it is destroyed in between) and shows it.
void BM_SpellSheetFirstOpening(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kSpellLevelsPage);
    QToolButton& button = *fixture.SpellLevels().SpellSheetButton;
    Measure(state, [&](int) {
        CloseSpellSheet(fixture);
        return LongestStretch([&] { QTest::mouseClick(&button, Qt::LeftButton); }, 80);
    });
    CloseSpellSheet(fixture);
}

// The sheet's mode buttons: "Показать все" (every spell, by name) and back to "По уровню".
void BM_SpellSheetShowAll(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kSpellLevelsPage);
    QTest::mouseClick(fixture.SpellLevels().SpellSheetButton, Qt::LeftButton);
    Settle();
    TSpellSheetForm& sheet = *fixture.Window->SpellSheet();
    Measure(state, [&](int iteration) {
        QToolButton* mode = iteration % 2 == 0 ? sheet.ShowAllButton : sheet.ByLevelButton;
        return LongestStretch([&] { QTest::mouseClick(mode, Qt::LeftButton); });
    });
    CloseSpellSheet(fixture);
}

// A tick in "Специализация" in the "Показать все" mode: the refilter runs when the delay is over.
void BM_SpellSheetToggle(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kSpellLevelsPage);
    QTest::mouseClick(fixture.SpellLevels().SpellSheetButton, Qt::LeftButton);
    Settle();
    TSpellSheetForm& sheet = *fixture.Window->SpellSheet();
    QTest::mouseClick(sheet.ShowAllButton, Qt::LeftButton);
    Settle();
    Measure(state, [&](int iteration) {
        const QPoint row(30, (iteration % kElementCount) * 20 + 10);
        return LongestStretch([&] { QTest::mouseClick(sheet.SpecialToggles, Qt::LeftButton, {}, row); },
                              TSpellSheetForm::kFilterDelayMs + 100);
    });
    CloseSpellSheet(fixture);
}

// --- book and characters -----------------------------------------------------------------------

void BM_BookPageChange(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kBookPage);
    QTreeWidget& tree = *fixture.Book().ContentsTree;
    std::vector<QTreeWidgetItem*> pages;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent() != nullptr && (*it)->parent()->parent() != nullptr)
            pages.push_back(*it);
    if (pages.size() < 2) {
        state.SkipWithError("the book has no pages in chapters");
        return;
    }
    Measure(state, [&](int iteration) {
        QTreeWidgetItem* node = pages[static_cast<size_t>(iteration) % pages.size()];
        tree.scrollToItem(node);
        Settle(20);
        const QPoint at = tree.visualItemRect(node).center();
        return LongestStretch([&] { QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at); });
    });
}

// The six parameters typed (a value every generated class allows), "Показать", then "Сброс":
// the longest stretch of all these clicks and keys.
// The six parameters typed key by key (values every generated class allows), "Показать", then
// "Сброс": the longest stretch of all these clicks and keys; the counters give the longest
// processor time of each kind of step.
void BM_CharacterParameters(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kCharactersPage);
    TCharactersPage& page = fixture.Characters();
    const char* const values[kParamCount] = {"10", "10", "10", "10", "12", "10"};
    TStretch typing, show, reset;
    Measure(state, [&](int) {
        TStretch longest;
        auto note = [&](TStretch& kind, const std::function<void()>& action) {
            const TStretch stretch = LongestStretch(action);
            kind = Longer(kind, stretch);
            longest = Longer(longest, stretch);
        };
        for (int i = 0; i < kParamCount; ++i) {
            note(typing,
                 [&] { QTest::mouseClick(page.ValueLabels[static_cast<size_t>(i)], Qt::LeftButton); });
            for (const char* key = values[i]; *key != '\0'; ++key)
                note(typing, [&] { QTest::keyClicks(page.ParamEdit, QString(QLatin1Char(*key))); });
            note(typing, [&] { QTest::keyClick(page.ParamEdit, Qt::Key_Return); });
        }
        note(show, [&] { QTest::mouseClick(page.ShowAllowedButton, Qt::LeftButton); });
        if (page.CharacterList->count() != fixture.Installation.Size().Characters)
            state.SkipWithError("the parameters did not allow every class");
        note(reset, [&] { QTest::mouseClick(page.ResetButton, Qt::LeftButton); });
        return longest;
    });
    state.counters["typing_cpu_ms"] = Milliseconds(typing.Cpu);
    state.counters["show_cpu_ms"] = Milliseconds(show.Cpu);
    state.counters["reset_cpu_ms"] = Milliseconds(reset.Cpu);
}

// One click on "Бросить" with 0, 1,000 ... 10,000 earlier throws in the log: a throw must cost the
// same however long the log has grown (first_ms and last_ms compare the two ends).
void BM_DiceThrowWithLongLog(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kDicePage);
    TDicePage& page = *fixture.Window->DicePage();
    constexpr int kThrowsBetween = 1000;
    const size_t start = page.DiceLog().Entries().size();
    std::vector<double> byLength;
    Measure(state, [&](int iteration) {
        while (page.DiceLog().Entries().size() < start + static_cast<size_t>(iteration) * kThrowsBetween)
            page.ThrowDice();
        Settle(20);
        const TStretch stretch = LongestStretch([&] { QTest::mouseClick(page.ThrowButton, Qt::LeftButton); });
        byLength.push_back(Milliseconds(stretch.Wall));
        return stretch;
    });
    if (!byLength.empty()) {
        state.counters["first_ms"] = byLength.front();
        state.counters["last_ms"] = byLength.back();
        state.counters["log_throws"] = static_cast<double>(page.DiceLog().Entries().size());
    }
}

// --- the fight page -------------------------------------------------------------------------------

// A fight of 200 fighters, three marks each: "Новый раунд", "7" applied to ten selected fighters,
// and "Отменить", each a click on the page; the save after every change is in the stretch.
void BM_FightOf200(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kFightPage);
    TFightPage& page = *fixture.Window->FightPage();
    if (page.Fight().Fighters().size() < 200) {
        TFighterTemplate goblin;
        goblin.Name = Utf8ToCp1251("Гоблин");
        goblin.Creature = "Goblin";
        goblin.TypedLife = 100000; // ten clicks of 7 never fell anyone
        goblin.ArmourClass = 6;
        goblin.Protection = 5;
        goblin.Morale = 7;
        goblin.Attacks = {Utf8ToCp1251("1к6"), Utf8ToCp1251("2к6+1")};
        page.Fight().AddFighters(goblin, 200);
        std::vector<int32_t> all(200);
        for (int32_t i = 0; i < 200; ++i)
            all[static_cast<size_t>(i)] = i;
        for (int mark = 0; mark < 3; ++mark)
            page.Fight().AddMark(all, Utf8ToCp1251("под заклинанием Сон ") + std::to_string(mark), 1000);
        QTest::mouseClick(page.NewRoundButton, Qt::LeftButton); // the list shows the fight
        Settle(200);
    }
    std::vector<int32_t> ten;
    for (int32_t i = 0; i < 10; ++i)
        ten.push_back(i * 20);
    TStretch slowestRound, slowestDamage, slowestUndo; // of all iterations
    Measure(state, [&](int) {
        const TStretch round =
            LongestStretch([&] { QTest::mouseClick(page.NewRoundButton, Qt::LeftButton); });
        page.FighterList->SelectFighters(ten, ten.front());
        page.LifeEdit->setText(QStringLiteral("7"));
        Settle(20);
        const TStretch damage = LongestStretch([&] { QTest::mouseClick(page.ApplyButton, Qt::LeftButton); });
        const TStretch undo = LongestStretch([&] { QTest::mouseClick(page.UndoButton, Qt::LeftButton); });
        slowestRound = Longer(slowestRound, round);
        slowestDamage = Longer(slowestDamage, damage);
        slowestUndo = Longer(slowestUndo, undo);
        return Longer(Longer(round, damage), undo);
    });
    state.counters["round_cpu_max_ms"] = Milliseconds(slowestRound.Cpu);
    state.counters["damage_cpu_max_ms"] = Milliseconds(slowestDamage.Cpu);
    state.counters["undo_cpu_max_ms"] = Milliseconds(slowestUndo.Cpu);
}

// --- dice links ----------------------------------------------------------------------------------

// The largest page of the installation: of all the cards of creatures, character classes and
// spells (the rules book's pages are far shorter), the one whose page is longest.
struct TLargestPage {
    std::string Html;
    std::string Location;
    std::string Name;
};

TLargestPage LargestPage(TContentLibrary& library) {
    const std::string appDir = AppDir();
    TLargestPage largest;
    auto consider = [&](TGameInfo& record, const std::string& folder) {
        std::string html = record.MakeHtml(appDir + folder);
        if (html.size() > largest.Html.size())
            largest = {std::move(html), appDir, record.Name};
    };
    for (const auto& creature : library.Creatures)
        consider(*creature, "creatures");
    for (const auto& character : library.Characters)
        consider(*character, "Characters");
    for (const auto& spell : library.Spells)
        consider(*spell, "Spells");
    return largest;
}

// Showing the largest page in the bestiary's card viewer, laid out and painted, with and without
// the dice links of the display pass (turned on and off in turn): the main thread's processor time
// of each (with_cpu_ms, without_cpu_ms, medians) and what the links add (added_percent). The
// display pass alone is timed the same way (pass_with_ms, pass_without_ms).
void BM_LargestPageDiceLinks(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    fixture.ShowPage(kBestiaryPage);
    THtmlViewer& viewer = *fixture.Bestiary().CardViewer;
    const TLargestPage page = LargestPage(fixture.Window->Library());
    constexpr int kShows = 31;
    std::vector<double> with, without, passWith, passWithout;
    size_t links = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2 * kShows; ++i) {
            const bool linked = i % 2 == 0;
            SetDiceLinksShown(linked);
            const TStretch shown = Timed([&] {
                viewer.LoadFromString(page.Html, page.Location);
                viewer.DocumentHeight();
                viewer.viewport()->repaint();
            });
            std::string display;
            const TStretch pass = Timed([&] { display = MakeDisplayHtml(page.Html); });
            (linked ? with : without).push_back(Milliseconds(shown.Cpu));
            (linked ? passWith : passWithout).push_back(Milliseconds(pass.Cpu));
            if (linked) {
                links = 0;
                for (size_t at = display.find("href=\"dice:"); at != std::string::npos;
                     at = display.find("href=\"dice:", at + 1))
                    ++links;
            }
            Settle(5);
        }
        SetDiceLinksShown(true);
        state.SetIterationTime(Median(with) / 1000.0);
    }
    const double withMs = Median(with);
    const double withoutMs = Median(without);
    state.counters["page_bytes"] = static_cast<double>(page.Html.size());
    state.counters["dice_links"] = static_cast<double>(links);
    state.counters["with_cpu_ms"] = withMs;
    state.counters["without_cpu_ms"] = withoutMs;
    state.counters["added_percent"] = 100.0 * (withMs - withoutMs) / withoutMs;
    state.counters["pass_with_ms"] = Median(passWith);
    state.counters["pass_without_ms"] = Median(passWithout);
    std::printf("largest page: %s (%zu bytes)\n", Cp1251ToUtf8(page.Name).c_str(), page.Html.size());
}

// --- live content ------------------------------------------------------------------------------

// Runs the event loop until `done` holds (or `limitMs` have passed) and `settleMs` more, and gives
// the longest stretch of the main thread in that time.
TStretch StretchesUntil(const std::function<bool()>& done, int settleMs = 0, int limitMs = 60000) {
    TStretch longest;
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    const auto round = [&] {
        longest = Longer(longest, EventLoopRound());
        QTest::qSleep(1);
    };
    while (!done() && Clock::now() < limit)
        round();
    const auto until = Clock::now() + std::chrono::milliseconds(settleMs);
    while (Clock::now() < until)
        round();
    return longest;
}

TContentWatch& ReadyWatch(TWindowFixture& fixture) {
    TContentWatch& watch = *fixture.Window->ContentWatch();
    watch.SetWatching(true);
    StretchesUntil([&] { return watch.Ready(); });
    Settle(400); // the quiet moment of whatever was reported before
    return watch;
}

std::string CreatureFile(const TWindowFixture& fixture, int creature) {
    return fixture.Installation.Dir() + "Creatures/" + bench::TGeneratedInstallation::CreatureName(creature) +
           ".creature";
}

// How a file is written again: in place; to a temporary file beside it that is then renamed over
// it, as many editors save; or removed and made anew, as a version control checkout does.
enum class TWrite { InPlace, Renamed, Recreated };

// Writes the creature's file again, its description starting with `mark` (1251).
void EditCreature(const TWindowFixture& fixture, int creature, const std::string& mark,
                  TWrite write = TWrite::InPlace) {
    const std::string native = Cp1251ToUtf8(CreatureFile(fixture, creature));
    std::string bytes;
    {
        std::ifstream in(native, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string section = "[ОПИСАНИЕ]\n"_cp;
    const size_t at = bytes.find(section);
    const size_t end = bytes.find('\n', at + section.size());
    bytes.replace(at + section.size(), end - at - section.size(), mark);
    if (write == TWrite::Recreated)
        std::filesystem::remove(native);
    if (write != TWrite::Renamed) {
        std::ofstream(native, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    const std::string temporary = native + ".tmp~";
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::rename(temporary, native);
}

// Turning watching on over the whole installation: the longest stretch from turning it on until
// every folder is watched; watched_ms the median time until then.
void BM_WatchSetup(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    TContentWatch& watch = ReadyWatch(fixture);
    std::vector<double> watched;
    Measure(state, [&](int) {
        watch.SetWatching(false);
        Settle();
        const auto start = Clock::now();
        TStretch longest = Timed([&] { watch.SetWatching(true); });
        longest = Longer(longest, StretchesUntil([&] { return watch.Ready(); }));
        watched.push_back(Milliseconds(Clock::now() - start));
        return Longer(longest, StretchesUntil([] { return true; }, 100));
    });
    state.counters["watched_ms"] = Median(watched);
    Settle(400);
}

// An author saves the creature shown in the bestiary, in place or through a temporary file renamed
// over it: the time from writing the file until its card shows the new text (shown_ms,
// shown_max_ms) and the longest main-thread stretch meanwhile.
void CreatureEditShown(benchmark::State& state, TWrite write) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    ReadyWatch(fixture);
    fixture.ShowPage(kBestiaryPage);
    TBestiaryPage& page = fixture.Bestiary();
    std::vector<double> shown;
    Measure(state, [&](int iteration) {
        const int creature = 40 + 13 * iteration;
        const QPoint at = ShowListRow(*page.CreatureList, creature);
        QTest::mouseClick(page.CreatureList->viewport(), Qt::LeftButton, {}, at);
        Settle();
        // Each way of writing has marks of its own: the card may show those of the benchmark before.
        const std::string mark = (write == TWrite::InPlace ? "Правка номер "_cp : "Сохранение номер "_cp) +
                                 std::to_string(iteration) + ".";
        const QString expected = ToQString(mark);
        const auto start = Clock::now();
        EditCreature(fixture, creature, mark, write);
        const TStretch longest =
            StretchesUntil([&] { return page.CardViewer->toPlainText().contains(expected); }, 0, 10000);
        shown.push_back(Milliseconds(Clock::now() - start));
        if (!page.CardViewer->toPlainText().contains(expected))
            state.SkipWithError("the card did not show the edit");
        Settle(100);
        return longest;
    });
    if (!shown.empty()) {
        state.counters["shown_ms"] = Median(shown);
        state.counters["shown_max_ms"] = *std::max_element(shown.begin(), shown.end());
    }
}

void BM_CreatureEditShown(benchmark::State& state) {
    CreatureEditShown(state, TWrite::InPlace);
}
void BM_CreatureSavedByRenameShown(benchmark::State& state) {
    CreatureEditShown(state, TWrite::Renamed);
}

// A checkout changes 1,000 creature files, the one on screen last, each written in place or removed
// and made anew: the longest main-thread stretch from the writing until the card shows the new text
// and the window has settled; done_ms the time until the card showed it.
void ThousandFilesRead(benchmark::State& state, TWrite write) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    TContentWatch& watch = ReadyWatch(fixture);
    fixture.ShowPage(kBestiaryPage);
    TBestiaryPage& page = fixture.Bestiary();
    constexpr int kFiles = 1000;
    int reloads = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&watch, &TContentWatch::Reloaded, [&] { ++reloads; });
    std::vector<double> done;
    Measure(state, [&](int iteration) {
        const int first = 1000 + iteration * kFiles;
        const int shownCreature = first + kFiles - 1;
        const QPoint at = ShowListRow(*page.CreatureList, shownCreature);
        QTest::mouseClick(page.CreatureList->viewport(), Qt::LeftButton, {}, at);
        Settle();
        const std::string mark = (write == TWrite::InPlace ? "Выгрузка номер "_cp : "Переписано номер "_cp) +
                                 std::to_string(iteration) + ".";
        const QString expected = ToQString(mark);
        const int before = reloads;
        const auto start = Clock::now();
        for (int creature = first; creature <= shownCreature; ++creature)
            EditCreature(fixture, creature, mark, write);
        const TStretch longest = StretchesUntil(
            [&] { return reloads > before && page.CardViewer->toPlainText().contains(expected); }, 500);
        done.push_back(Milliseconds(Clock::now() - start));
        if (!page.CardViewer->toPlainText().contains(expected))
            state.SkipWithError("the card did not show the new text");
        return longest;
    });
    QObject::disconnect(counted);
    if (!done.empty())
        state.counters["done_ms"] = Median(done);
}

void BM_ThousandFilesRead(benchmark::State& state) {
    ThousandFilesRead(state, TWrite::InPlace);
}
void BM_ThousandFilesCheckedOut(benchmark::State& state) {
    ThousandFilesRead(state, TWrite::Recreated);
}

// The big module of the module benchmarks, written into the installation while the window runs.
class TInstalledBigModule {
public:
    explicit TInstalledBigModule(const TWindowFixture& fixture)
        : folder_(Cp1251ToUtf8(fixture.Installation.Dir() + "Modules/big")) {
        std::filesystem::create_directories(folder_);
        bench::WriteFile(folder_ / "big.module", "[НАЗВАНИЕ]\nБольшой модуль\n[ВХОД]\nr0 = Начало\n"_cp);
        bench::WriteFile(folder_ / "common.txt", generator_.Prose(6));
        for (int i = 0; i < bench::kItems; ++i)
            bench::WriteFile(folder_ / ("item" + std::to_string(i) + ".item"),
                             "[НАЗВАНИЕ]\nВещь "_cp + std::to_string(i) + "\n[ОПИСАНИЕ]\n"_cp +
                                 generator_.Prose(4));
        for (int i = 0; i < bench::kRooms; ++i)
            EditRoom(i, "");
    }
    ~TInstalledBigModule() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TInstalledBigModule(const TInstalledBigModule&) = delete;
    TInstalledBigModule& operator=(const TInstalledBigModule&) = delete;

    // Writes the location again, its first text starting with `mark` (1251).
    void EditRoom(int room, const std::string& mark) {
        const bool sector = room >= bench::kRooms - bench::kSectors;
        std::string text = generator_.Location(room);
        const std::string section = "[ТЕКСТ]\n"_cp;
        text.insert(text.find(section) + section.size(), mark);
        bench::WriteFile(
            folder_ / ((sector ? "s" : "r") + std::to_string(room) + (sector ? ".sector" : ".room")), text);
    }

private:
    std::filesystem::path folder_;
    bench::TGenerator generator_{7};
};

// A checkout changes 1,000 locations of a module of 5,000 that is open and being played: the
// longest main-thread stretch from the writing until the batch is in and the window has settled;
// done_ms the time until the batch is in.
void BM_ThousandRoomsRead(benchmark::State& state) {
    TWindowFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    TContentWatch& watch = ReadyWatch(fixture);
    fixture.ShowPage(kModulesPage);
    TModulesPage& page = *fixture.Window->ModulesPage();
    auto module = std::make_unique<TInstalledBigModule>(fixture);
    StretchesUntil([&] { return page.FindModuleByIdent("big") != nullptr; }, 0, 120000);
    TModuleInfo* big = page.FindModuleByIdent("big");
    if (big == nullptr) {
        state.SkipWithError("the module written was not listed");
        return;
    }
    page.SelectModule(big);
    page.LoadSelectedModule();
    page.ShowSelectedModule(true);
    StretchesUntil([&] { return big->Loaded; }, 0, 120000);
    Settle(400);
    const QModelIndex first = page.RoomList->model()->index(0, 0);
    QTest::mouseDClick(page.RoomList->viewport(), Qt::LeftButton, {},
                       page.RoomList->visualRect(first).center());
    Settle(400);
    int reloads = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&watch, &TContentWatch::Reloaded, [&] { ++reloads; });
    std::vector<double> done;
    Measure(state, [&](int iteration) {
        const std::string mark = "Правка номер "_cp + std::to_string(iteration) + ". ";
        const int before = reloads;
        const auto start = Clock::now();
        for (int room = 0; room < 1000; ++room)
            module->EditRoom(room * 5 + iteration % 5, mark);
        TStretch longest = StretchesUntil([&] { return reloads > before; });
        done.push_back(Milliseconds(Clock::now() - start));
        if (reloads == before)
            state.SkipWithError("the batch was not read");
        return Longer(longest, StretchesUntil([] { return true; }, 500));
    });
    QObject::disconnect(counted);
    if (!done.empty())
        state.counters["done_ms"] = Median(done);
    state.counters["rooms"] = static_cast<double>(big->Rooms.size());
    module.reset();
    StretchesUntil([&] { return page.FindModuleByIdent("big") == nullptr; }, 400, 60000);
}

// Every action at scale 1 first, then every action at scale 4: one window per scale.
const bool kRegistered = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> actions[] = {
        {"BM_SelectCreatureWithPicture", BM_SelectCreatureWithPicture},
        {"BM_SelectCreatureMissingPicture", BM_SelectCreatureMissingPicture},
        {"BM_FilterChange", BM_FilterChange},
        {"BM_NameSearchToEnd", BM_NameSearchToEnd},
        {"BM_CreatureLinkWindow", BM_CreatureLinkWindow},
        {"BM_SpellLevelChange", BM_SpellLevelChange},
        {"BM_SpellSheetFirstOpening", BM_SpellSheetFirstOpening},
        {"BM_SpellSheetShowAll", BM_SpellSheetShowAll},
        {"BM_SpellSheetToggle", BM_SpellSheetToggle},
        {"BM_BookPageChange", BM_BookPageChange},
        {"BM_CharacterParameters", BM_CharacterParameters},
    };
    for (const int scale : {1, 4})
        for (const auto& [name, action] : actions)
            benchmark::RegisterBenchmark(name, action)
                ->Arg(scale)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(12);
    // Live content, at scale 4 only.
    const std::pair<const char*, void (*)(benchmark::State&)> live[] = {
        {"BM_WatchSetup", BM_WatchSetup},
        {"BM_CreatureEditShown", BM_CreatureEditShown},
        {"BM_CreatureSavedByRenameShown", BM_CreatureSavedByRenameShown},
        {"BM_ThousandFilesRead", BM_ThousandFilesRead},
        {"BM_ThousandFilesCheckedOut", BM_ThousandFilesCheckedOut},
        {"BM_ThousandRoomsRead", BM_ThousandRoomsRead},
    };
    for (const auto& [name, action] : live)
        benchmark::RegisterBenchmark(name, action)
            ->Arg(4)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    // The largest page is that of the installation four times the size.
    benchmark::RegisterBenchmark("BM_LargestPageDiceLinks", BM_LargestPageDiceLinks)
        ->Arg(4)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    // Nor does a fight: once, at scale 1.
    benchmark::RegisterBenchmark("BM_FightOf200", BM_FightOf200)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(12);
    // The dice page does not grow with the content: once, at scale 1.
    benchmark::RegisterBenchmark("BM_DiceThrowWithLongLog", BM_DiceThrowWithLongLog)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(11);
    return true;
}();

} // namespace
} // namespace ovr
