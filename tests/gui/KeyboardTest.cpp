// The program without the mouse: Alt+Left and Alt+Right in the rules book and in play, Escape
// closing the secondary windows, Enter in the creature list, F1 for the pages' help, typed
// numbers in the spell selection sheet, the tool bars' shortcuts named in their tooltips, and
// the page keys (print, zoom) of the main window while the keyboard is in a list.
#include "PagesTestSupport.h"
#include "core/book/RuleBook.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/PlayEngine.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/CreatureForm.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/pages/SpellSheetForm.h"
#include "gui/play/GameTextPage.h"
#include "gui/play/NotesViewForm.h"
#include "gui/search/SearchBox.h"
#include "gui/ui/FindBar.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/PagePrinter.h"
#include "gui/ui/QtText.h"
#include "gui/ui/ViewerZoom.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace ovr {

using test::TInstallation;

namespace {

// NativeText is the form the tooltips are expected to end with, so the checks hold whatever the
// platform writes for Alt or Ctrl.
QString Keys(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
}

// The entry the book's tree has selected, by id ("" for none).
std::string SelectedBookId(const TBookPage& book) {
    // NodeEntry gives null when there is no current item or the item has no entry, and that case
    // is returned as "".
    const TRuleBookItem* entry = TBookPage::NodeEntry(book.ContentsTree->currentItem());
    return entry != nullptr ? entry->Id : std::string();
}

} // namespace

// init builds a new installation and main window before every test, and cleanup destroys them
// afterwards, so no test sees another's windows or history. The installation holds a rules book of
// three entries (index, params, magic), two creatures, four spells, and a module "tower" with the
// rooms gate and hall.
class TKeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TInstallation> Installation;
    // Created before the main window and destroyed after it, by init and cleanup.
    std::unique_ptr<test::TBoxRecorder> Boxes;
    std::unique_ptr<TovrMainForm> Form;

    // keyClick sends the key to the given widget directly, whether or not it has focus.
    void Press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(where, key, modifiers);
    }
    // Falls back to the main form when no widget has focus, so a key always has somewhere to go.
    QWidget* Focused() {
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Form.get();
    }
    // Asks the window system to activate the window, sets Qt's active window, then waits until it
    // is active. Window-wide shortcuts respond only in the active window.
    void Activate(QWidget* window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    void init() {
        // The zoom is one shared instance that pageKeysReachTheShownPageFromAList changes, so it
        // is set back before each test.
        TViewerZoom::Instance().Reset();
        Installation = std::make_unique<TInstallation>();
        TInstallation& in = *Installation;
        in.Write("RulesBook/RulesBook.info", "ITEM index \"Начало\" \"index.htm\"\r\n"
                                             "ITEM params \"Параметры\" \"params.htm\"\r\n"
                                             "ITEM magic \"Магия\" \"magic.htm\"\r\n"_cp);
        in.Write("RulesBook/index.htm", "<html><body>Начало</body></html>"_cp);
        in.Write("RulesBook/params.htm", "<html><body>Параметры персонажа</body></html>"_cp);
        in.Write("RulesBook/magic.htm", "<html><body>Магия и заклинания</body></html>"_cp);
        in.Write("Creatures/Дракон.creature"_cp, "[ОПИСАНИЕ]\nОгромный ящер.\n"_cp);
        in.Write("Creatures/Гоблин.creature"_cp, "[ОПИСАНИЕ]\nМелкий пакостник.\n"_cp);
        // Each spell gives a name, the value under [УЗ] and the value under [СЛОЖНОСТЬ], and every
        // spell is written as fire. theSpellSheetTakesTypedNumbers relies on these numbers.
        const char* spells[][3] = {
            {"Искра", "1", "3"}, {"Капля", "1", "1"}, {"Ветер", "2", "1"}, {"Буря", "3", "2"}};
        for (const auto& spell : spells)
            in.Write("Spells/"_cp + Utf8ToCp1251(spell[0]) + ".spell",
                     "[НАЗВАНИЕ]\n"_cp + Utf8ToCp1251(spell[0]) + "\n[УЗ]\n"_cp + spell[1] +
                         "\n[СТИХИЯ]\nогонь\n[СЛОЖНОСТЬ]\n"_cp + spell[2] + "\n");
        in.Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n[ВХОД]\ngate = У ворот\n"_cp);
        in.Write("Modules/tower/gate.room", "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтарые ворота.\n"_cp);
        in.Write("Modules/tower/hall.room", "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\nПыльный зал.\n"_cp);
        Boxes = std::make_unique<test::TBoxRecorder>();
        Form = test::StartMainWindow(in);
    }

    void cleanup() {
        Form.reset();
        Boxes.reset();
        Installation.reset();
        // The interceptor set in pageKeysReachTheShownPageFromAList captures that test's locals by
        // reference, so it is cleared once the test ends.
        SetPrintDialogInterceptor({});
    }

    // The two ShowBookEntry calls leave params and then magic in the book's history. Alt+Left from
    // the contents tree steps back to params, and a second Alt+Left followed by Alt+Right lands on
    // params again. The keys act the same from the page viewer, Alt+Home selects the index entry,
    // and each button's tooltip ends with its keys in brackets.
    void altLeftAndAltRightWalkTheRulesBook() {
        TBookPage* book = Form->BookPage();
        book->ShowBookEntry("params", true);
        book->ShowBookEntry("magic", true);
        QVERIFY(book->PageViewer->toPlainText().contains(QStringLiteral("Магия")));
        book->ContentsTree->setFocus();
        Press(book->ContentsTree, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(book->PageViewer->toPlainText().contains(QStringLiteral("Параметры")));
        Press(book->ContentsTree, Qt::Key_Left, Qt::AltModifier);
        Press(book->ContentsTree, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(book->PageViewer->toPlainText().contains(QStringLiteral("Параметры")));
        // The same keys with the keyboard in the page itself.
        book->PageViewer->setFocus();
        Press(book->PageViewer, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(book->PageViewer->toPlainText().contains(QStringLiteral("Магия")));
        Press(book->PageViewer, Qt::Key_Home, Qt::AltModifier); // the contents
        QCOMPARE(SelectedBookId(*book), std::string("index"));
        QVERIFY(book->BackButton->toolTip().endsWith(Keys(QKeySequence(Qt::ALT | Qt::Key_Left)) + ")"));
        QVERIFY(book->ForwardButton->toolTip().endsWith(Keys(QKeySequence(Qt::ALT | Qt::Key_Right)) + ")"));
        QVERIFY(book->ContentsButton->toolTip().endsWith(Keys(QKeySequence(Qt::ALT | Qt::Key_Home)) + ")"));
    }

    // Entering gate and then hall makes two steps of play. With the module's card shown instead of
    // the game text, and the keyboard in the room list, Alt+Left and Alt+Right still walk the
    // play. On the rules book page the same key belongs to the book, and the game text stays on
    // the hall.
    void altLeftAndAltRightWalkThePlayWhicheverModulePageIsShown() {
        Form->SetPage(kModulesPage);
        TModuleInfo* tower = Form->ModulesPage()->SelectedModule();
        QVERIFY(tower);
        // Loaded may not be set yet, so the test polls it for up to ten seconds.
        QVERIFY(QTest::qWaitFor([tower] { return tower->Loaded; }, 10000));
        Form->Engine().EnterRoom("tower", "gate");
        Form->Engine().EnterRoom("tower", "hall");
        THtmlViewer* text = Form->ModulesPage()->TextPage->GameTextViewer;
        QVERIFY(text->toPlainText().contains(QStringLiteral("Пыльный зал")));
        Form->ModulesPage()->SelectPage(0); // the module's card is shown, not the game text
        Form->ModulesPage()->RoomList->setFocus();
        Press(Form->ModulesPage()->RoomList, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(text->toPlainText().contains(QStringLiteral("Старые ворота")));
        Press(Form->ModulesPage()->RoomList, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(text->toPlainText().contains(QStringLiteral("Пыльный зал")));
        // On the rules book page the same keys are the book's.
        Form->SetPage(kBookPage);
        Press(Focused(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(text->toPlainText().contains(QStringLiteral("Пыльный зал")));
    }

    // Every listed button's tooltip must end with its keys as " (keys)". Some keys are then
    // pressed from the module list, which owns none of them. Ctrl+M opens the master notes window.
    // Ctrl+PageDown and Ctrl+PageUp move between the module's pages and stop at the first. Alt+7
    // drops the bookmarks menu, with its button checked while the menu is open.
    void everyToolBarButtonHasItsKeysInItsTooltip() {
        TGameTextPage* text = Form->ModulesPage()->TextPage;
        const struct {
            QToolButton* button;
            QKeySequence keys;
        } cases[] = {
            {text->SaveSessionButton, QKeySequence(Qt::CTRL | Qt::Key_S)},
            {text->LoadSessionButton, QKeySequence(Qt::CTRL | Qt::Key_O)},
            {text->BackButton, QKeySequence(Qt::ALT | Qt::Key_Left)},
            {text->ForwardButton, QKeySequence(Qt::ALT | Qt::Key_Right)},
            {text->ResetButton, QKeySequence(Qt::CTRL | Qt::Key_R)},
            {text->NotesButton, QKeySequence(Qt::CTRL | Qt::Key_N)},
            {text->DescriptionsButton, QKeySequence(Qt::CTRL | Qt::Key_I)},
            {text->MasterNotesButton, QKeySequence(Qt::CTRL | Qt::Key_M)},
            {Form->ModulesPage()->StripLeftButton, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
            {Form->ModulesPage()->StripRightButton, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
            {Form->TopPanel->BookmarksButton, QKeySequence(Qt::ALT | Qt::Key_7)},
            {Form->CharactersPage()->HelpButton, QKeySequence(Qt::Key_F1)},
            {Form->SpellLevelsPage()->HelpButton, QKeySequence(Qt::Key_F1)},
        };
        for (const auto& c : cases)
            QVERIFY2(c.button->toolTip().endsWith(QStringLiteral(" (") + Keys(c.keys) + ")"),
                     qPrintable(c.button->toolTip()));

        // A few of them pressed: "Записи", the next and previous module page, "Закладки".
        Form->SetPage(kModulesPage);
        QWidget* list = Form->ModulesPage()->ModuleList;
        list->setFocus();
        Press(list, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(Form->MasterNotesWindow().Window() && Form->MasterNotesWindow().Window()->isVisible());
        Form->MasterNotesWindow().Window()->hide();
        // Showing the notes window took the activation, so the main form is made active again
        // before the next keys.
        Activate(Form.get());
        list->setFocus();
        // Ctrl+PageDown needs a second page to go to.
        QVERIFY(Form->ModulesPage()->PageButtonCount() >= 2);
        Form->ModulesPage()->SelectPage(0);
        Press(list, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(Form->ModulesPage()->DownPageIndex(), 1);
        QCOMPARE(Form->ModulesPage()->ViewPages->currentIndex(), int(kTextViewPage));
        Press(list, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(Form->ModulesPage()->DownPageIndex(), 0);
        Press(list, Qt::Key_PageUp, Qt::ControlModifier); // stays at the first
        QCOMPARE(Form->ModulesPage()->DownPageIndex(), 0);
        Press(list, Qt::Key_7, Qt::AltModifier);
        // The menu opening and the button's state change through events, so these checks poll with
        // QTRY_VERIFY.
        QTRY_VERIFY(Form->BookmarksMenu()->isVisible());
        QVERIFY(Form->TopPanel->BookmarksButton->isChecked());
        Form->BookmarksMenu()->hide();
        QTRY_VERIFY(!Form->TopPanel->BookmarksButton->isChecked());
    }

    void escapeClosesTheSecondaryWindows() {
        Form->BestiaryPage()->ShowCreature("Дракон"_cp);
        // QPointer turns null when the window is destroyed, which is how the QTRY_VERIFY below
        // sees the creature window go. The loop picks that window out from the top-level widgets.
        QPointer<TovrViewCreatureForm> window;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TovrViewCreatureForm*>(top))
                window = form;
        QVERIFY(window);
        Activate(window);
        // The find bar takes the first Escape; the second closes the window.
        window->CardViewer->setFocus();
        Press(window->CardViewer, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window->CardViewer->FindBar()->isVisible());
        Press(window->CardViewer->FindBar()->Edit, Qt::Key_Escape);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        Press(window->CardViewer, Qt::Key_Escape);
        QTRY_VERIFY(!window); // closing destroys a creature window

        Form->ShowSpellSheet();
        TSpellSheetForm* sheet = Form->SpellSheet();
        Activate(sheet);
        sheet->SpellTable->setFocus();
        Press(sheet->SpellTable, Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(Form->SpellSheet(), sheet); // closing only hides it

        Form->ShowMasterNotes();
        TovrNotesViewForm* notes = Form->MasterNotesWindow().Window();
        Activate(notes);
        notes->NoteList->setFocus();
        Press(notes->NoteList, Qt::Key_Escape);
        QVERIFY(!notes->isVisible());
    }

    // Return on row 1 opens a window for that creature. After the main form is made active again,
    // keypad Enter on the same row gives back the window already open rather than a second one.
    void enterInTheCreatureListOpensTheCreaturesWindow() {
        Form->SetPage(kBestiaryPage);
        TBestiaryPage* bestiary = Form->BestiaryPage();
        bestiary->CreatureList->setFocus();
        bestiary->CreatureList->setCurrentRow(1);
        TCreatureInfo* chosen = bestiary->SelectedCreature();
        QVERIFY(chosen);
        QVERIFY(!bestiary->FindCreatureWindow(chosen));
        Press(bestiary->CreatureList, Qt::Key_Return);
        TovrViewCreatureForm* window = bestiary->FindCreatureWindow(chosen);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        Activate(Form.get());
        bestiary->CreatureList->setFocus();
        Press(bestiary->CreatureList, Qt::Key_Enter, Qt::KeypadModifier); // the same window again
        QCOMPARE(bestiary->FindCreatureWindow(chosen), window);
    }

    // The book is put back at index before each case, so the entry checked afterwards comes from
    // the F1 press. The characters page opens params, and the spell levels page opens magic.
    void f1OpensTheBookAtThePagesHelp() {
        const struct {
            int page;
            std::string entry;
        } cases[] = {{kCharactersPage, "params"}, {kSpellLevelsPage, "magic"}};
        for (const auto& c : cases) {
            Form->BookPage()->ShowBookEntry("index", false);
            Form->SetPage(c.page);
            Press(Focused(), Qt::Key_F1);
            QCOMPARE(Form->CurrentPage(), int(kBookPage));
            QCOMPARE(SelectedBookId(*Form->BookPage()), c.entry);
        }
        // The help buttons are plain buttons: the key is the page's, and no menu drops from them.
        for (QToolButton* help : {Form->CharactersPage()->HelpButton, Form->SpellLevelsPage()->HelpButton})
            QVERIFY2(help->actions().isEmpty() && help->menu() == nullptr, qPrintable(help->objectName()));
        // A page without help stays.
        Form->SetPage(kDicePage);
        Press(Focused(), Qt::Key_F1);
        QCOMPARE(Form->CurrentPage(), int(kDicePage));
        // The spell selection sheet's help is the magic chapter.
        Form->BookPage()->ShowBookEntry("index", false);
        Form->ShowSpellSheet();
        Activate(Form->SpellSheet());
        Press(Form->SpellSheet()->SpellTable, Qt::Key_F1);
        QCOMPARE(Form->CurrentPage(), int(kBookPage));
        QCOMPARE(SelectedBookId(*Form->BookPage()), std::string("magic"));
    }

    void theSpellSheetTakesTypedNumbers() {
        Form->ShowSpellSheet();
        TSpellSheetForm* sheet = Form->SpellSheet();
        Activate(sheet);
        // View holds indices into SpellList in shown order. At first only the two spells with 1
        // under [УЗ] show, and a maximum level of 3 takes in all four. The QTRY checks poll
        // because the list may change only after the typed text is taken in. A value out of range,
        // or not a number, is settled when the field is left.
        const auto shown = [sheet] {
            QStringList names;
            for (const int32_t index : sheet->View)
                names << ToQString((*sheet->SpellList)[static_cast<size_t>(index)]->Name);
            return names;
        };
        QCOMPARE(shown(), (QStringList{QStringLiteral("Капля"), QStringLiteral("Искра")}));
        sheet->MaxLevelEdit->setFocus();
        sheet->MaxLevelEdit->selectAll();
        test::TypeText(sheet->MaxLevelEdit, QStringLiteral("3"));
        QTRY_COMPARE(shown().size(), 4);
        QCOMPARE(sheet->Filter.MaxLevel, 3);
        // A level outside the range is brought into it when the field is left; so is nonsense.
        sheet->MaxLevelEdit->selectAll();
        test::TypeText(sheet->MaxLevelEdit, QStringLiteral("25"));
        Press(sheet->MaxLevelEdit, Qt::Key_Tab);
        QCOMPARE(sheet->MaxLevelEdit->text(), QStringLiteral("18"));
        QCOMPARE(sheet->Filter.MaxLevel, 18);
        sheet->MaxLevelEdit->setFocus();
        sheet->MaxLevelEdit->selectAll();
        test::TypeText(sheet->MaxLevelEdit, QStringLiteral("x"));
        Press(sheet->MaxLevelEdit, Qt::Key_Return);
        QCOMPARE(sheet->MaxLevelEdit->text(), QStringLiteral("18"));

        // LimitEdits[0] acts on these fire spells. With 1, only the spells with 1 under
        // [СЛОЖНОСТЬ] show (Капля, Ветер). "все" sets no limit and shows all four. With 2, Буря is
        // added for three.
        QLineEdit* fire = sheet->LimitEdits[0];
        fire->setFocus();
        fire->selectAll();
        test::TypeText(fire, QStringLiteral("1"));
        QTRY_COMPARE(shown(), (QStringList{QStringLiteral("Капля"), QStringLiteral("Ветер")}));
        fire->selectAll();
        test::TypeText(fire, QStringLiteral("все"));
        QTRY_COMPARE(shown().size(), 4);
        fire->selectAll();
        test::TypeText(fire, QStringLiteral("2"));
        QTRY_COMPARE(shown().size(), 3);
        fire->selectAll(); // an empty field is no limit, shown as "все" when left
        QTest::keyClick(fire, Qt::Key_Backspace);
        Press(fire, Qt::Key_Return);
        QCOMPARE(fire->text(), QStringLiteral("все"));
        QTRY_COMPARE(shown().size(), 4);
        // The buttons go on from a typed value.
        QTest::mouseClick(sheet->PlusButtons[0], Qt::LeftButton);
        QCOMPARE(fire->text(), QStringLiteral("1"));
    }

    // Ctrl+F in a page viewer opens that viewer's own find bar and puts the keyboard in its edit,
    // while the program-wide search field stays unfocused. From the creature list, the same keys
    // move the keyboard to the search field.
    void ctrlFInAPageFindsInItAndElsewhereSearchesEverything() {
        Form->SetPage(kBestiaryPage);
        THtmlViewer* card = Form->BestiaryPage()->CardViewer;
        QLineEdit* search = Form->SearchBox()->SearchEdit;
        card->setFocus();
        Press(card, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(card->FindBar() && card->FindBar()->isVisible());
        QVERIFY(card->FindBar()->Edit->hasFocus());
        QVERIFY(!search->hasFocus());
        auto* list = Form->BestiaryPage()->CreatureList;
        list->setFocus();
        Press(list, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(search->hasFocus());
    }

    // Ctrl+P, Ctrl++ and Ctrl+0, pressed in the creature list, act on the shown creature's card.
    // The interceptor stands in for the print dialog: it sends the output to a PDF in a temporary
    // folder and answers as if the dialog were accepted. pdftotext, an external program that must
    // be installed, reads the file back so the test can look for the creature's name.
    void pageKeysReachTheShownPageFromAList() {
        Form->SetPage(kBestiaryPage);
        TBestiaryPage* bestiary = Form->BestiaryPage();
        bestiary->CreatureList->setFocus();
        bestiary->CreatureList->setCurrentRow(0);
        const QString name = ToQString(bestiary->SelectedCreature()->Name);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("card.pdf"));
        SetPrintDialogInterceptor([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        Press(bestiary->CreatureList, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(name));

        Press(bestiary->CreatureList, Qt::Key_Plus, Qt::ControlModifier);
        // One Ctrl++ from the level init reset gives 110, and Ctrl+0 gives 100.
        QCOMPARE(TViewerZoom::Instance().Level(), 110);
        Press(bestiary->CreatureList, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 100);
    }
};

} // namespace ovr

// QTEST_MAIN makes the application and runs the slots, with init and cleanup around each one. The
// moc include is needed for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(ovr::TKeyboardTest)
#include "KeyboardTest.moc"
