// The main window: start-up and shutdown, page switching by buttons and Alt+digit, the bookmarks
// menu and its button, the mouse wheel over small viewers in scroll boxes, and the application's
// exception handler.
#include "core/app/ContentLibrary.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "gui/pages/SpellSheetForm.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/QtText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace ovr;

namespace {

// A small installation in a temporary folder; the program's log is written there.
class TInstallation {
public:
    // Points the program's folder at the temporary one, so its content reads and ovrLog.txt both
    // land there.
    TInstallation() { SetAppDir(Path1251()); }

    // The folder in cp1251 with a trailing slash. Tests prefix expected log lines with it, as in
    // "Cannot open file" + Path1251() + "RulesBook/RulesBook.info".
    std::string Path1251() const { return Utf8ToCp1251(Dir.path().toStdString()) + "/"; }

    // The relative path comes in cp1251 and is converted for QFile. Parent folders are made first,
    // so nested paths such as "Modules/alpha/hall.room" need no setup. The bytes are written as
    // given. qFatal ends the whole run if a file cannot be opened.
    void Write(const std::string& relative1251, const std::string& bytes) const {
        const QString path = Dir.path() + QLatin1Char('/') + ToQString(relative1251);
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // One book entry and its page, so the book page has content and the no-content label stays
    // hidden.
    void WriteBook() const {
        Write("RulesBook/RulesBook.info", "ITEM index \"Начало\" \"index.htm\"\r\n"_cp);
        Write("RulesBook/index.htm", "<html><body>Начало</body></html>"_cp);
    }

    // Splits the log on '\n' and drops empty pieces. A missing log gives an empty vector instead
    // of an error.
    std::vector<std::string> LogLines() const {
        QFile file(Dir.path() + QStringLiteral("/ovrLog.txt"));
        std::vector<std::string> lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                lines.emplace_back(line.constData(), static_cast<size_t>(line.size()));
        }
        return lines;
    }

    // QTemporaryDir removes the folder and everything in it when the installation is destroyed.
    QTemporaryDir Dir;
};

// While alive, it routes every message box request into Boxes, so tests can count and inspect
// boxes without showing them.
class TBoxRecorder {
public:
    TBoxRecorder() {
        SetMessageBoxInterceptor([this](const TMessageBoxRequest& request) {
            Boxes.push_back(request);
            return false;
        });
    }
    // Installs an empty interceptor again when the recorder goes out of scope.
    ~TBoxRecorder() { SetMessageBoxInterceptor({}); }
    std::vector<TMessageBoxRequest> Boxes;
};

// Waits up to 60 s for start-up. A timeout only warns, so the test's own assertions report what
// went wrong.
std::unique_ptr<TovrMainForm> ShowMainForm() {
    auto form = std::make_unique<TovrMainForm>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the main window was not exposed");
    if (!QTest::qWaitFor([&] { return !form->StartupRunning(); }, 60000))
        qWarning("start-up did not end");
    return form;
}

// The six page buttons in top-panel order. That order matches the data rows' positions and Alt+1
// to Alt+6. The array is static and refilled on each call, so the pointer always reflects the last
// form passed.
QToolButton* const* PageButtonMembers(TovrMainForm& form) {
    static QToolButton* buttons[6];
    buttons[0] = form.TopPanel->BookButton;
    buttons[1] = form.TopPanel->BestiaryButton;
    buttons[2] = form.TopPanel->CharactersButton;
    buttons[3] = form.TopPanel->SpellsButton;
    buttons[4] = form.TopPanel->DiceButton;
    buttons[5] = form.TopPanel->ModulesButton;
    return buttons;
}

// Checks that exactly the page button for `page` is down.
void VerifyOnlyButtonDown(TovrMainForm& form, int page) {
    // Exactly one button may be checked: the one the form returns from PageButton(page).
    QToolButton* const* buttons = PageButtonMembers(form);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(buttons[i]->isChecked(), buttons[i] == form.PageButton(page));
}

// A snapshot of one bookmarks menu action. Command comes from the action's data. The defaulted ==
// lets QCOMPARE compare whole lists of entries.
struct TEntry {
    QString Caption;
    int Command;
    bool Checked;
    bool operator==(const TEntry&) const = default;
};

QList<TEntry> Entries(const TovrMainForm& form) {
    QList<TEntry> entries;
    for (const QAction* action : form.BookmarksMenu()->actions())
        entries.append({action->text(), action->data().toInt(), action->isChecked()});
    return entries;
}

// A plain top-level widget, not shown. The caller owns it, and the menu entry takes its caption
// from it.
std::unique_ptr<QWidget> MakeWindow(const QString& caption) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->setWindowTitle(caption);
    window->resize(200, 100);
    return window;
}

// Sends the event synchronously with a vertical angle delta and no pixel delta. 120 is one
// standard wheel notch.
void SendWheel(QWidget* target, const QPoint& local, int delta) {
    const QPointF global = target->mapToGlobal(QPointF(local));
    QWheelEvent wheel(QPointF(local), global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

// The line shutdown writes last. Tests check it after the form is destroyed.
const char* const kFinalization = "Finalization";

} // namespace

Q_DECLARE_METATYPE(TEntry)

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startupShowsTheBookPage();
    void startupWithoutContentGoesOnPastTheBook();
    void pageButtonsSwitchPages_data();
    void pageButtonsSwitchPages();
    void altDigitSwitchesPages_data();
    void altDigitSwitchesPages();
    void bookmarkEntriesAreRenumbered();
    void bookmarkEntryFollowsItsWindow();
    void bookmarksButtonStaysDownWhileMenuIsOpen();
    void closeBookmarkWindowsDestroysThem();
    void spellSheetEntryOpensOneSheet();
    void exceptionsReachTheHandler();
    void errorsTheBoxCannotShowAreLogged();
    void wheelScrollsTheBoxOfSmallViewers();
    void qtSpeaksRussian();
    void loadingThreadsHandOverToTheEventLoop();
    void moduleReportsReachTheLogBeforeFinalization();
    void firstModuleLoadsAfterStartup();
};

void MainWindowTest::startupShowsTheBookPage() {
    TInstallation installation;
    installation.WriteBook();
    {
        // The form lives in an inner scope so its destruction, and the shutdown log, happen before
        // the final check.
        auto form = ShowMainForm();
        QVERIFY(form->StartupDone());
        QCOMPARE(form->windowTitle(), QStringLiteral("Ольверно - информация"));
        QCOMPARE(form->size(), QSize(870, 636));
        QCOMPARE(form->CurrentPage(), int(kBookPage));
        VerifyOnlyButtonDown(*form, kBookPage);
        QVERIFY(!form->TopPanel->BookmarksButton->isChecked());
        QCOMPARE(form->Pages->count(), 7);
        QVERIFY(!form->findChild<QLabel*>(QStringLiteral("NoContentLabel"))); // the book is content
        // Showing the window again does not run start-up again.
        form->hide();
        form->show();
        const std::vector<std::string> lines = installation.LogLines();
        QCOMPARE(std::count(lines.begin(), lines.end(), std::string("Initialization OK")), 1);
        QCOMPARE(lines.back(), std::string("Initialization OK"));
        QCOMPARE(lines.front(), std::string("Reading creatures..."));
    }
    // With the form gone, shutdown has written its final line.
    QCOMPARE(installation.LogLines().back(), std::string(kFinalization));
}

void MainWindowTest::startupWithoutContentGoesOnPastTheBook() {
    TInstallation installation;
    TBoxRecorder boxes;
    {
        auto form = ShowMainForm();
        QVERIFY(form->StartupDone());
        const std::vector<std::string> expectedStart = {
            "Reading creatures...", "Found 0 creature(s)",       "Reading characters...",
            "Found 0 character(s)", "Reading book structure...",
        };
        const std::vector<std::string> lines = installation.LogLines();
        // At least two lines beyond the five expected, so indexing lines[5] and lines[6] stays in
        // range.
        QVERIFY(lines.size() > expectedStart.size() + 2);
        QCOMPARE(std::vector<std::string>(lines.begin(), lines.begin() + 5), expectedStart);
        const std::string opening =
            "Exception: Cannot open file \"" + installation.Path1251() + "RulesBook/RulesBook.info\"";
        // rfind at position 0 is a starts-with test. The exception text may go on past the quoted
        // path.
        QVERIFY2(lines[5].rfind(opening, 0) == 0, lines[5].c_str());
        // A missing book does not stop start-up: spells are read next, and start-up still ends
        // with "Initialization OK".
        QCOMPARE(lines[6], std::string("Reading spells..."));
        QCOMPARE(lines.back(), std::string("Initialization OK"));
        QVERIFY(boxes.Boxes.empty()); // a file-open error never shows a box
        // Nothing was found: one line in the status bar names the folder.
        const auto* noContent = form->findChild<QLabel*>(QStringLiteral("NoContentLabel"));
        QVERIFY(noContent && noContent->isVisible());
        QCOMPARE(noContent->text(),
                 QStringLiteral("Содержимое не найдено в папке ") + ToQString(installation.Path1251()));
    }
    QCOMPARE(installation.LogLines().back(), std::string(kFinalization));
}

void MainWindowTest::pageButtonsSwitchPages_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Правила") << 0 << int(kBookPage) << "Правила"
                             << "Книга правил Ольверно";
    QTest::newRow("Существа") << 1 << int(kBestiaryPage) << "Существа"
                              << "Существа и обитатели Ольверно";
    QTest::newRow("Персонажи") << 2 << int(kCharactersPage) << "Персонажи"
                               << "Описания персонажей";
    QTest::newRow("Заклинания") << 3 << int(kSpellLevelsPage) << "Заклинания"
                                << "Список заклинаний";
    QTest::newRow("Кубики") << 4 << int(kDicePage) << "Кубики"
                            << "Выбрасывание кубиков";
    QTest::newRow("Модули") << 5 << int(kModulesPage) << "Модули"
                            << "Игровые модули";
}

void MainWindowTest::pageButtonsSwitchPages() {
    QFETCH(int, position);
    QFETCH(int, page);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    QToolButton* button = PageButtonMembers(*form)[position];
    QCOMPARE(button->text(), caption);
    // The hint, then the button's shortcut (Alt+1 ... Alt+6 in button order).
    const QKeySequence keys(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + position));
    QCOMPARE(button->toolTip(), hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + ")");
    QCOMPARE(button->size(), QSize(69, 53));
    QVERIFY(!button->icon().isNull());
    // Start from a page other than the target so the click has something to change.
    form->SetPage(page == kDicePage ? kBookPage : kDicePage);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(form->CurrentPage(), page);
    VerifyOnlyButtonDown(*form, page);
    // A second click keeps the button down: the six buttons are a radio group.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    QCOMPARE(form->CurrentPage(), page);
}

void MainWindowTest::altDigitSwitchesPages_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page");
    QTest::newRow("Alt+1") << int(Qt::Key_1) << int(kBookPage);
    QTest::newRow("Alt+2") << int(Qt::Key_2) << int(kBestiaryPage);
    QTest::newRow("Alt+3") << int(Qt::Key_3) << int(kCharactersPage);
    QTest::newRow("Alt+4") << int(Qt::Key_4) << int(kSpellLevelsPage);
    QTest::newRow("Alt+5") << int(Qt::Key_5) << int(kDicePage);
    QTest::newRow("Alt+6") << int(Qt::Key_6) << int(kModulesPage);
}

void MainWindowTest::altDigitSwitchesPages() {
    QFETCH(int, key);
    QFETCH(int, page);
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    // The Alt+digit shortcut only reaches an active window.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->SetPage(page == kDicePage ? kBookPage : kDicePage);
    QTest::keyClick(form.get(), static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(form->CurrentPage(), page);
    VerifyOnlyButtonDown(*form, page);
    QVERIFY(!form->TopPanel->BookmarksButton->isChecked());
}

void MainWindowTest::bookmarkEntriesAreRenumbered() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    // The two fixed entries always come first, with commands 1000 and 1001 and no tick.
    const QList<TEntry> fixed = {{QStringLiteral("Заметки ведущего"), 1000, false},
                                 {QStringLiteral("Подбор заклинаний"), 1001, false}};
    QCOMPARE(Entries(*form), fixed);
    auto first = MakeWindow(QStringLiteral("Существо: Гоблин"));
    auto second = MakeWindow(QStringLiteral("Существо: Упырь"));
    auto third = MakeWindow(QStringLiteral("Существо: Грифон"));
    for (QWidget* window : {first.get(), second.get(), third.get()})
        form->AddBookmarkWindow(window);
    // Added windows get commands from 2000 in order of addition and start ticked.
    const TEntry goblin{QStringLiteral("Существо: Гоблин"), 2000, true};
    QCOMPARE(Entries(*form), fixed + QList<TEntry>({goblin,
                                                    {QStringLiteral("Существо: Упырь"), 2001, true},
                                                    {QStringLiteral("Существо: Грифон"), 2002, true}}));
    // Destroying Гоблин renumbers the rest. Упырь moves from 2001 to 2000, and Грифон from 2002 to
    // 2001.
    first.reset(); // a destroyed window takes its entry along
    QCOMPARE(Entries(*form), fixed + QList<TEntry>({{QStringLiteral("Существо: Упырь"), 2000, true},
                                                    {QStringLiteral("Существо: Грифон"), 2001, true}}));
    form->RemoveBookmarkWindow(second.get());
    QCOMPARE(Entries(*form), fixed + QList<TEntry>({{QStringLiteral("Существо: Грифон"), 2000, true}}));
    // Removing or unticking a window that was never added changes nothing: three entries remain.
    auto stranger = MakeWindow(QStringLiteral("Чужое окно"));
    form->RemoveBookmarkWindow(stranger.get());
    form->SetBookmarkChecked(stranger.get(), false);
    QCOMPARE(Entries(*form).size(), 3);
}

void MainWindowTest::bookmarkEntryFollowsItsWindow() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    auto window = MakeWindow(QStringLiteral("Существо: Гоблин"));
    form->AddBookmarkWindow(window.get());
    window->show();
    // Index 2 is the first window entry, after the two fixed ones. Its tick follows the window's
    // visibility.
    QVERIFY(Entries(*form).at(2).Checked);
    window->hide();
    QVERIFY(!Entries(*form).at(2).Checked);
    // Choosing the entry shows the window again and checks the entry.
    form->BookmarksMenu()->actions().at(2)->trigger();
    QVERIFY(window->isVisible());
    QVERIFY(Entries(*form).at(2).Checked);
    // A position that no longer exists shows nothing.
    window->hide();
    // ShowBookmarkWindow counts among window entries only. With one window, 1 and -1 are out of
    // range and show nothing, while 0 shows it.
    form->ShowBookmarkWindow(1);
    form->ShowBookmarkWindow(-1);
    QVERIFY(!window->isVisible());
    form->ShowBookmarkWindow(0);
    QVERIFY(window->isVisible());
    // Choosing the entry of a window that is open already brings it forward and keeps the tick,
    // chosen with the mouse in the open menu as well.
    form->BookmarksMenu()->actions().at(2)->trigger();
    QVERIFY(Entries(*form).at(2).Checked);
    QMenu* menu = form->BookmarksMenu();
    // The same choice made with the mouse in the open menu also leaves the window shown and the
    // entry ticked.
    QTest::mouseClick(form->TopPanel->BookmarksButton, Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(2)).center());
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(window->isVisible());
    QVERIFY(Entries(*form).at(2).Checked);
}

void MainWindowTest::bookmarksButtonStaysDownWhileMenuIsOpen() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    auto window = MakeWindow(QStringLiteral("Существо: Гоблин"));
    form->AddBookmarkWindow(window.get());
    QMenu* menu = form->BookmarksMenu();
    // The first round closes the menu without choosing. The second chooses the window entry, so
    // the window is visible only in that round.
    for (const bool choose : {false, true}) {
        QTest::mouseClick(form->TopPanel->BookmarksButton, Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(form->TopPanel->BookmarksButton->isChecked());
        // The menu opens under the button without covering it.
        const QRect button(form->TopPanel->BookmarksButton->mapToGlobal(QPoint(0, 0)),
                           form->TopPanel->BookmarksButton->size());
        QVERIFY(!menu->geometry().intersects(button));
        QCOMPARE(menu->geometry().left(), button.left());
        if (choose)
            menu->actions().at(2)->trigger();
        menu->hide();
        QVERIFY(!form->TopPanel->BookmarksButton->isChecked());
        QVERIFY(!form->TopPanel->BookmarksButton->isDown());
        QCOMPARE(window->isVisible(), choose);
        QTest::qWait(10);
    }
    // A click on the button while its menu is open closes the menu and does not open it again.
    QTest::mouseClick(form->TopPanel->BookmarksButton, Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(form->TopPanel->BookmarksButton, Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(!menu->isVisible());
    QVERIFY(!form->TopPanel->BookmarksButton->isChecked());
    // A click elsewhere in the window closes the menu and the button comes up.
    for (QWidget* elsewhere : {static_cast<QWidget*>(form->Pages), static_cast<QWidget*>(form->TopPanel)}) {
        QTest::qWait(10);
        // The menu opens while the button is held; the release then goes to the menu.
        const QPoint onButton = form->TopPanel->BookmarksButton->rect().center();
        QTest::mousePress(form->TopPanel->BookmarksButton, Qt::LeftButton, {}, onButton);
        QTRY_VERIFY(menu->isVisible());
        // The release happens at the same screen point as the press. Since the menu is open by
        // then, the release goes to the menu, and the menu must stay open.
        QTest::mouseRelease(menu, Qt::LeftButton, {},
                            menu->mapFromGlobal(form->TopPanel->BookmarksButton->mapToGlobal(onButton)));
        QVERIFY(menu->isVisible());
        // The open menu holds the mouse: the press elsewhere reaches it, outside its area.
        const QPoint global = elsewhere->mapToGlobal(QPoint(elsewhere->width() - 5, elsewhere->height() / 2));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->mapFromGlobal(global));
        QTRY_VERIFY(!menu->isVisible());
        QTRY_VERIFY(!form->TopPanel->BookmarksButton->isChecked());
        QTRY_VERIFY(!form->TopPanel->BookmarksButton->isDown());
    }
    // The page buttons are not touched by the bookmarks button.
    VerifyOnlyButtonDown(*form, kBookPage);
}

// The windows are released from their unique_ptrs, so only CloseBookmarkWindows deletes them.
// QPointer turns null on deletion, and this proves that both the hidden window and the shown one
// were destroyed.
void MainWindowTest::closeBookmarkWindowsDestroysThem() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    QPointer<QWidget> first = MakeWindow(QStringLiteral("A")).release();
    QPointer<QWidget> second = MakeWindow(QStringLiteral("B")).release();
    form->AddBookmarkWindow(first);
    form->AddBookmarkWindow(second);
    second->show();
    form->CloseBookmarkWindows();
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
    // The two fixed entries outlive the windows.
    QCOMPARE(Entries(*form).size(), 2);
}

void MainWindowTest::spellSheetEntryOpensOneSheet() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    // The sheet does not exist until its menu entry is first used.
    QVERIFY(form->SpellSheet() == nullptr); // made on first use
    // Index 1 is the fixed "Подбор заклинаний" entry.
    form->BookmarksMenu()->actions().at(1)->trigger();
    QPointer<TSpellSheetForm> sheet = form->SpellSheet();
    QVERIFY(sheet != nullptr);
    QVERIFY(sheet->isVisible());
    QVERIFY(sheet->isWindow());
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Подбор заклинаний"));
    sheet->hide();
    form->ShowSpellSheet();
    // Showing the sheet again reuses the same object instead of making a second one.
    QCOMPARE(form->SpellSheet(), sheet.data());
    QVERIFY(sheet->isVisible());
}

void MainWindowTest::exceptionsReachTheHandler() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    TBoxRecorder boxes;
    const std::string missing = installation.Path1251() + "Creatures/нет.creature"_cp;
    // Thrown inside an event handler, as page code would: the application object catches it.
    QTimer::singleShot(0, form.get(), [missing] { throw EFileOpenError(missing); });
    QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("Сбой при показе страницы"_cp); });
    // The test expects only one box, the one for the runtime error. The log's last line must be
    // the file-open error, which produces no box.
    QTRY_COMPARE(boxes.Boxes.size(), size_t{1});
    const std::vector<std::string> lines = installation.LogLines();
    QCOMPARE(lines.back(), "Exception: " + std::string(EFileOpenError(missing).what()));
    QCOMPARE(boxes.Boxes[0].Caption, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("Сбой при показе страницы"));
    QCOMPARE(int(boxes.Boxes[0].Icon), int(TMessageIcon::Error));
    QVERIFY(form->isVisible()); // the program goes on
}

void MainWindowTest::errorsTheBoxCannotShowAreLogged() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    // Declared before the test's own interceptor, so its destructor clears that interceptor when
    // the test ends.
    TBoxRecorder boxes; // puts the real boxes back at the end
    int shown = 0;
    // The first box stays open while an event fails again; the second cannot be shown at all.
    SetMessageBoxInterceptor([&](const TMessageBoxRequest&) -> bool {
        if (++shown == 1) {
            QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("again"); });
            QTest::qWait(20); // the box's own event loop
            return false;
        }
        throw std::bad_alloc();
    });
    QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("first"); });
    QTRY_COMPARE(installation.LogLines().back(), std::string("Exception: again"));
    QCOMPARE(shown, 1);
    QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("second"); });
    QTRY_COMPARE(shown, 2);
    QTRY_COMPARE(installation.LogLines().back(), std::string("Exception: std::bad_alloc"));
    // The window goes on, and so does the handler.
    QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("third"); });
    QTRY_COMPARE(shown, 3);
    QVERIFY(form->isVisible());
}

void MainWindowTest::wheelScrollsTheBoxOfSmallViewers() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    // Test widgets are added to the modules page's own layout, so they are laid out like page
    // content.
    QWidget* page = form->Pages->widget(kModulesPage);
    auto* box = new QScrollArea(page);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    std::vector<THtmlViewer*> choices;
    // Twelve 60 px viewers with no scroll bars of their own, stacked in a scroll box, give the box
    // at least 400 px of range.
    for (int i = 0; i < 12; ++i) {
        auto* viewer = new THtmlViewer(content);
        viewer->setFixedHeight(60);
        viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewer->LoadFromString("<html><body>choice</body></html>");
        column->addWidget(viewer);
        choices.push_back(viewer);
    }
    box->setWidget(content);
    box->setWidgetResizable(true);
    // A long viewer outside any scroll box, used to check that the wheel scrolls the viewer itself
    // there.
    auto* text = new THtmlViewer(page); // a viewer of its own, not in a scroll box
    std::string lines;
    for (int i = 0; i < 100; ++i)
        lines += "<p>line</p>";
    text->LoadFromString("<html><body>" + lines + "</body></html>");
    page->layout()->addWidget(text);
    page->layout()->addWidget(box);
    form->SetPage(kModulesPage);
    QScrollBar* bar = box->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() >= 400);
    bar->setValue(300);
    THtmlViewer* visible = nullptr;
    // Picks the first choice viewer that lies wholly inside the box's viewport at scroll position
    // 300.
    for (THtmlViewer* viewer : choices) {
        const int top = viewer->mapTo(box->viewport(), QPoint(0, 0)).y();
        if (visible == nullptr && top >= 0 && top + viewer->height() <= box->viewport()->height())
            visible = viewer;
    }
    QVERIFY(visible != nullptr);
    SendWheel(visible->viewport(), QPoint(5, 5), 120);
    // One notch up moves the box, not the viewer, by 120 px: from 300 to 180. Two notches down
    // then move it 240 px, to 420.
    QCOMPARE(bar->value(), 180);
    SendWheel(visible->viewport(), QPoint(5, 5), -240);
    QCOMPARE(bar->value(), 420);
    // Over a viewer that is not in a scroll box the wheel scrolls the viewer itself.
    SendWheel(text->viewport(), QPoint(5, 5), -120);
    QVERIFY(text->Position() > 0);
    // The standalone viewer scrolled, and the box stayed at 420.
    QCOMPARE(bar->value(), 420);
}

void MainWindowTest::qtSpeaksRussian() {
    // Loading must succeed before Qt's own strings can be checked.
    QVERIFY(LoadRussianTranslations(*QCoreApplication::instance()));
    // The texts of Qt's own dialogs and buttons.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Открыть"));
}

void MainWindowTest::loadingThreadsHandOverToTheEventLoop() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    std::shared_ptr<TMainThreadQueue> queue = MainThreadQueue();
    QVERIFY(queue != nullptr);
    std::vector<int> order;
    std::vector<bool> onMainThread;
    // Posts three tasks from another thread. After join, the tasks must not have run yet. They run
    // later, on the main thread, in the order they were posted.
    std::thread loader([&] {
        for (int i = 0; i < 3; ++i) {
            queue->Post([&, i] {
                order.push_back(i);
                onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            });
        }
    });
    loader.join();
    QVERIFY(order.empty()); // nothing runs before the event loop does
    QTRY_COMPARE(order, std::vector<int>({0, 1, 2}));
    QCOMPARE(onMainThread, std::vector<bool>(3, true));
    form.reset();
    // The queue exists only while the main form does.
    QVERIFY(MainThreadQueue() == nullptr);
}

void MainWindowTest::moduleReportsReachTheLogBeforeFinalization() {
    TInstallation installation;
    installation.WriteBook();
    auto form = ShowMainForm();
    auto module = std::make_unique<TModuleInfo>();
    module->Messages = {"Room file not found: hall.room", "Unknown tag <zz> in cellar"};
    // A module whose rooms have loaded: its reports wait for the timer.
    form->Library().PendingLogModules.Queue(module.get());
    form->Library().Modules.push_back(std::move(module));
    QCOMPARE(installation.LogLines().back(), std::string("Initialization OK"));
    QTRY_COMPARE_WITH_TIMEOUT(installation.LogLines().back(), std::string("Unknown tag <zz> in cellar"),
                              3000);
    auto second = std::make_unique<TModuleInfo>();
    second->Messages = {"Map file not found: tower.map"};
    form->Library().PendingLogModules.Queue(second.get());
    form->Library().Modules.push_back(std::move(second));
    // The second module is still queued here. Shutdown writes its report, then kFinalization. The
    // first module's report appears only once, so it is not written a second time.
    form.reset(); // shutdown writes what is still queued, then "Finalization"
    const std::vector<std::string> lines = installation.LogLines();
    QCOMPARE(std::vector<std::string>(lines.end() - 2, lines.end()),
             std::vector<std::string>({"Map file not found: tower.map", kFinalization}));
    QCOMPARE(std::count(lines.begin(), lines.end(), std::string("Unknown tag <zz> in cellar")), 1);
}

void MainWindowTest::firstModuleLoadsAfterStartup() {
    TInstallation installation;
    installation.WriteBook();
    installation.Write("Modules/alpha/alpha.module", "[НАЗВАНИЕ]\r\nАльфа\r\n"_cp);
    installation.Write("Modules/alpha/hall.room", "[НАЗВАНИЕ]\r\nЗал\r\n"_cp);
    installation.Write("Modules/beta/beta.module", "[НАЗВАНИЕ]\r\nБета\r\n"_cp);
    // Two modules are present. Only the first in the library's order is loaded after start-up.
    auto form = ShowMainForm();
    QCOMPARE(form->Library().Modules.size(), size_t(2));
    TModuleInfo* first = form->Library().Modules.front().get();
    TModuleInfo* second = form->Library().Modules.back().get();
    // Only the module standing first is loaded; its reports reach the log in one batch.
    QTRY_VERIFY_WITH_TIMEOUT(first->Loaded, 5000);
    const std::string firstName = first->Name;
    QTRY_COMPARE_WITH_TIMEOUT(installation.LogLines().back(), "Module '" + firstName + "' files loaded",
                              3000);
    QVERIFY(!second->Loaded);
    const std::vector<std::string> lines = installation.LogLines();
    const auto initialized = std::find(lines.begin(), lines.end(), "Module '" + firstName + "' initialized");
    QVERIFY(initialized != lines.end());
    // The first module's "initialized" line must come after "Initialization OK", so its loading
    // starts only once start-up has ended.
    QVERIFY(std::find(lines.begin(), initialized, std::string("Initialization OK")) != initialized);
    QVERIFY(std::find(lines.begin(), lines.end(), "Module '" + second->Name + "' initialized") ==
            lines.end());
}

// Runs the tests under the program's own application class. Its exception handler and translations
// are what exceptionsReachTheHandler and qtSpeaksRussian exercise.
int main(int argc, char** argv) {
    TovrApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
