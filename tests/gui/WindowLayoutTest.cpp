// The layout kept between runs: the main window's size, position, page and splitters and the
// creature windows' size come back in the next window; a position off every screen, and saved
// values that make no sense, are not taken. Settings live in the test's temporary folder.
#include "gui/app/WindowLayout.h"
#include "PagesTestSupport.h"
#include "core/text/Cp1251.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CreatureForm.h"
#include "gui/ui/QtText.h"
#include "gui/ui/UserSettings.h"

#include <QDir>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace ovr {

using test::TInstallation;

// Each test starts from cleared settings and a freshly written installation (init) and ends with
// every window closed and deleted before that installation is removed (cleanup), so one test's
// saved layout never reaches the next.
class TWindowLayoutTest : public QObject {
    Q_OBJECT

private:
    // Holds the book and one creature file; init builds a new one for each test, and cleanup frees
    // it only after every window has been deleted.
    std::unique_ptr<TInstallation> Installation;

    // The window of the next run: the saved layout restored before it is shown.
    std::unique_ptr<TovrMainForm> NextRun() {
        // The application folder is pointed at this test's installation before the form is built.
        SetAppDir(Installation->Path1251());
        auto form = std::make_unique<TovrMainForm>();
        // The layout is restored before show, so the window appears already at its saved geometry;
        // callers compare geometry as soon as this returns.
        form->RestoreLayout();
        form->show();
        // Failures here only warn, so the calling test then fails on its own comparison instead.
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the main window was not exposed");
        if (!test::WaitForStartup(*form))
            qWarning("start-up did not end");
        return form;
    }

    // The book's splitter as a window without a saved layout has it.
    QList<int> DefaultBookSplit() {
        SetAppDir(Installation->Path1251());
        // No RestoreLayout call, so the splitter keeps the sizes that construction and start-up
        // give it; only the size list outlives this form.
        TovrMainForm form;
        form.show();
        if (!test::WaitForStartup(form))
            qWarning("start-up did not end");
        return form.BookPage()->ContentsSplitter->sizes();
    }

    // Only the primary screen's available area is used as the reachable region in these checks.
    static QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    static void OpenCreatureWindow(TovrMainForm& form) {
        // The creature name goes hex-encoded after the "creature:" prefix; QVERIFY on failure
        // returns only from this helper, so the calling test goes on.
        QVERIFY(
            form.RouteLink(QStringLiteral("creature:") + QString::fromLatin1(HexEncode("Гоблин"_cp)), true));
    }

    static TovrViewCreatureForm* CreatureWindow() {
        // A window that is already closing is skipped, so after one creature window is closed the
        // search finds the newly opened one rather than the one awaiting deletion.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TovrViewCreatureForm*>(window); form && !form->IsClosing())
                return form;
        return nullptr;
    }

private slots:
    void init() {
        // Cleared first, so every test begins as a first run with no saved layout.
        TUserSettings().clear();
        Installation = std::make_unique<TInstallation>();
        Installation->WriteBook();
        Installation->Write("Creatures/Гоблин.creature"_cp, "[ОПИСАНИЕ]\nМелкий пакостник.\n"_cp);
    }

    void cleanup() {
        // Windows are closed and their deferred deletions run before the installation is freed, so
        // no form outlives the folder it was started on.
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Installation.reset();
    }

    void settingsStayOutOfTheHomeAndTheInstallation() {
        const QString file = TUserSettings().fileName();
        // The trailing slash keeps a folder whose name merely begins with the home path from
        // counting as inside home.
        QVERIFY2(!file.startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(file));
        QVERIFY2(!file.startsWith(Installation->Dir.path()), qPrintable(file));
        auto form = NextRun();
        form->close();
        // Closing the window must have written the settings file.
        QVERIFY(QFileInfo::exists(file));
        // Neither a native nor an INI settings file may appear in the installation folder.
        QCOMPARE(
            QDir(Installation->Dir.path()).entryList({QStringLiteral("*.conf"), QStringLiteral("*.ini")}),
            QStringList());
    }

    void firstRunHasTheDefaultLayout() {
        const QList<int> defaultSplit = DefaultBookSplit();
        auto form = NextRun();
        QCOMPARE(form->CurrentPage(), static_cast<int>(kBookPage));
        // The window only has to be reachable on the primary screen, not at any particular place.
        QVERIFY(IsReachable(form->geometry(), {ScreenArea()}));
        QCOMPARE(form->BookPage()->ContentsSplitter->sizes(), defaultSplit);
    }

    void closedLayoutComesBack() {
        // A geometry unlike the default, compared exactly after the next run.
        const QRect placed(QPoint(10, 20), QSize(770, 560));
        QList<int> book, modules, rooms;
        {
            auto form = NextRun();
            form->setGeometry(placed);
            form->SetPage(kDicePage);
            QSplitter* splitters[] = {form->BookPage()->ContentsSplitter,
                                      form->ModulesPage()->ModuleViewSplitter,
                                      form->ModulesPage()->ListsSplitter};
            for (QSplitter* splitter : splitters) {
                // The first two panes are reset to one third and the rest of their combined size,
                // e.g. a total of 901 gives 300 and 601, so the saved sizes differ from the
                // defaults.
                const int total = splitter->sizes()[0] + splitter->sizes()[1];
                splitter->setSizes({total / 3, total - total / 3});
            }
            // Sizes are read back after setSizes rather than taken from the request, because the
            // splitter may adjust them.
            book = splitters[0]->sizes();
            modules = splitters[1]->sizes();
            rooms = splitters[2]->sizes();
            // Closing inside this block also destroys the first form before the second run builds
            // a new one.
            QVERIFY(form->close());
        }
        auto form = NextRun();
        QCOMPARE(form->geometry(), placed);
        QCOMPARE(form->CurrentPage(), static_cast<int>(kDicePage));
        // The page button's checked state must follow the restored page as well.
        QVERIFY(form->PageButton(kDicePage)->isChecked());
        QCOMPARE(form->BookPage()->ContentsSplitter->sizes(), book);
        QCOMPARE(form->ModulesPage()->ModuleViewSplitter->sizes(), modules);
        QCOMPARE(form->ModulesPage()->ListsSplitter->sizes(), rooms);
        // Under the keys earlier versions stored, so that their settings still load.
        const TUserSettings settings;
        for (const char* key :
             {"Splitters/Book/Splitter2", "Splitters/Modules/Splitter5", "Splitters/Modules/Splitter6"})
            QVERIFY2(settings.contains(QLatin1String(key)), key);
    }

    void savedPlaceOffEveryScreenIsIgnored() {
        // Every case must keep the saved size and end reachable on the primary screen, but only
        // the first keeps its top-left; e.g. at x = right - 20 just 20 of 760 pixels stay on
        // screen, which does not count.
        const QRect area = ScreenArea();
        const struct {
            const char* what;
            QRect saved;
            bool keepsPlace;
        } cases[] = {
            {"on the screen", QRect(area.topLeft() + QPoint(10, 20), QSize(760, 520)), true},
            {"far to the right", QRect(area.right() + 500, 100, 760, 520), false},
            {"above the screen, its bottom still showing", QRect(40, area.top() - 300, 760, 520), false},
            {"only its left edge on the screen", QRect(area.right() - 20, 100, 760, 520), false},
            {"far to the left", QRect(-5000, 100, 760, 520), false},
        };
        for (const auto& c : cases) {
            TUserSettings().setValue(QStringLiteral("MainWindow/Geometry"), c.saved);
            auto form = NextRun();
            QCOMPARE(form->size(), c.saved.size());
            QVERIFY2(IsReachable(form->geometry(), {area}), c.what);
            QVERIFY2((form->geometry().topLeft() == c.saved.topLeft()) == c.keepsPlace, c.what);
            // The form is destroyed before the next case writes its geometry and builds a new
            // window.
            form.reset();
        }
    }

    void senselessSavedValuesLeaveTheDefaults() {
        // Each value is senseless: text where a rectangle belongs, page 99, bytes that are no
        // splitter state, and a negative width; sync writes them before the form reads them.
        TUserSettings settings;
        settings.setValue(QStringLiteral("MainWindow/Geometry"), QStringLiteral("окно"));
        settings.setValue(QStringLiteral("MainWindow/Page"), 99);
        settings.setValue(QStringLiteral("Splitters/Book/Splitter2"), QByteArray("\x01\x02junk", 6));
        settings.setValue(QStringLiteral("CreatureWindow/Size"), QSize(-5, 3));
        settings.sync();
        const QList<int> defaultSplit = DefaultBookSplit();
        auto form = NextRun();
        QCOMPARE(form->CurrentPage(), static_cast<int>(kBookPage));
        QVERIFY(IsReachable(form->geometry(), {ScreenArea()}));
        QCOMPARE(form->BookPage()->ContentsSplitter->sizes(), defaultSplit);
        OpenCreatureWindow(*form);
        QVERIFY(CreatureWindow() != nullptr);
        // The rejected size leaves the creature window at the default size this test expects.
        QCOMPARE(CreatureWindow()->size(), QSize(395, 294));
    }

    void hugeSavedSizesAreHeldToTheScreen() {
        TUserSettings().setValue(QStringLiteral("MainWindow/Geometry"), QRect(0, 0, 30000, 20000));
        TUserSettings().setValue(QStringLiteral("CreatureWindow/Size"), QSize(30000, 20000));
        auto form = NextRun();
        const QSize screen = ScreenArea().size();
        // The main window is held to the screen area but not below its minimum size hint;
        // expandedTo takes the larger of each side, e.g. a 1280×984 area with a 1300×600 hint
        // gives 1300×984.
        QCOMPARE(form->size(), screen.expandedTo(form->minimumSizeHint()));
        OpenCreatureWindow(*form);
        QVERIFY(CreatureWindow() != nullptr);
        // The creature window must match the screen area exactly, with no allowance for a minimum
        // size.
        QCOMPARE(CreatureWindow()->size(), screen);
    }

    void creatureWindowsOpenWithTheLastClosedSize() {
        auto form = NextRun();
        OpenCreatureWindow(*form);
        TovrViewCreatureForm* first = CreatureWindow();
        QVERIFY(first != nullptr);
        first->resize(520, 410);
        QVERIFY(first->close());
        // Runs the deferred deletion, so the closed first window is gone before the second one
        // opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OpenCreatureWindow(*form);
        QVERIFY(CreatureWindow() != nullptr);
        QCOMPARE(CreatureWindow()->size(), QSize(520, 410));
        // The next run too.
        form->close();
        // NextRun builds the new form before the assignment destroys the old one, so for a moment
        // two main forms exist.
        form = NextRun();
        OpenCreatureWindow(*form);
        QCOMPARE(CreatureWindow()->size(), QSize(520, 410));
    }

    // It keeps the size and place it had before it was maximized, for when it is restored.
    void maximizedWindowComesBackMaximized() {
        const QRect normal(20, 30, 760, 520);
        for (int run = 0; run < 2; ++run) {
            auto form = NextRun();
            if (run == 0) {
                // The geometry set before maximizing becomes the normal geometry Qt keeps for the
                // window.
                form->setGeometry(normal);
                form->showMaximized();
            }
            // In the second run nothing is set, so its maximized state and normal geometry can
            // come only from what the first run saved.
            QVERIFY(form->isMaximized());
            QCOMPARE(form->normalGeometry(), normal);
            QVERIFY(form->close());
        }
        // The stored geometry is the normal rectangle, not the maximized one.
        QCOMPARE(TUserSettings().value(QStringLiteral("MainWindow/Geometry")).toRect(), normal);
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TWindowLayoutTest)
#include "WindowLayoutTest.moc"
