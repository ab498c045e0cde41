// The bestiary page driven as a user drives it: the drop-down category filter with the mouse and
// the keyboard, "Все", the name search both ways, creature windows and creature links.
#include "gui/pages/BestiaryPage.h"
#include "PagesTestSupport.h"
#include "core/app/ContentLibrary.h"
#include "core/content/Bestiary.h"
#include "core/text/TextTools.h"
#include "gui/pages/CreatureForm.h"
#include "gui/ui/ButtonDropHandler.h"
#include "gui/ui/DropCheckListBox.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/NameListView.h"
#include "gui/ui/QtText.h"

#include <functional>

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QToolButton>

namespace ovr {

using test::TBoxRecorder;
using test::TInstallation;

class TBestiaryPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TovrMainForm> Form;
    TBestiaryPage* Page = nullptr;

    QStringList ListedNames() const {
        QStringList names;
        for (int i = 0; i < Page->CreatureList->count(); ++i)
            names << Page->CreatureList->ItemText(i);
        return names;
    }
    QString SelectedName() const {
        const int row = Page->CreatureList->currentRow();
        return row >= 0 ? Page->CreatureList->ItemText(row) : QString();
    }
    TDropCheckListBox& List() const { return *Page->CategoryList; }
    void OpenFilter() {
        QTest::mouseClick(Page->FilterButton, Qt::LeftButton);
        QVERIFY(List().isVisible());
    }
    void ClickCheckBox(int row) {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().CheckBoxRect(row).center());
    }
    void ClickItemText(int row) {
        const QRect item = List().visualItemRect(List().item(row));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                          QPoint(item.left() + List().CheckBoxWidth() + 10, item.center().y()));
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Page->FilterButton, static_cast<Qt::Key>(key), modifiers);
    }
    QList<QAction*> CreatureEntries() const {
        QList<QAction*> entries = Form->BookmarksMenu()->actions();
        return entries.mid(2);
    }
    QList<TovrViewCreatureForm*> CreatureWindows() const {
        QList<TovrViewCreatureForm*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TovrViewCreatureForm*>(window); form && !form->IsClosing())
                windows << form;
        return windows;
    }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        const TInstallation& in = *Installation;
        // Read in this order; the list sorts them.
        in.Write("Creatures/Дракон.creature"_cp,
                 "[ID]\ndragon\n[ФЛАГИ]\nЛ, Д\n[ОПИСАНИЕ]\nОгнедышащий змей.\n"_cp);
        in.Write("Creatures/Красный дракон.creature"_cp, "[ФЛАГИ]\nЛ,Д\n[ОПИСАНИЕ]\nКрасный.\n"_cp);
        in.Write("Creatures/Гоблин.creature"_cp, "[ФЛАГИ]\nР, П\n[ОПИСАНИЕ]\nМелкий пакостник.\n"_cp);
        in.Write("Creatures/Камень.creature"_cp, "[ОПИСАНИЕ]\nПросто камень.\n"_cp); // no ФЛАГИ: the others
        in.Write("Creatures/Зомби.creature"_cp, "[ФЛАГИ]\nМ\n[ОПИСАНИЕ]\nХодячий мертвец.\n"_cp);
        in.Write("Creatures/Василиск.creature"_cp,
                 "[ФЛАГИ]\nЗ, Ж\n[ОПИСАНИЕ]\nВзгляд обращает в камень.\n"_cp);
        in.WriteBook();
        Form = test::StartMainWindow(in);
        Page = Form->BestiaryPage();
        QVERIFY(Page != nullptr);
        Form->SetPage(kBestiaryPage);
    }

    void cleanup() {
        Form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Installation.reset();
    }

    void startsWithEveryCreatureSortedAndTheFirstShown() {
        QCOMPARE(ListedNames(),
                 QStringList({"Василиск", "Гоблин", "Дракон", "Зомби", "Камень", "Красный дракон"}));
        QCOMPARE(SelectedName(), QStringLiteral("Василиск"));
        QVERIFY(Page->CardViewer->toPlainText().contains(QStringLiteral("Взгляд обращает в камень")));
        QCOMPARE(List().count(), 16);
        for (int row = 0; row < 16; ++row) {
            QVERIFY(List().Checked(row));
            QCOMPARE(List().item(row)->text(), ToQString(CreatureCategories[row].PluralName));
        }
        QVERIFY(!List().isVisible());
    }

    // Start-up sorts the creatures while it reads them; a sorting made for other records than the
    // library holds when they arrive is not taken.
    void aSortingPreparedForOtherRecordsIsNotTaken() {
        std::vector<TCreatureInfo*> others;
        for (const auto& creature : Form->Library().Creatures)
            if (creature->Name != "Дракон"_cp)
                others.push_back(creature.get());
        QCOMPARE(others.size(), size_t{5});
        TBestiaryPage page(*Form, Form.get());
        page.OnContentLoaded(TBestiaryNames::Build(others));
        QCOMPARE(page.CreatureList->count(), 6);
        QCOMPARE(page.CreatureList->ItemText(2), QStringLiteral("Дракон"));
        QCOMPARE(page.SelectedCreature(), Page->SelectedCreature());
    }

    void filterDropsDownUnderTheButtonAndKeepsTheFocusThere() {
        const QRect screen = Page->FilterButton->screen()->geometry();
        struct Case {
            const char* where;
            QPoint windowAt;
            bool below;
        } cases[] = {{"below, left edges aligned", {300, 0}, true},
                     {"below, the window partly off the screen's left edge", {-40, 0}, true},
                     {"below, held at the screen's right edge", {screen.width() - 120, 0}, true},
                     {"above the button near the screen's bottom", {300, screen.height() - 150}, false}};
        for (const Case& c : cases) {
            Form->move(c.windowAt);
            QApplication::setActiveWindow(Form.get());
            QVERIFY(QTest::qWaitForWindowActive(Form.get()));
            OpenFilter();
            const QPoint origin = Page->FilterButton->mapToGlobal(QPoint(0, 0));
            const int buttonWidth = Page->FilterButton->width();
            const QRect placed = List().geometry();
            // Sixteen whole rows and the frame.
            QCOMPARE(placed.height(), List().ItemHeight() * 16 + 2);
            if (c.below)
                QCOMPARE(placed.top(), origin.y() + Page->FilterButton->height());
            else
                QCOMPARE(placed.top(), origin.y() - placed.height() - 2);
            // Wider than the button: it hangs from the button's left edge, wholly on the screen.
            QVERIFY2(placed.width() > buttonWidth, c.where);
            QVERIFY2(screen.contains(placed), c.where);
            QCOMPARE(placed.left(),
                     std::max(std::min(origin.x(), screen.right() + 1 - placed.width()), screen.left()));
            QCOMPARE(List().currentRow(), 0);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Page->FilterButton));
            // A second click on the button leaves it open.
            QTest::mouseClick(Page->FilterButton, Qt::LeftButton);
            QVERIFY(List().isVisible());
            Key(Qt::Key_Escape);
            QVERIFY(!List().isVisible());
        }
    }

    void tickingAndUntickingWithTheMouseRefillsTheList() {
        OpenFilter();
        ClickCheckBox(1); // "Летающие" off: the dragons stay (they are also "Драконы")
        QVERIFY(!List().Checked(1));
        QVERIFY(List().isVisible()); // a click on the box leaves the list open
        QCOMPARE(ListedNames().size(), 6);
        ClickCheckBox(7); // "Драконы" off too
        QCOMPARE(ListedNames(), QStringList({"Василиск", "Гоблин", "Зомби", "Камень"}));
        QVERIFY(!HasCategory(Page->CategoryFilter, 1) && !HasCategory(Page->CategoryFilter, 7));
        ClickCheckBox(7);
        QCOMPARE(ListedNames().size(), 6);
    }

    // A click on a category's name toggles it as its box does, and the list stays open; the
    // "Фильтр" button says while some categories are left out.
    void aClickOnACategorysNameTogglesIt() {
        QCOMPARE(Page->FilterButton->text(), QStringLiteral("Фильтр"));
        OpenFilter();
        ClickItemText(4); // "Мертвецы" off: the zombie goes
        QVERIFY(List().isVisible());
        QVERIFY(!List().Checked(4));
        QVERIFY(!ListedNames().contains(QStringLiteral("Зомби")));
        QCOMPARE(Page->FilterButton->text(), QStringLiteral("Фильтр ✓"));
        QVERIFY(Page->FilterButton->font().bold());
        ClickItemText(4); // and on again
        QVERIFY(List().Checked(4));
        QCOMPARE(ListedNames().size(), 6);
        QCOMPARE(Page->FilterButton->text(), QStringLiteral("Фильтр"));
        QVERIFY(!Page->FilterButton->font().bold());
        ClickItemText(4);
        Key(Qt::Key_Escape);
        QTest::mouseClick(Page->AllCategoriesButton, Qt::LeftButton); // "Все"
        QCOMPARE(Page->FilterButton->text(), QStringLiteral("Фильтр"));
    }

    void rightClickDoesNothing() {
        OpenFilter();
        const QRect box = List().CheckBoxRect(3);
        QTest::mouseClick(List().viewport(), Qt::RightButton, {}, box.center());
        QTest::mouseClick(List().viewport(), Qt::MiddleButton, {}, box.center());
        QVERIFY(List().Checked(3));
        QCOMPARE(List().currentRow(), 0);
        QVERIFY(List().isVisible());
    }

    void keysSteerTheOpenList() {
        OpenFilter();
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        QCOMPARE(List().currentRow(), 2);
        Key(Qt::Key_Up);
        QCOMPARE(List().currentRow(), 1);
        Key(Qt::Key_Space); // "Летающие" off
        QVERIFY(!List().Checked(1));
        Key(Qt::Key_End);
        QCOMPARE(List().currentRow(), 15);
        Key(Qt::Key_Space); // "Прочие" off: the stone goes
        QVERIFY(!ListedNames().contains(QStringLiteral("Камень")));
        Key(Qt::Key_Home);
        QCOMPARE(List().currentRow(), 0);
        Key(Qt::Key_PageDown); // 16 rows: the selection moves by 15
        QCOMPARE(List().currentRow(), 15);
        Key(Qt::Key_PageUp);
        QCOMPARE(List().currentRow(), 0);
        Key(Qt::Key_Up); // clamped at the first row
        QCOMPARE(List().currentRow(), 0);
        // While open no key reaches the window: Alt+4 does not switch pages.
        Form->SetPage(kBestiaryPage);
        Key(Qt::Key_4, Qt::AltModifier);
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kBestiaryPage));
        QVERIFY(List().isVisible());
        Key(Qt::Key_Escape);
        QVERIFY(!List().isVisible());
        // Closed, the keys are the button's again: space clicks it and opens the list.
        Key(Qt::Key_Space);
        QVERIFY(List().isVisible());
        Key(Qt::Key_Return);
        QVERIFY(!List().isVisible());
        Key(Qt::Key_4, Qt::AltModifier);
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kSpellLevelsPage));
    }

    void clickElsewhereOrLosingTheFocusClosesTheList() {
        OpenFilter();
        QTest::mouseClick(Page->CreatureList->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!List().isVisible());
        OpenFilter();
        Page->NameSearchEdit->setFocus();
        QVERIFY(!List().isVisible());
    }

    void untickingEverythingEmptiesTheListAndAllBringsItBack() {
        OpenFilter();
        for (int row = 0; row < 16; ++row) {
            SelectRowByKeys(row);
            Key(Qt::Key_Space);
        }
        QCOMPARE(Page->CategoryFilter, static_cast<TCreatureCategories>(0));
        QCOMPARE(Page->CreatureList->count(), 0);
        QVERIFY(Page->SelectedCreature() == nullptr);
        QVERIFY(Page->CardViewer->toPlainText().trimmed().isEmpty());
        Key(Qt::Key_Escape);
        QTest::mouseClick(Page->AllCategoriesButton, Qt::LeftButton); // "Все"
        QCOMPARE(Page->CategoryFilter, kAllCategories);
        QCOMPARE(ListedNames().size(), 6);
        QCOMPARE(SelectedName(), QStringLiteral("Василиск"));
        for (int row = 0; row < 16; ++row)
            QVERIFY(List().Checked(row));
    }

    void selectionStaysAtItsPlaceWhenItsCreatureIsFilteredOut() {
        Page->CreatureList->setCurrentRow(3); // Зомби, only "Мертвецы"
        QVERIFY(Page->CardViewer->toPlainText().contains(QStringLiteral("Ходячий мертвец")));
        OpenFilter();
        ClickCheckBox(4);
        QCOMPARE(Page->CreatureList->currentRow(), 3);
        QCOMPARE(SelectedName(), QStringLiteral("Камень"));
        QVERIFY(Page->CardViewer->toPlainText().contains(QStringLiteral("Просто камень")));
        // The last item selected, and it goes: the new last item is selected.
        Page->CreatureList->setCurrentRow(Page->CreatureList->count() - 1); // Красный дракон
        ClickCheckBox(1);
        ClickCheckBox(7);
        QCOMPARE(SelectedName(), QStringLiteral("Камень"));
    }

    // A card is made from its file when it is shown: an edit shows at once, and a file gone since
    // start-up leaves its creature listed, its card with the name only.
    void cardsShowTheirFileAsItIsWhenSelected() {
        TBoxRecorder boxes;
        Installation->Write("Creatures/Гоблин.creature"_cp,
                            "[ФЛАГИ]\nР, П\n[ОПИСАНИЕ]\nКрупный пакостник.\n"_cp);
        QTest::mouseClick(Page->CreatureList->viewport(), Qt::LeftButton, {},
                          Page->CreatureList->RowRect(1).center());
        QCOMPARE(SelectedName(), QStringLiteral("Гоблин"));
        QVERIFY(Page->CardViewer->toPlainText().contains(QStringLiteral("Крупный пакостник")));

        QVERIFY(QFile::remove(
            QString::fromStdString(Cp1251ToUtf8(Installation->Path1251() + "Creatures/Зомби.creature"_cp))));
        QTest::mouseClick(Page->CreatureList->viewport(), Qt::LeftButton, {},
                          Page->CreatureList->RowRect(3).center());
        QCOMPARE(SelectedName(), QStringLiteral("Зомби"));
        const QString card = Page->CardViewer->toPlainText();
        QVERIFY(card.contains(QStringLiteral("Зомби")));
        QVERIFY(!card.contains(QStringLiteral("Ходячий мертвец")));
        QCOMPARE(ListedNames().size(), 6);
        QVERIFY(boxes.Boxes.empty());
    }

    void searchForwardAndBackward() {
        // Found as it is typed, letter by letter, from the top of the list.
        const struct {
            const char* typed;
            const char* found;
        } typing[] = {{"к", "Василиск"}, {"а", "Камень"}, {"м", "Камень"}};
        for (const auto& step : typing) {
            test::TypeText(Page->NameSearchEdit, QString::fromUtf8(step.typed));
            QCOMPARE(SelectedName(), QString::fromUtf8(step.found));
        }
        Page->CreatureList->setCurrentRow(5); // typing starts from the top again
        Page->NameSearchEdit->clear();
        test::TypeText(Page->NameSearchEdit, QStringLiteral("дРаКоН"));
        QCOMPARE(SelectedName(), QStringLiteral("Дракон"));
        QVERIFY(Page->CardViewer->toPlainText().contains(QStringLiteral("Огнедышащий")));
        QTest::keyClick(Page->NameSearchEdit, Qt::Key_Return); // Enter finds the next one
        QCOMPARE(SelectedName(), QStringLiteral("Красный дракон"));
        QTest::mouseClick(Page->FindPreviousButton, Qt::LeftButton);
        QCOMPARE(SelectedName(), QStringLiteral("Дракон"));
        QTest::mouseClick(Page->FindNextButton, Qt::LeftButton);
        QCOMPARE(SelectedName(), QStringLiteral("Красный дракон"));
        QTest::mouseClick(Page->FindNextButton, Qt::LeftButton); // no further match, no wrap-around
        QCOMPARE(SelectedName(), QStringLiteral("Красный дракон"));
        QTest::mouseClick(Page->FindPreviousButton, Qt::LeftButton);
        QCOMPARE(SelectedName(), QStringLiteral("Дракон"));
        QTest::mouseClick(Page->FindPreviousButton, Qt::LeftButton);
        QCOMPARE(SelectedName(), QStringLiteral("Дракон"));
        // Only listed creatures are searched.
        OpenFilter();
        ClickCheckBox(4);
        Key(Qt::Key_Escape);
        Page->NameSearchEdit->setText(QStringLiteral("  зомби "));
        QTest::mouseClick(Page->FindNextButton, Qt::LeftButton);
        QCOMPARE(SelectedName(), QStringLiteral("Дракон"));
    }

    void theSameCreatureOpensOneWindow() {
        Page->CreatureList->setCurrentRow(2); // Дракон
        QTest::mouseClick(Page->BookmarkButton, Qt::LeftButton);
        QCOMPARE(CreatureWindows().size(), 1);
        TovrViewCreatureForm* window = CreatureWindows().front();
        QCOMPARE(window->windowTitle(), QStringLiteral("Существо: Дракон"));
        QVERIFY(window->isVisible());
        QVERIFY(window->CardViewer->toPlainText().contains(QStringLiteral("Огнедышащий")));
        // A link naming it by Id, and a double click on its name, bring back the same window.
        window->hide();
        QVERIFY(!CreatureEntries().front()->isChecked());
        QVERIFY(
            Form->RouteLink(QStringLiteral("creature:") + QString::fromLatin1(HexEncode("dragon")), true));
        QTest::mouseDClick(Page->CreatureList->viewport(), Qt::LeftButton, {},
                           Page->CreatureList->RowRect(2).center());
        QCOMPARE(CreatureWindows().size(), 1);
        QVERIFY(window->isVisible());
        QCOMPARE(CreatureEntries().size(), 1);
        QVERIFY(CreatureEntries().front()->isChecked());
        QCOMPARE(CreatureEntries().front()->text(), QStringLiteral("Существо: Дракон"));
        QCOMPARE(CreatureEntries().front()->data().toInt(), 2000);
    }

    void creatureWindowsMinimiseToHiddenAndCloseForGood() {
        QVERIFY(
            Form->RouteLink(QStringLiteral("creature:") + QString::fromLatin1(HexEncode("Гоблин"_cp)), true));
        QVERIFY(
            Form->RouteLink(QStringLiteral("creature:") + QString::fromLatin1(HexEncode("ЗОМБИ"_cp)), true));
        QCOMPARE(CreatureWindows().size(), 2);
        QCOMPARE(CreatureEntries().size(), 2);
        QCOMPARE(CreatureEntries()[1]->data().toInt(), 2001);
        QVERIFY(Form->CurrentPage() == kBestiaryPage); // a creature link never switches pages

        TovrViewCreatureForm* goblin =
            CreatureWindows()[0]->Creature->Name == "Гоблин"_cp ? CreatureWindows()[0] : CreatureWindows()[1];
        goblin->showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(!goblin->isVisible());
        QVERIFY(!CreatureEntries()[0]->isChecked());
        // Its entry in the bookmarks menu brings it back.
        Form->ShowBookmarkWindow(0);
        QCoreApplication::processEvents();
        QVERIFY(goblin->isVisible());
        QVERIFY(!goblin->isMinimized());
        QVERIFY(CreatureEntries()[0]->isChecked());

        // Closed, it is gone: the other entry is renumbered and opening it again makes a new one.
        QPointer<TovrViewCreatureForm> closed = goblin;
        goblin->show();
        goblin->close();
        QVERIFY(
            Form->RouteLink(QStringLiteral("creature:") + QString::fromLatin1(HexEncode("Гоблин"_cp)), true));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QCOMPARE(CreatureWindows().size(), 2);
        QCOMPARE(CreatureEntries().size(), 2);
        QCOMPARE(CreatureEntries()[0]->text(), QStringLiteral("Существо: Зомби"));
        QCOMPARE(CreatureEntries()[0]->data().toInt(), 2000);
        QCOMPARE(CreatureEntries()[1]->data().toInt(), 2001);
    }

    void missingAndFilteredOutCreatureLinksAreReported() {
        TBoxRecorder boxes;
        // Hex-encoded as in cards: an unknown name, and an Id in another letter case.
        for (const std::string& argument : {std::string("Единорог"_cp), std::string("DRAGON")}) {
            QVERIFY(Form->RouteLink(QStringLiteral("creature:") + QString::fromLatin1(HexEncode(argument)),
                                    true));
            QVERIFY(Installation->LogHas("Not found creature link: " + argument));
        }
        // A creature filtered out of the list cannot be found either.
        OpenFilter();
        ClickCheckBox(4);
        Key(Qt::Key_Escape);
        QVERIFY(
            Form->RouteLink(QStringLiteral("creature:") + QString::fromLatin1(HexEncode("Зомби"_cp)), true));
        QVERIFY(Installation->LogHas("Not found creature link: "_cp + std::string("Зомби"_cp)));
        QCOMPARE(boxes.Boxes.size(), size_t(3));
        for (const TMessageBoxRequest& box : boxes.Boxes) {
            QCOMPARE(box.Text, QStringLiteral("Описание для такого обитателя не найдено"));
            QCOMPARE(box.Caption, QStringLiteral("Ошибка"));
            QVERIFY(box.Icon == TMessageIcon::Error);
        }
        QVERIFY(CreatureWindows().isEmpty());
    }

    // An empty link names no creature: it is reported and opens nothing, not the selected one;
    // "В закладки" and Enter in the list still open the selected creature (the double click:
    // theSameCreatureOpensOneWindow).
    void anEmptyCreatureLinkNamesNone() {
        TBoxRecorder boxes;
        Page->CreatureList->setCurrentRow(2); // Дракон
        QVERIFY(Form->RouteLink(QStringLiteral("creature:"), true));
        QVERIFY(CreatureWindows().isEmpty());
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("Описание для такого обитателя не найдено"));
        QVERIFY(Installation->LogHas("Not found creature link: "));
        const struct {
            const char* how;
            std::function<void()> open;
        } ways[] = {
            {"button", [&] { QTest::mouseClick(Page->BookmarkButton, Qt::LeftButton); }},
            {"Enter", [&] { QTest::keyClick(Page->CreatureList, Qt::Key_Return); }},
        };
        for (const auto& way : ways) {
            way.open();
            QVERIFY2(CreatureWindows().size() == 1, way.how);
            QVERIFY2(CreatureWindows().front()->Creature == Page->SelectedCreature(), way.how);
            CreatureWindows().front()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCOMPARE(boxes.Boxes.size(), size_t(1));
    }

    void linksInCardsAndCreatureWindowsAreRouted() {
        TBoxRecorder boxes;
        const QString link = QStringLiteral("creature:") + QString::fromLatin1(HexEncode("Камень"_cp));
        QVERIFY(Page->CardViewer->ActivateLink(link));
        QCOMPARE(CreatureWindows().size(), 1);
        TovrViewCreatureForm* stone = CreatureWindows().front();
        // The window's own viewer routes its links the same way.
        QVERIFY(stone->CardViewer->ActivateLink(QStringLiteral("creature:") +
                                                QString::fromLatin1(HexEncode("dragon"))));
        QCOMPARE(CreatureWindows().size(), 2);
        QVERIFY(boxes.Boxes.empty());
        // Another scheme with a capital letter is no link of ours.
        QVERIFY(
            !Form->RouteLink(QStringLiteral("Creature:") + QString::fromLatin1(HexEncode("dragon")), true));
    }

    // The drop-down list and its button hook on their own, with short and long lists.
    void dropListSizesItselfToItsItems() {
        struct Opened {
            QRect geometry;
            int rowHeight;
        };
        auto open = [](int items, QPoint at, auto&& check) {
            QWidget window;
            window.setGeometry(at.x(), at.y(), 200, 60);
            auto* button = new QPushButton(QStringLiteral("Список"), &window);
            button->setGeometry(10, 10, 70, 24);
            auto* list = new TDropCheckListBox(&window);
            for (int i = 1; i <= items; ++i)
                list->AddCheckItem(QStringLiteral("Пункт %1").arg(i, 2, 10, QLatin1Char('0')), i % 2 == 0);
            AttachDropList(button, list, 16);
            window.show();
            QApplication::setActiveWindow(&window);
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(list->isVisible());
            QCOMPARE(list->OwnerControl.data(), static_cast<QWidget*>(button));
            check(*button, *list);
        };
        QRect shortList, longList;
        open(3, QPoint(300, 40), [&](QPushButton&, TDropCheckListBox& list) {
            QCOMPARE(list.geometry().height(), list.ItemHeight() * 3 + 2);
            shortList = list.geometry();
        });
        open(40, QPoint(300, 40), [&](QPushButton& button, TDropCheckListBox& list) {
            QCOMPARE(list.geometry().height(), list.ItemHeight() * 16 + 2);
            longList = list.geometry();
            // Page Down moves by 15 and keeps the selection among the 16 rows shown.
            QTest::keyClick(&button, Qt::Key_PageDown);
            QCOMPARE(list.currentRow(), 15);
            QTest::keyClick(&button, Qt::Key_PageDown);
            QCOMPARE(list.currentRow(), 30);
            QCOMPARE(list.TopIndex(), 15);
            QTest::keyClick(&button, Qt::Key_End);
            QCOMPARE(list.currentRow(), 39);
            QCOMPARE(list.TopIndex(), 24);
            QTest::keyClick(&button, Qt::Key_Up);
            QCOMPARE(list.TopIndex(), 24);
            QTest::keyClick(&button, Qt::Key_Home);
            QCOMPARE(list.TopIndex(), 0);
            // Space toggles the selected mark and reports it.
            QSignalSpy clicks(&list, &TDropCheckListBox::CheckClicked);
            QTest::keyClick(&button, Qt::Key_Space);
            QVERIFY(list.Checked(0));
            QCOMPARE(clicks.size(), 1);
            QCOMPARE(clicks.front().front().toInt(), 0);
        });
        // The long list is wider than the button: it gets room for its scroll bar.
        const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        QCOMPARE(longList.width() - shortList.width(), scrollBar);
        QCOMPARE(longList.left(), shortList.left());
    }

private:
    void SelectRowByKeys(int row) {
        Key(Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            Key(Qt::Key_Down);
        QCOMPARE(List().currentRow(), row);
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TBestiaryPageTest)
#include "BestiaryPageTest.moc"
