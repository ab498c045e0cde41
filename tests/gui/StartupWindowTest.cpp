// The window while start-up reads on worker threads: the "Загрузка..." placeholders, links and
// windows asked for before their content has arrived, closing the window during start-up, and
// the log, which reads as the headless check writes it.
#include "PagesTestSupport.h"
#include "ViewerTestSupport.h"

#include "core/app/Headless.h"
#include "gui/book/BookPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/LoadingPlaceholder.h"

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <sstream>
#include <sys/stat.h>

using namespace ovr;
using namespace ovr::test;

namespace {

// Starts the main window over an installation whose content is read on worker threads, and checks
// what the window does before, during and after that reading. WriteContent lays out one record per
// family plus the faults the log reports, including a FIFO made with mkfifo where a creature file
// is expected. Tests watch StartupDone, StartupRunning and the ContentArrived signal, which
// carries a family number, to act at chosen points of the reading, and they read the
// installation's log lines after the form is gone. UpTo cuts a log at its first given line so the
// headless check's log and the window's can be compared.
std::string Record(const std::string& title, const std::string& rest = "") {
    return "[НАЗВАНИЕ]\n"_cp + title + "\n" + rest;
}

// One record of each family, with faults the log reports: a missing table, a pipe among the
// creatures, a missing book page.
void WriteContent(const TInstallation& installation) {
    installation.WriteBook();
    // The second item names a page that is never written: the missing book page.
    installation.Write("RulesBook/RulesBook.info", "ITEM index \"Начало\" \"index.htm\"\r\n"
                                                   "ITEM gone \"Нет\" \"gone.htm\"\r\n"_cp);
    installation.Write("Creatures/Гоблин.creature"_cp,
                       Record("Гоблин"_cp, "[ОПИСАНИЕ]\nБоится <spell=Искра>искры</spell>.\n"_cp));
    // Refers to a table file that is never written, and the tests expect this creature to be left
    // out of the bestiary. The FIFO made next stands among the creature files.
    installation.Write("Creatures/table.creature", Record("Стол"_cp, "[ОПИСАНИЕ]\n<table=missing.tbl>\n"_cp));
    ::mkfifo((installation.Dir.path() + QStringLiteral("/Creatures/pipe.creature")).toUtf8().constData(),
             0600);
    installation.Write("Characters/Воин.character"_cp, Record("Воин"_cp));
    // Искра, at level 1, is the target of Гоблин's spell link.
    installation.Write("Spells/Искра.spell"_cp, Record("Искра"_cp, "[УЗ]\n1\n"_cp));
    installation.Write("Modules/tower/tower.module", Record("Башня"_cp));
}

// Only placeholders still present under the page stack; an empty list means every page has been
// filled.
QList<TLoadingPlaceholder*> Placeholders(const TovrMainForm& form) {
    return form.Pages->findChildren<TLoadingPlaceholder*>();
}

// Keeps the lines up to and including the first one equal to last, or all lines when none matches.
std::vector<std::string> UpTo(const std::vector<std::string>& lines, const std::string& last) {
    std::vector<std::string> head;
    for (const std::string& line : lines) {
        head.push_back(line);
        if (line == last)
            break;
    }
    return head;
}

} // namespace

class StartupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void pagesSayLoadingUntilTheirContentArrives();
    void linksAndWindowsBeforeTheirContentDoNothing();
    void aLinkClickedWhenOnlyItsPageHasArrivedDoesNothing();
    void closingBeforeAnythingArrivedWritesFinalization();
    void closingHalfWayStopsAndWritesFinalization();
    void theLogReadsAsTheHeadlessCheckWritesIt();
};

// show starts the reading, but nothing is handed over before the event loop runs. So all six pages
// still carry a placeholder covering them, and the bestiary is empty. Once start-up is done the
// placeholders are gone, only Гоблин is listed and the book page is current.
void StartupWindowTest::pagesSayLoadingUntilTheirContentArrives() {
    TInstallation installation;
    WriteContent(installation);
    SetAppDir(installation.Path1251());
    TovrMainForm form;
    form.show(); // starts reading; nothing arrives before the event loop runs
    QVERIFY(!form.StartupDone());
    QVERIFY(form.StartupRunning());
    const QList<TLoadingPlaceholder*> shown = Placeholders(form);
    QCOMPARE(shown.size(), 6);
    for (const TLoadingPlaceholder* placeholder : shown) {
        QCOMPARE(placeholder->text(), QStringLiteral("Загрузка..."));
        QCOMPARE(placeholder->geometry(), placeholder->parentWidget()->rect()); // covers its page
    }
    QVERIFY(form.BookPage()->findChild<TLoadingPlaceholder*>()->isVisible());
    QCOMPARE(form.BestiaryPage()->CreatureList->count(), 0);

    QTRY_VERIFY(form.StartupDone());
    QVERIFY(!form.StartupRunning());
    QVERIFY(Placeholders(form).isEmpty());
    QCOMPARE(form.BestiaryPage()->CreatureList->count(), 1); // the table's creature is dropped
    QCOMPARE(form.CurrentPage(), int(kBookPage));
}

// Before content arrives, RouteLink still returns true for each kind of link but changes no page,
// and ShowSpellSheet makes no sheet. No other window or message box appears. After start-up, the
// same spell link switches pages and the sheet is made.
void StartupWindowTest::linksAndWindowsBeforeTheirContentDoNothing() {
    TInstallation installation;
    WriteContent(installation);
    SetAppDir(installation.Path1251());
    TBoxRecorder boxes;
    TovrMainForm form;
    form.show();
    // Every link with a content target is taken and does nothing while its family is read.
    for (const char* link : {"creature:Гоблин", "spell:Искра", "char:Воин", "page:index"})
        QVERIFY2(form.RouteLink(QString::fromUtf8(link), false), link);
    form.ShowSpellSheet();
    QVERIFY(form.SpellSheet() == nullptr);
    QCOMPARE(form.CurrentPage(), int(kBookPage));
    QVERIFY(QApplication::topLevelWidgets().size() >= 1);
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(window == &form || !window->isVisible(), qPrintable(window->windowTitle()));
    QVERIFY(boxes.Boxes.empty());

    QTRY_VERIFY(form.StartupDone());
    QVERIFY(form.RouteLink(QStringLiteral("spell:Искра"), false));
    QCOMPARE(form.CurrentPage(), int(kSpellLevelsPage));
    form.ShowSpellSheet();
    QVERIFY(form.SpellSheet() != nullptr);
    QVERIFY(boxes.Boxes.empty());
}

void StartupWindowTest::aLinkClickedWhenOnlyItsPageHasArrivedDoesNothing() {
    TInstallation installation;
    WriteContent(installation);
    SetAppDir(installation.Path1251());
    TBoxRecorder boxes;
    TovrMainForm form;
    form.SetPage(kBestiaryPage);
    bool clicked = false;
    int pageAfterClick = -1;
    // The bestiary is filled before the spells arrive: its card's spell link is clicked then.
    connect(&form, &TovrMainForm::ContentArrived, &form, [&](int family) {
        if (family != static_cast<int>(TContentFamily::Creatures))
            return;
        THtmlViewer* card = form.BestiaryPage()->CardViewer;
        clicked = ClickLinkText(*card, QStringLiteral("искры"));
        pageAfterClick = form.CurrentPage();
    });
    form.show();
    QTRY_VERIFY(form.StartupDone());
    // The click was taken (ClickLinkText returned true), yet the page stayed on the bestiary and
    // no message box was raised.
    QVERIFY(clicked);
    QCOMPARE(pageAfterClick, int(kBestiaryPage));
    QVERIFY(boxes.Boxes.empty());
    // Once the spells are there, the same click leads to them.
    QVERIFY(ClickLinkText(*form.BestiaryPage()->CardViewer, QStringLiteral("искры")));
    QCOMPARE(form.CurrentPage(), int(kSpellLevelsPage));
}

// 1500 extra creatures keep the readers busy, so closing and destroying the form right after show
// leaves Finalization as the only log line. Events processed afterwards add nothing.
void StartupWindowTest::closingBeforeAnythingArrivedWritesFinalization() {
    TInstallation installation;
    WriteContent(installation);
    for (int i = 0; i < 1500; ++i)
        installation.Write("Creatures/c" + std::to_string(i) + ".creature",
                           Record("Зверь "_cp + std::to_string(i)));
    SetAppDir(installation.Path1251());
    auto form = std::make_unique<TovrMainForm>();
    form->show();
    form->close();
    form.reset(); // the workers stop after the file each reads
    QCOMPARE(installation.LogLines(), std::vector<std::string>{"Finalization"});
    QCoreApplication::processEvents(); // a hand-over posted meanwhile finds no window
    QCOMPARE(installation.LogLines(), std::vector<std::string>{"Finalization"});
}

// 1500 extra spells keep reading going after the creatures arrive. Closing at that point still
// ends the log with Finalization, after a single report of the one creature.
void StartupWindowTest::closingHalfWayStopsAndWritesFinalization() {
    TInstallation installation;
    WriteContent(installation);
    for (int i = 0; i < 1500; ++i)
        installation.Write("Spells/s" + std::to_string(i) + ".spell", Record("Чары "_cp + std::to_string(i)));
    SetAppDir(installation.Path1251());
    auto form = std::make_unique<TovrMainForm>();
    bool creatures = false;
    connect(form.get(), &TovrMainForm::ContentArrived, form.get(), [&](int family) {
        creatures = creatures || family == static_cast<int>(TContentFamily::Creatures);
    });
    form->show();
    QTRY_VERIFY(creatures);
    form->close();
    form.reset();
    const std::vector<std::string> lines = installation.LogLines();
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.front(), std::string("Reading creatures..."));
    QCOMPARE(lines.back(), std::string("Finalization"));
    QVERIFY(std::count(lines.begin(), lines.end(), std::string("Found 1 creature(s)")) == 1);
}

// RunCheck returns 1 and logs two Exception lines before Initialization OK. A window then started
// over the same folder must produce the same lines up to that point.
void StartupWindowTest::theLogReadsAsTheHeadlessCheckWritesIt() {
    TInstallation installation;
    WriteContent(installation);
    SetAppDir(installation.Path1251());
    std::ostringstream out;
    QCOMPARE(RunCheck(out), 1); // the missing table and the pipe
    const std::vector<std::string> checked = UpTo(installation.LogLines(), "Initialization OK");
    QCOMPARE(checked.back(), std::string("Initialization OK"));
    QCOMPARE(std::count_if(checked.begin(), checked.end(),
                           [](const std::string& line) { return line.starts_with("Exception: "); }),
             2);
    TovrMainForm form;
    form.show();
    QTRY_VERIFY(form.StartupDone());
    QCOMPARE(UpTo(installation.LogLines(), "Initialization OK"), checked);
}

QTEST_MAIN(StartupWindowTest)
#include "StartupWindowTest.moc"
