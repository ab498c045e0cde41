// The window while an author edits its content: a saved creature file (written in place, or
// renamed over the old one) or a file it includes is read again and shown with the list's
// selection kept, a bad edit keeps the
// record read before and is logged, the setting switches watching off (an edit made meanwhile is read when it
// is on again), folders made under the running window are watched too, and a room edited during play shows
// its new text on the next page.
#include "PagesTestSupport.h"
#include "PlayTestSupport.h"

#include "gui/app/ContentWatch.h"
#include "gui/app/TopPanel.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CreatureForm.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/NameListView.h"
#include "gui/ui/QtText.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace ovr;
using namespace ovr::test;

namespace {

std::string Creature(const std::string& title, const std::string& text) {
    return "[НАЗВАНИЕ]\r\n"_cp + title + "\r\n[ОПИСАНИЕ]\r\n"_cp + text + "\r\n";
}

const std::string kOrc = "Creatures/Орк.creature"_cp;

// The bestiary on screen with the orc selected, its card showing the first text.
std::unique_ptr<TovrMainForm> StartOnTheOrc(const TInstallation& installation) {
    installation.WriteBook();
    installation.Write("Creatures/Гоблин.creature"_cp, Creature("Гоблин"_cp, "Мелкий и злой."_cp));
    installation.Write(kOrc, Creature("Орк"_cp, "Сильный и грубый."_cp));
    installation.Write("Creatures/Тролль.creature"_cp, Creature("Тролль"_cp, "Большой и медленный."_cp));
    auto form = StartMainWindow(installation);
    QTest::mouseClick(form->TopPanel->BestiaryButton, Qt::LeftButton);
    TBestiaryPage& page = *form->BestiaryPage();
    page.CreatureList->setFocus();
    QTest::keyClick(page.CreatureList, Qt::Key_Home);
    QTest::keyClick(page.CreatureList, Qt::Key_Down);
    // The folders are handed to the watcher a slice at a time.
    if (!QTest::qWaitFor([&] { return form->ContentWatch() != nullptr && form->ContentWatch()->Ready(); },
                         10000))
        qWarning("the content folders were not watched");
    return form;
}

std::string Room(const std::string& title, const std::string& text, const std::string& variant) {
    return "[НАЗВАНИЕ]\r\n"_cp + title + "\r\n[ТЕКСТ]\r\n"_cp + text + "\r\n[ВАРИАНТ = "_cp + variant +
           "]\r\n" + variant + "\r\n";
}

const std::string kStairs = "Modules/tower/stairs.room";

size_t LogCount(const TInstallation& installation, const std::string& line) {
    size_t count = 0;
    for (const std::string& logged : installation.LogLines())
        count += logged == line ? 1 : 0;
    return count;
}

TovrViewCreatureForm* OpenCreatureWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TovrViewCreatureForm*>(window); form != nullptr && form->isVisible())
            return form;
    return nullptr;
}

QString SelectedName(const TBestiaryPage& page) {
    const TCreatureInfo* creature = page.SelectedCreature();
    return creature != nullptr ? ToQString(creature->Name) : QString();
}

} // namespace

class LiveContentTest : public QObject {
    Q_OBJECT
private slots:
    void anEditedCreatureIsShownWithTheSelectionKept();
    void aFileSavedThroughARenameIsReadAndWatchedFromThen();
    void aBadEditKeepsTheRecordReadBefore();
    void theSettingSwitchesWatchingOff();
    void anEditedRoomShowsOnTheNextPageOfTheGame();
    void foldersMadeWhileRunningAreWatched();
};

void LiveContentTest::anEditedCreatureIsShownWithTheSelectionKept() {
    TInstallation installation;
    const auto form = StartOnTheOrc(installation);
    TBestiaryPage& page = *form->BestiaryPage();
    QCOMPARE(SelectedName(page), QStringLiteral("Орк"));
    QTRY_VERIFY(page.CardViewer->toPlainText().contains(QStringLiteral("Сильный и грубый.")));
    QVERIFY(form->ContentWatch() != nullptr && form->ContentWatch()->Watching());

    // The orc's own window, open beside the list, follows too.
    QTest::keyClick(page.CreatureList, Qt::Key_Return);
    TovrViewCreatureForm* window = nullptr;
    QTRY_VERIFY((window = OpenCreatureWindow()) != nullptr);

    installation.Write(kOrc, Creature("Орк"_cp, "Теперь с топором."_cp));
    QTRY_VERIFY_WITH_TIMEOUT(page.CardViewer->toPlainText().contains(QStringLiteral("Теперь с топором.")),
                             10000);
    QVERIFY(window->CardViewer->toPlainText().contains(QStringLiteral("Теперь с топором.")));
    QCOMPARE(SelectedName(page), QStringLiteral("Орк"));
    QCOMPARE(page.CreatureList->currentRow(), 1);
    QVERIFY(installation.LogHas("Reloaded " + installation.Path1251() + kOrc));

    // A creature added under the running window joins the list; the selection stays.
    installation.Write("Creatures/Дракон.creature"_cp, Creature("Дракон"_cp, "Огромный."_cp));
    QTRY_COMPARE_WITH_TIMEOUT(page.CreatureList->count(), 4, 10000);
    QCOMPARE(SelectedName(page), QStringLiteral("Орк"));

    // A file the card includes, edited: the card shows the include's new text.
    installation.Write("Creatures/include/orcs.txt", "Живут кланами."_cp);
    installation.Write(kOrc, Creature("Орк"_cp, "Теперь с топором.\r\n[ФАЙЛ = include/orcs.txt]"_cp));
    QTRY_VERIFY_WITH_TIMEOUT(page.CardViewer->toPlainText().contains(QStringLiteral("Живут кланами.")),
                             10000);
    installation.Write("Creatures/include/orcs.txt", "Живут племенами."_cp);
    QTRY_VERIFY_WITH_TIMEOUT(page.CardViewer->toPlainText().contains(QStringLiteral("Живут племенами.")),
                             10000);
    QCOMPARE(SelectedName(page), QStringLiteral("Орк"));
}

// Many editors save to a temporary file and rename it over the old one: the folder reports it.
void LiveContentTest::aFileSavedThroughARenameIsReadAndWatchedFromThen() {
    TInstallation installation;
    const auto form = StartOnTheOrc(installation);
    TBestiaryPage& page = *form->BestiaryPage();
    const QString orc = installation.Dir.path() + QStringLiteral("/Creatures/Орк.creature");
    installation.Write("Creatures/.Орк.creature.swp"_cp, Creature("Орк"_cp, "Сохранён через имя."_cp));
    const QString saved = installation.Dir.path() + QStringLiteral("/Creatures/.Орк.creature.swp");
    QCOMPARE(std::rename(QFile::encodeName(saved).constData(), QFile::encodeName(orc).constData()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(page.CardViewer->toPlainText().contains(QStringLiteral("Сохранён через имя.")),
                             10000);
    QCOMPARE(SelectedName(page), QStringLiteral("Орк"));

    // The file renamed into place is watched: a later edit in place is read too.
    QTRY_VERIFY(form->ContentWatch()->Ready());
    installation.Write(kOrc, Creature("Орк"_cp, "Потом на месте."_cp));
    QTRY_VERIFY_WITH_TIMEOUT(page.CardViewer->toPlainText().contains(QStringLiteral("Потом на месте.")),
                             10000);

    // A file removed leaves the list.
    QVERIFY(QFile::remove(installation.Dir.path() + QStringLiteral("/Creatures/Тролль.creature")));
    QTRY_COMPARE_WITH_TIMEOUT(page.CreatureList->count(), 2, 10000);
    QCOMPARE(SelectedName(page), QStringLiteral("Орк"));
}

void LiveContentTest::aBadEditKeepsTheRecordReadBefore() {
    TInstallation installation;
    const auto form = StartOnTheOrc(installation);
    TBestiaryPage& page = *form->BestiaryPage();
    QTRY_VERIFY(page.CardViewer->toPlainText().contains(QStringLiteral("Сильный и грубый.")));
    const TCreatureInfo* before = page.SelectedCreature();

    installation.Write(kOrc, Creature("Орк-вождь"_cp, "<table=missing.tbl>"));
    const auto failed = [&] {
        for (const std::string& line : installation.LogLines())
            if (line.starts_with("Exception: ") && line.find("missing.tbl") != std::string::npos)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(failed(), 10000);
    QCOMPARE(form->Library().Creatures.size(), size_t{3});
    QCOMPARE(page.SelectedCreature(), before);
    QVERIFY(!installation.LogHas("Reloaded " + installation.Path1251() + kOrc));
    QVERIFY(page.CardViewer->toPlainText().contains(QStringLiteral("Сильный и грубый.")));
}

void LiveContentTest::theSettingSwitchesWatchingOff() {
    TInstallation installation;
    const auto form = StartOnTheOrc(installation);
    TContentWatch& watch = *form->ContentWatch();
    watch.Action->trigger();
    QVERIFY(!watch.Watching());
    QVERIFY(!TContentWatch::SettingOn());

    QTest::qWait(50); // a file's time comes from the system's coarse clock
    installation.Write(kOrc, Creature("Орк"_cp, "Теперь с топором."_cp));
    QTest::qWait(1500); // several quiet moments: nothing is read while watching is off
    QVERIFY(!installation.LogHas("Reloaded " + installation.Path1251() + kOrc));

    // On again: the edit made meanwhile is read, and later edits are seen.
    watch.Action->trigger();
    QVERIFY(TContentWatch::SettingOn());
    QTRY_VERIFY_WITH_TIMEOUT(
        form->BestiaryPage()->CardViewer->toPlainText().contains(QStringLiteral("Теперь с топором.")), 10000);
    QCOMPARE(LogCount(installation, "Reloaded " + installation.Path1251() + kOrc), size_t{1});
    QTRY_VERIFY(watch.Ready());
    installation.Write(kOrc, Creature("Орк"_cp, "С двумя топорами."_cp));
    QTRY_VERIFY_WITH_TIMEOUT(
        form->BestiaryPage()->CardViewer->toPlainText().contains(QStringLiteral("С двумя топорами.")), 10000);
}

void LiveContentTest::anEditedRoomShowsOnTheNextPageOfTheGame() {
    const auto stairs = [](const std::string& steps, const std::string& top) {
        return Room("Лестница"_cp, steps, "top") + "[ТЕКСТ = top]\r\n"_cp + top +
               "\r\n[ВАРИАНТ = hall]\r\nhall\r\n"_cp;
    };
    TPlayFixture play;
    play.Start(
        [&](const TInstallation& installation) {
            installation.Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\r\nБашня\r\n"_cp);
            installation.Write("Modules/tower/hall.room", Room("Зал"_cp, "Зал."_cp, "stairs"));
            installation.Write(kStairs, stairs("Ступени."_cp, "Верх."_cp));
        },
        2);
    QTRY_VERIFY_WITH_TIMEOUT(play.Form->ContentWatch()->Ready(), 10000);
    play.EnterRoom("hall");
    play.ClickChoice(0); // onto the stairs
    QTRY_VERIFY(play.GameText().contains(QStringLiteral("Ступени.")));
    const QString reading = play.GameText();

    play.Installation->Write(kStairs, stairs("Скрипучие ступени."_cp, "Шаткий верх."_cp));
    QTRY_VERIFY_WITH_TIMEOUT(play.Installation->LogHas("Reloaded " + play.Installation->Path1251() + kStairs),
                             10000);
    QCoreApplication::processEvents();
    QCOMPARE(play.GameText(), reading); // the page being read stays as it is
    play.ClickChoice(0);                // up: the next page of the same visit
    QTRY_VERIFY(play.GameText().contains(QStringLiteral("Шаткий верх.")));
    QVERIFY(play.GameText().contains(QStringLiteral("Скрипучие ступени.")));

    // A room added under the running window joins the room list.
    play.Installation->Write("Modules/tower/cellar.room", Room("Погреб"_cp, "Сыро."_cp, "hall"));
    QTRY_COMPARE_WITH_TIMEOUT(play.Page->RoomList->model()->rowCount(), 3, 10000);
    play.Stop();
}

void LiveContentTest::foldersMadeWhileRunningAreWatched() {
    TInstallation installation; // with no spells folder
    const auto form = StartOnTheOrc(installation);
    QVERIFY(form->Library().Spells.empty());

    // A content folder that appears, with a spell in it: the spell is read.
    installation.Write("Spells/Искра.spell"_cp, "[УЗ]\n1\n[СТИХИЯ]\nогонь\n[СЛОЖНОСТЬ]\n1\n"_cp);
    QTRY_COMPARE_WITH_TIMEOUT(form->Library().Spells.size(), size_t{1}, 10000);

    // A folder made inside a watched one: its file is read, and read again when it changes.
    const std::string include = "Creatures/inc/Орк.inc"_cp;
    const std::string reloaded = "Reloaded " + installation.Path1251() + include;
    installation.Write(include, "Первый текст."_cp);
    QTRY_COMPARE_WITH_TIMEOUT(LogCount(installation, reloaded), size_t{1}, 10000);
    QTRY_VERIFY(form->ContentWatch()->Ready());
    installation.Write(include, "Второй текст."_cp);
    QTRY_COMPARE_WITH_TIMEOUT(LogCount(installation, reloaded), size_t{2}, 10000);
}

QTEST_MAIN(LiveContentTest)
#include "LiveContentTest.moc"
