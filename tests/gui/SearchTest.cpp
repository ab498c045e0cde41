// The search field of the main window on a small installation: Ctrl+F, results as one types,
// grouped by kind, opened with Enter or a click the way a link opens them, rooms of modules that
// load later joining the shown results.
#include "ModalTestSupport.h"
#include "PagesTestSupport.h"

#include "core/app/ContentLibrary.h"
#include "core/content/CharacterInfo.h"
#include "core/content/SpellInfo.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ItemsForm.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/CreatureForm.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/play/GameTextPage.h"
#include "gui/search/SearchBox.h"
#include "gui/search/SearchResultsModel.h"
#include "gui/ui/DropCheckListBox.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <thread>

namespace ovr {

using test::TInstallation;

namespace {

// The texts are chosen so that the stem "гоблин" has one hit of each kind: a creature's name,
// another creature's text, a spell, a character class, a room and an item.
void WriteContent(const TInstallation& installation) {
    installation.WriteBook();
    installation.Write("Creatures/Гоблин.creature"_cp,
                       "[НАЗВАНИЕ]\nГоблин\n[ОПИСАНИЕ]\nМелкий злобный житель пещер.\n"_cp);
    installation.Write("Creatures/Пещерный тролль.creature"_cp,
                       "[НАЗВАНИЕ]\nПещерный тролль\n[ОПИСАНИЕ]\nЕст гоблинов на завтрак.\n"_cp);
    // "Ёж" is spelled with Ё; yoAndCaseDoNotMatter finds it with "ЕЖ".
    installation.Write("Creatures/Ёж.creature"_cp, "[НАЗВАНИЕ]\nЁж\n[ОПИСАНИЕ]\nКолючий.\n"_cp);
    installation.Write("Spells/Огненный шар.spell"_cp,
                       "[НАЗВАНИЕ]\nОгненный шар\n[УЗ]\n3\n[ОПИСАНИЕ]\nШар огня разгоняет гоблинов.\n"_cp);
    installation.Write("Characters/Воин.character"_cp,
                       "[НАЗВАНИЕ]\nВоин\n[ОПИСАНИЕ]\nВоин не боится гоблинов.\n"_cp);
    installation.Write("Modules/cave/cave.module", "[НАЗВАНИЕ]\nПещера\n[ВХОД]\nhall = Вход\n"_cp);
    installation.Write("Modules/cave/hall.room",
                       "[НАЗВАНИЕ]\nЗал гоблинов\n[ТЕКСТ]\nЗдесь пируют гоблины у костра.\n"_cp);
    installation.Write("Modules/cave/torch.ITEM",
                       "[НАЗВАНИЕ]\nФакел\n[ОПИСАНИЕ]\nСмоляной факел, им светят гоблины.\n"_cp);
    for (int i = 1; i <= 13; ++i) // more of one kind than a group lists at first
        installation.Write("Creatures/Кобольд "_cp + std::to_string(i) + ".creature",
                           "[ОПИСАНИЕ]\nМелкий и трусливый.\n"_cp);
    // Two vaults with a treasury each: at most one of them loads at start.
    for (const char* vault : {"north", "south"}) {
        // Both vaults have a room called "Сокровищница", so a query for it finds one room per
        // loaded vault.
        installation.Write("Modules/" + std::string(vault) + "/" + vault + ".module",
                           std::string("[НАЗВАНИЕ]\nХранилище "_cp) + vault + "\n");
        installation.Write("Modules/" + std::string(vault) + "/treasury.room",
                           "[НАЗВАНИЕ]\nСокровищница\n[ТЕКСТ]\nЗолото.\n"_cp);
    }
}

// The open creature windows' captions.
QStringList CreatureWindows() {
    // Only the visible creature windows are counted, so a hidden one would not show up in the
    // list.
    QStringList captions;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TovrViewCreatureForm*>(window) != nullptr && window->isVisible())
            captions << window->windowTitle();
    return captions;
}

} // namespace

// The installation and the window are made once in initTestCase and shared by every test, so a
// test that changes shared state, such as the bestiary filter, puts it back. Qt runs the private
// slots in the order they are declared, so later tests see the modules and items as earlier ones
// left them.
class SearchTest : public QObject {
    Q_OBJECT

    TInstallation Installation;
    std::unique_ptr<TovrMainForm> Form;
    TSearchBox* Box = nullptr;

    // Returns the library's module with this ident, or null when there is none.
    TModuleInfo* Module(const char* ident) const {
        for (const auto& module : Form->Library().Modules)
            if (module->Ident == ident)
                return module.get();
        return nullptr;
    }

    // Loads the module's rooms through the window's own queue and waits until they are searchable.
    void LoadModule(TModuleInfo* module) {
        // Waiting for the module to be loaded alone is not enough: the search index reads the new
        // rooms after that, so the test also waits until the index is idle.
        module->StartLoading();
        QTRY_VERIFY_WITH_TIMEOUT(module->Loaded, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Form->SearchIndex().Idle(), 10000);
        QCoreApplication::processEvents(); // the index's news reaches the field
    }

    // Puts the cursor in the field with Ctrl+F and types the query over its text.
    void Type(const QString& query) {
        QApplication::setActiveWindow(Form.get()); // a closed modal window may have left it inactive
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        // The focus goes to a widget inside the window first, so that Ctrl+F has to be handled as
        // the window's own shortcut.
        Form->BestiaryPage()->CreatureList->setFocus();
        QTest::keyClick(Form->BestiaryPage()->CreatureList, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(Box->SearchEdit->hasFocus());
        // Ctrl+F selects the old query (see ctrlFPutsTheCursorInTheFieldWithItsTextSelected), so
        // one Backspace clears it.
        QTest::keyClick(Box->SearchEdit, Qt::Key_Backspace); // removes the selected old text
        test::TypeText(Box->SearchEdit, query);
    }

    // The rows of the result list as shown: headings, "title" rows, notes.
    QStringList Rows() const {
        // Each row's display text, headings and notes included, so comparisons check the list
        // exactly as it is shown.
        QStringList rows;
        for (int row = 0; row < Box->Results->rowCount(); ++row)
            rows << Box->Results->index(row).data().toString();
        return rows;
    }

    QString CurrentTitle() const { return Box->ResultList->currentIndex().data().toString(); }

private slots:
    // Runs once for the whole class. Only "cave" is loaded here, so its room and item can be
    // found; the two vaults are left to their own loading.
    void initTestCase() {
        WriteContent(Installation);
        Form = test::StartMainWindow(Installation);
        Box = Form->SearchBox();
        QVERIFY(Box != nullptr);
        LoadModule(Module("cave"));
    }

    // Escape closes the result list, so each test starts with the list hidden; creature windows
    // are deleted so that CreatureWindows() counts only those the next test opens.
    void cleanup() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<TovrViewCreatureForm*>(window) != nullptr)
                delete window;
        QTest::keyClick(Box->SearchEdit, Qt::Key_Escape);
    }

    // A group lists ten at first; its last row lists the others, reached by the keys as well.
    void aLongGroupListsAllItsResultsOnRequest() {
        // The 13 kobolds give one heading, ten title rows and the "show more" row: 12 rows in all.
        Type(QStringLiteral("кобольд"));
        QStringList rows = Rows();
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows.first(), QStringLiteral("Существа (13)"));
        QCOMPARE(rows.last(), QStringLiteral("Показать ещё 3…"));
        // The current row starts on the first title (row 1), so ten presses of Down reach row 11,
        // the "Показать ещё 3…" row.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(Box->SearchEdit, Qt::Key_Down);
        QCOMPARE(Box->ResultList->currentIndex().row(), 11);
        QTest::keyClick(Box->SearchEdit, Qt::Key_Return);
        QVERIFY(Box->ResultsShown());
        rows = Rows();
        // Once expanded, the group has its heading and all 13 titles: 14 rows.
        QCOMPARE(rows.size(), 14);
        QVERIFY(!rows.contains(QStringLiteral("Показать ещё 3…")));
        QCOMPARE(Box->ResultList->currentIndex().row(), 11); // the first of those listed now
        // Another query lists a few again.
        test::TypeText(Box->SearchEdit, QStringLiteral(" 1"));
        QCOMPARE(Rows(), (QStringList{QStringLiteral("Существа (5)"), QStringLiteral("Кобольд 1"),
                                      QStringLiteral("Кобольд 10"), QStringLiteral("Кобольд 11"),
                                      QStringLiteral("Кобольд 12"), QStringLiteral("Кобольд 13")}));
        QTest::keyClick(Box->SearchEdit, Qt::Key_Escape);
    }

    void ctrlFPutsTheCursorInTheFieldWithItsTextSelected() {
        // The text is set directly and the list is hidden, so only Ctrl+F can be the thing that
        // selects the text and moves the focus, here pressed from the book page.
        Box->SearchEdit->setText(QStringLiteral("старое"));
        Box->ResultList->hide();
        Form->BookPage()->ContentsTree->setFocus();
        QTest::keyClick(Form->BookPage()->ContentsTree, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(Box->SearchEdit->hasFocus());
        QCOMPARE(Box->SearchEdit->selectedText(), QStringLiteral("старое"));
        QCOMPARE(Box->FindAction->shortcut(), QKeySequence(QKeySequence::Find));
    }

    // "Пещерный тролль" is found only through its text, "гоблинов", so a query also matches the
    // start of a longer word. The groups follow in a fixed order: creatures, spells, characters,
    // rooms and sectors, items.
    void typingListsResultsGroupedByKind() {
        Type(QStringLiteral("гоблин"));
        QVERIFY(Box->ResultsShown());
        QCOMPARE(Rows(), (QStringList{QStringLiteral("Существа (2)"), QStringLiteral("Гоблин"),
                                      QStringLiteral("Пещерный тролль"), QStringLiteral("Заклинания (1)"),
                                      QStringLiteral("Огненный шар"), QStringLiteral("Персонажи (1)"),
                                      QStringLiteral("Воин"), QStringLiteral("Комнаты и сектора (1)"),
                                      QStringLiteral("Зал гоблинов"), QStringLiteral("Вещи (1)"),
                                      QStringLiteral("Факел")}));
        // The first title is made current, never the heading above it.
        QCOMPARE(CurrentTitle(), QStringLiteral("Гоблин"));
        // A text hit comes with its excerpt, the hit marked; a creature's text is read from its file
        // off the window's thread, and its excerpt follows.
        QTRY_COMPARE(Box->Results->index(2).data(TSearchResultsModel::ExcerptRole).toStringList(),
                     (QStringList{QStringLiteral("Ест "), QStringLiteral("гоблин"),
                                  QStringLiteral("ов на завтрак.")}));
        // Row 8 is "Зал гоблинов"; the module's name "Пещера" is given with it as its context.
        QCOMPARE(Box->Results->index(8).data(TSearchResultsModel::ContextRole).toString(),
                 QStringLiteral("Пещера"));
        // The list lies over the window below the field.
        const QRect list = Box->ResultList->geometry();
        // The field's rectangle in the form's coordinates, the same frame the list's geometry is
        // compared in.
        const QRect field(Box->SearchEdit->mapTo(Form.get(), QPoint(0, 0)), Box->SearchEdit->size());
        QVERIFY(list.top() > field.bottom());
        QVERIFY(Form->rect().contains(list));
        // Row 10, "Факел", the last row, ends inside the viewport, so all eleven rows are shown
        // without scrolling.
        QVERIFY(Box->ResultList->visualRect(Box->Results->index(10)).bottom() <=
                Box->ResultList->viewport()->height());

        // Each key narrows the results.
        test::TypeText(Box->SearchEdit, QStringLiteral(" зал"));
        // With "гоблин зал" every word has to match, which leaves only the room.
        QCOMPARE(Rows(),
                 (QStringList{QStringLiteral("Комнаты и сектора (1)"), QStringLiteral("Зал гоблинов")}));
        test::TypeText(Box->SearchEdit, QStringLiteral("ы"));
        // With "гоблин залы" nothing is left: a single note row with no result behind it.
        QCOMPARE(Rows(), QStringList{QStringLiteral("Ничего не найдено")});
        QCOMPARE(Box->Results->ResultAt(0), nullptr);
    }

    void yoAndCaseDoNotMatter() {
        Type(QStringLiteral("ЕЖ"));
        QCOMPARE(Rows(), (QStringList{QStringLiteral("Существа (1)"), QStringLiteral("Ёж")}));
    }

    // Up on the first title stays there. Down skips the "Заклинания (1)" heading, so two presses
    // go from "Гоблин" past "Пещерный тролль" to "Огненный шар"; further presses stop at the last
    // title, "Факел", and one Up skips the "Вещи (1)" heading.
    void upAndDownSkipHeadings() {
        Type(QStringLiteral("гоблин"));
        QTest::keyClick(Box->SearchEdit, Qt::Key_Up); // already the first
        QCOMPARE(CurrentTitle(), QStringLiteral("Гоблин"));
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(Box->SearchEdit, Qt::Key_Down);
        QCOMPARE(CurrentTitle(), QStringLiteral("Огненный шар"));
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(Box->SearchEdit, Qt::Key_Down);
        QCOMPARE(CurrentTitle(), QStringLiteral("Факел"));
        QTest::keyClick(Box->SearchEdit, Qt::Key_Up);
        QCOMPARE(CurrentTitle(), QStringLiteral("Зал гоблинов"));
    }

    // The page -1 stands for a creature, which opens in a window of its own instead of switching
    // the page; `downs` picks a title below the first.
    void enterOpensTheResult_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("shown");
        QTest::newRow("creature window") << "гоблин" << 0 << -1 << "Гоблин";
        QTest::newRow("second creature") << "гоблин" << 1 << -1 << "Пещерный тролль";
        QTest::newRow("spell") << "огненн" << 0 << int(kSpellLevelsPage) << "Огненный шар";
        QTest::newRow("character class") << "воин" << 0 << int(kCharactersPage) << "Воин";
        QTest::newRow("book page") << "параметры персонажа" << 0 << int(kBookPage) << "Параметры";
        QTest::newRow("room") << "пируют" << 0 << int(kModulesPage) << "Зал гоблинов";
    }

    void enterOpensTheResult() {
        QFETCH(QString, query);
        QFETCH(int, downs);
        QFETCH(int, page);
        QFETCH(QString, shown);
        // Starting on the dice page makes any switch of page visible in the checks.
        Form->SetPage(kDicePage);
        Type(query);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(Box->SearchEdit, Qt::Key_Down);
        QTest::keyClick(Box->SearchEdit, Qt::Key_Return);
        // Opening a result closes the list.
        QVERIFY(!Box->ResultsShown());
        switch (page) {
        case -1: // a creature opens in its window; the page stays
            QCOMPARE(CreatureWindows(), QStringList{QStringLiteral("Существо: ") + shown});
            QCOMPARE(Form->CurrentPage(), int(kDicePage));
            break;
        case kSpellLevelsPage:
            QVERIFY(Form->SpellLevelsPage()->SelectedSpell() != nullptr);
            QCOMPARE(ToQString(Form->SpellLevelsPage()->SelectedSpell()->Name), shown);
            break;
        case kCharactersPage:
            QVERIFY(Form->CharactersPage()->SelectedCharacter() != nullptr);
            QCOMPARE(ToQString(Form->CharactersPage()->SelectedCharacter()->Name), shown);
            break;
        case kBookPage:
            QCOMPARE(Form->BookPage()->ContentsTree->currentItem()->text(0), shown);
            break;
        case kModulesPage:
            QCOMPARE(ToQString(Form->ModulesPage()->SelectedModule()->Ident), QStringLiteral("cave"));
            QCOMPARE(ToQString(Form->ModulesPage()->SelectedRoom()->Name), shown);
            QVERIFY(Form->ModulesPage()->TextPage->GameTextViewer->toPlainText().contains(
                QStringLiteral("Здесь пируют гоблины у костра.")));
            break;
        }
        // The creature case checked the page itself, since it has no page of its own to compare
        // with.
        if (page >= 0)
            QCOMPARE(Form->CurrentPage(), page);
    }

    void clickOpensTheResult() {
        Form->SetPage(kDicePage);
        Type(QStringLiteral("шар огня"));
        QCOMPARE(Rows(), (QStringList{QStringLiteral("Заклинания (1)"), QStringLiteral("Огненный шар")}));
        // Row 1 is the title; row 0 is the "Заклинания (1)" heading.
        const QRect row = Box->ResultList->visualRect(Box->Results->index(1));
        QTest::mouseClick(Box->ResultList->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(Form->CurrentPage(), int(kSpellLevelsPage));
        QCOMPARE(ToQString(Form->SpellLevelsPage()->SelectedSpell()->Name), QStringLiteral("Огненный шар"));
        // A click on a heading opens nothing.
        Type(QStringLiteral("шар огня"));
        QTest::mouseClick(Box->ResultList->viewport(), Qt::LeftButton, {},
                          Box->ResultList->visualRect(Box->Results->index(0)).center());
        // A click on the heading opens nothing, so the list stays shown.
        QVERIFY(Box->ResultsShown());
    }

    // A creature the bestiary's category filter hides is still opened in its window.
    void aCreatureHiddenByTheFilterOpens() {
        TBestiaryPage* bestiary = Form->BestiaryPage();
        // Every category is unchecked, then the filter is read and the list refilled, so the
        // bestiary lists no creature at all.
        for (int row = 0; row < bestiary->CategoryList->count(); ++row)
            bestiary->CategoryList->SetChecked(row, false);
        bestiary->ReadCategoryFilter();
        bestiary->FillCreatureList();
        QCOMPARE(bestiary->CreatureList->count(), 0);
        // Records any message box raised while the hidden creature is opened; none is expected.
        test::TBoxRecorder boxes;
        Form->SetPage(kDicePage);
        Type(QStringLiteral("тролль"));
        QCOMPARE(Rows(), (QStringList{QStringLiteral("Существа (1)"), QStringLiteral("Пещерный тролль")}));
        QTest::mouseClick(Box->ResultList->viewport(), Qt::LeftButton, {},
                          Box->ResultList->visualRect(Box->Results->index(1)).center());
        QCOMPARE(CreatureWindows(), QStringList{QStringLiteral("Существо: Пещерный тролль")});
        QVERIFY(boxes.Boxes.empty());
        // The form is shared by the tests that follow, so the categories are checked again.
        bestiary->SelectAllCategories();
    }

    void escapeAndLeavingTheFieldCloseTheList() {
        Type(QStringLiteral("гоблин"));
        // Escape hides the list but leaves the query in the field, so Down can show the same
        // results again.
        QTest::keyClick(Box->SearchEdit, Qt::Key_Escape);
        QVERIFY(!Box->ResultsShown());
        QCOMPARE(Box->SearchEdit->text(), QStringLiteral("гоблин"));
        QTest::keyClick(Box->SearchEdit, Qt::Key_Down); // brings the list back
        QVERIFY(Box->ResultsShown());
        Form->BestiaryPage()->CreatureList->setFocus();
        QVERIFY(!Box->ResultsShown());
        // A press on a tool button, which takes no focus, closes it too; a press on the list does not.
        Type(QStringLiteral("гоблин"));
        // Press and release are sent apart so that the list can be checked between them: a press
        // on the list itself must not close it.
        QTest::mousePress(Box->ResultList->viewport(), Qt::LeftButton, {},
                          Box->ResultList->visualRect(Box->Results->index(0)).center());
        QVERIFY(Box->ResultsShown());
        QTest::mouseRelease(Box->ResultList->viewport(), Qt::LeftButton, {},
                            Box->ResultList->visualRect(Box->Results->index(0)).center());
        // The dice button closes the list and still does its own job of switching the page.
        QTest::mouseClick(Form->TopPanel->DiceButton, Qt::LeftButton);
        QVERIFY(!Box->ResultsShown());
        QCOMPARE(Form->CurrentPage(), int(kDicePage));
        // An empty query shows no list at all.
        Type(QString());
        QVERIFY(!Box->ResultsShown());
    }

    // Opening an item from the search shows it in the modal items window, yet DescribedItemCount
    // stays 0: the item is not counted as met in play. The modal handler checks the item shown and
    // rejects the window so the Return key press can return.
    void anItemNotMetInPlayOpensWithoutBecomingMet() {
        QCOMPARE(DescribedItemCount(), 0);
        bool seen = false;
        test::WhenModal(this, [&] {
            auto* items = qobject_cast<TovrItemsForm*>(QApplication::activeModalWidget());
            QVERIFY(items != nullptr);
            seen = items->ItemList->currentItem()->text() == QStringLiteral("Факел") &&
                   items->ItemViewer->toPlainText().contains(QStringLiteral("Смоляной факел"));
            items->reject();
        });
        Type(QStringLiteral("смоляной"));
        QTest::keyClick(Box->SearchEdit, Qt::Key_Return);
        QVERIFY(seen);
        QCOMPARE(DescribedItemCount(), 0);
    }

    // Uses an index and a search box of its own, not the window's. The background job holds its
    // content back until `release` is set or a stop is requested, so the query is typed while the
    // content is still being read.
    void aQueryTypedWhileTheContentIsReadIsAnsweredWhenItArrives() {
        std::atomic<bool> release = false;
        TSearchIndex index;
        index.AddInBackground([&](std::stop_token stop) {
            while (!release && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            TSearchDocument goblin;
            goblin.Title = goblin.Key = "Гоблин"_cp;
            return std::vector<TSearchDocument>{goblin};
        });
        QWidget window;
        window.resize(600, 400);
        TSearchBox box(&window);
        box.SetIndex(&index);
        window.show();
        test::TypeText(box.SearchEdit, QStringLiteral("гоблин"));
        // A query typed before the content is read gets the single note "Содержимое ещё
        // читается...".
        QCOMPARE(box.Results->index(0).data().toString(), QStringLiteral("Содержимое ещё читается..."));
        release = true;
        QVERIFY(index.WaitUntilIdle(std::chrono::seconds(10)));
        // With no main window here to pass the index's news on, the box is told by hand; the
        // answer is then the heading and "Гоблин", 2 rows.
        box.IndexChanged();
        QCOMPARE(box.Results->rowCount(), 2);
        QCOMPARE(box.Results->index(1).data().toString(), QStringLiteral("Гоблин"));
    }

    void roomsOfAModuleJoinTheShownResultsWhenItLoads() {
        // At start at most one vault loads, so whichever is not loaded yet is loaded by this test;
        // `before` counts the vault already loaded, 0 or 1.
        TModuleInfo* later = Module("north")->Loaded ? Module("south") : Module("north");
        QVERIFY(!later->Loaded);
        const int before = Module("north")->Loaded || Module("south")->Loaded ? 1 : 0;
        Type(QStringLiteral("сокровищ"));
        // Totals are indexed by the kind of result, so this is the number of rooms found.
        QCOMPARE(Box->Results->Results().Totals[size_t(TSearchKind::Room)], before);
        LoadModule(later);
        QVERIFY(Box->ResultsShown());
        QCOMPARE(Box->Results->Results().Totals[size_t(TSearchKind::Room)], before + 1);
        // The heading shows the new total right away, without the query being typed again.
        QCOMPARE(Rows().first(), QStringLiteral("Комнаты и сектора (%1)").arg(before + 1));
    }
};

} // namespace ovr

QTEST_MAIN(ovr::SearchTest)
#include "SearchTest.moc"
