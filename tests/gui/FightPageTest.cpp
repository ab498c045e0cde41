// The fight page driven as the game master drives it: creatures added from the bestiary, its
// creature window and the search with a count, damage typed for the selected fighters, undo and
// redo keys, rounds, marks, morale, the attack window, the next fighter and removal, the previous
// fight, and the fight kept in its file across a restart (a file that cannot be read gives an
// empty fight and a note).
#include "gui/pages/FightPage.h"
#include "ModalTestSupport.h"
#include "PagesTestSupport.h"
#include "core/combat/FightFile.h"
#include "core/combat/FightReport.h"
#include "core/text/Folders.h"
#include "core/text/TextTools.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CreatureForm.h"
#include "gui/pages/DicePage.h"
#include "gui/pages/FightDialogs.h"
#include "gui/pages/FightList.h"
#include "gui/search/SearchBox.h"
#include "gui/search/SearchResultsModel.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/NameListView.h"
#include "gui/ui/PagePrinter.h"
#include "gui/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace ovr {

using test::TInstallation;

// Every slot gets a new installation with four creature files and the rules book; a slot starts
// the window with Start, after writing any extra files it needs, and the helpers below drive the
// fighter list with mouse clicks and keys.
class TFightPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TovrMainForm> Form;
    // Points into the window's fight page and is not owned here; it is set again on each Start.
    TFightPage* Page = nullptr;

    // Start is kept apart from init so a slot can write files first, or close the window and start
    // a new one over the same installation.
    void Start() {
        Form = test::StartMainWindow(*Installation);
        Page = Form->FightPage();
        QVERIFY(Page != nullptr);
    }
    // The fighter rows as the list shows them: "name|life / full".
    QStringList Rows() const {
        QStringList rows;
        for (int g = 0; g < Page->FighterList->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = Page->FighterList->topLevelItem(g);
            for (int c = 0; c < group->childCount(); ++c)
                rows << group->child(c)->text(TFighterList::kNameColumn).trimmed() + QLatin1Char('|') +
                            group->child(c)->text(TFighterList::kLifeColumn);
        }
        return rows;
    }
    // The selection is cleared, then each fighter's row is Ctrl-clicked at its centre; the list
    // must end up reporting exactly the fighters given, in that order.
    void SelectWithCtrl(const std::vector<int32_t>& fighters) {
        Page->FighterList->clearSelection();
        for (const int32_t fighter : fighters) {
            QTreeWidgetItem* item = Page->FighterList->FighterItem(fighter);
            QVERIFY(item != nullptr);
            const QRect rect = Page->FighterList->visualItemRect(item);
            QTest::mouseClick(Page->FighterList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              rect.center());
        }
        QCOMPARE(Page->FighterList->SelectedFighters(), fighters);
    }
    // The marks under a fighter's row, as shown.
    QStringList MarkRows(int32_t fighter) const {
        QStringList marks;
        if (QTreeWidgetItem* item = Page->FighterList->FighterItem(fighter))
            for (int m = 0; m < item->childCount(); ++m)
                marks << item->child(m)->text(TFighterList::kNameColumn).trimmed();
        return marks;
    }
    // A plain click, so the clicked fighter alone ends up selected.
    void ClickFighter(int32_t fighter) {
        QTreeWidgetItem* item = Page->FighterList->FighterItem(fighter);
        QVERIFY(item != nullptr);
        QTest::mouseClick(Page->FighterList->viewport(), Qt::LeftButton, {},
                          Page->FighterList->visualItemRect(item).center());
    }
    // Types an amount into the damage field for the selected fighters and presses Enter.
    void TypeDamage(const std::vector<int32_t>& fighters, const QString& amount) {
        SelectWithCtrl(fighters);
        // The field is cleared first so the new amount is not added to the text left in it.
        Page->LifeEdit->clear();
        test::TypeText(Page->LifeEdit, amount);
        QTest::keyClick(Page->LifeEdit, Qt::Key_Return);
    }
    // Answers the count window that adding creatures opens.
    void AnswerCount(int count) {
        // WhenModal must be set up before the click that opens the count window, because that
        // click does not return until the window is closed.
        test::WhenModal(this, [count] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            dialog->setIntValue(count);
            dialog->accept();
        });
    }
    // Lives in the order the fight holds its fighters, so the index is the fighter number the list
    // uses.
    std::vector<int32_t> Lives() const {
        std::vector<int32_t> lives;
        for (const TFighter& fighter : Page->Fight().Fighters())
            lives.push_back(fighter.Life);
        return lives;
    }
    // Everything a fighter list shows: each row's texts, colour and fighter, each mark row.
    static QStringList ListShown(const TFighterList& list) {
        QStringList shown;
        // One row becomes its visible cells as "text/colour", then the fighter and mark data, the
        // tooltip, and "closed" for a row that has children but is collapsed; hidden columns are
        // skipped.
        const auto row = [&list](const QTreeWidgetItem* item) {
            QStringList cells;
            for (int column = 0; column < list.columnCount(); ++column)
                if (!list.isColumnHidden(column))
                    cells << item->text(column) + QLatin1Char('/') + item->foreground(column).color().name();
            cells << item->data(TFighterList::kNameColumn, TFighterList::kFighterRole).toString()
                  << item->data(TFighterList::kNameColumn, TFighterList::kMarkRole).toString()
                  << item->toolTip(TFighterList::kNameColumn)
                  << (item->isExpanded() || item->childCount() == 0 ? QString() : QStringLiteral("closed"));
            return cells.join(QLatin1Char('|'));
        };
        // Group, then its fighters, each followed by its marks indented two spaces, so both the
        // order and the nesting are compared.
        for (int g = 0; g < list.topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = list.topLevelItem(g);
            shown << row(group);
            for (int c = 0; c < group->childCount(); ++c) {
                shown << row(group->child(c));
                for (int m = 0; m < group->child(c)->childCount(); ++m)
                    shown << QStringLiteral("  ") + row(group->child(c)->child(m));
            }
        }
        return shown;
    }
    // Everything the fight's page shows: its text and the links in it.
    static QStringList PageShown(const QTextDocument& page) {
        // The plain text lines, then one "text -> href" entry for each link fragment, so a link
        // with a changed target shows up even when the text stays the same.
        QStringList shown = page.toPlainText().split(QLatin1Char('\n'));
        for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    shown << it.fragment().text() + QStringLiteral(" -> ") +
                                 it.fragment().charFormat().anchorHref();
        return shown;
    }
    // The list and the page, changed in place, show what a list and a page made anew would.
    void ShowsAsMadeAnew() {
        // A new list and viewer are built from the current fight; the page's list and viewer,
        // updated step by step, must show exactly what these show.
        TFighterList fresh(nullptr);
        fresh.Show(Page->Fight(), {}, -1);
        QCOMPARE(ListShown(*Page->FighterList), ListShown(fresh));
        THtmlViewer viewer;
        viewer.LoadFromString(FightHtml(Page->Fight(), true), AppDir());
        // QTRY_COMPARE keeps trying because the page's text may be brought up to date over several
        // turns of the event loop.
        QTRY_COMPARE(PageShown(*Page->FightViewer->document()), PageShown(*viewer.document()));
        QCOMPARE(Page->FightViewer->DocumentSource(), FightHtml(Page->Fight(), true));
    }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        // The goblin has life 4к6+20, armour class 5 and morale 7; the stone has no life line, so
        // its life has to be typed in.
        Installation->Write("Creatures/Гоблин.creature"_cp,
                            "[ЖК]\n4+20\n[КД]\n5\n[ПБ]\n14\n[МОРАЛЬ]\n7\n[АТАКИ]\nКопьё: 1К6+1\n"_cp);
        Installation->Write("Creatures/Камень.creature"_cp, "[КД]\n9\n[ОПИСАНИЕ]\nПросто камень.\n"_cp);
        // Morale 11 always holds against 1...11, morale 0 always flees.
        Installation->Write("Creatures/Храбрец.creature"_cp, "[ЖК]\n2+4\n[МОРАЛЬ]\n11\n"_cp);
        Installation->Write("Creatures/Трус.creature"_cp, "[ЖК]\n2+4\n[МОРАЛЬ]\n0\n"_cp);
        Installation->WriteBook();
    }

    // Objects the window scheduled for deletion are deleted before the installation's folder goes.
    void cleanup() {
        Form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Installation.reset();
    }

    // The bestiary's "В бой" asks how many; the life of each is thrown from the card's dice
    // (logged with the fighter's name), or asked for when the card gives none.
    void addsCreaturesFromTheBestiaryButton() {
        // Three goblins each get 4к6+20, so 24 to 44 life; two stones get the typed 12.
        struct Case {
            const char* creature;
            int count;
            int typedLife; // 0: the card's dice are thrown
            int lowest, highest;
        } cases[] = {{"Гоблин", 3, 0, 24, 44}, {"Камень", 2, 12, 12, 12}};
        Start();
        TBestiaryPage* bestiary = Form->BestiaryPage();
        Form->SetPage(kBestiaryPage);
        QVERIFY(!bestiary->FightButton->icon().isNull());
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.creature);
            const size_t before = Page->Fight().Fighters().size();
            const size_t logged = Form->DicePage()->DiceLog().Entries().size();
            int row = 0;
            // The creature is found by its text in the list; the slot expects it to be there.
            while (row < bestiary->CreatureList->count() && bestiary->CreatureList->ItemText(row) != name)
                ++row;
            bestiary->CreatureList->setCurrentRow(row);
            // The life window opens only after the count is accepted, so the handler for it is set
            // up inside the first one, before accept.
            test::WhenModal(this, [&] {
                auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                QCOMPARE(dialog->intValue(), 1);
                dialog->setIntValue(c.count);
                if (c.typedLife > 0)
                    test::WhenModal(this, [&] {
                        auto* life = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                        QVERIFY(life != nullptr);
                        life->setIntValue(c.typedLife);
                        life->accept();
                    });
                dialog->accept();
            });
            QTest::mouseClick(bestiary->FightButton, Qt::LeftButton);
            // Adding from the bestiary leaves the bestiary page on screen.
            QCOMPARE(Form->CurrentPage(), int(kBestiaryPage));
            const std::vector<TFighter>& fighters = Page->Fight().Fighters();
            QCOMPARE(fighters.size(), before + size_t(c.count));
            for (int i = 0; i < c.count; ++i) {
                const TFighter& fighter = fighters[before + size_t(i)];
                // The fighters are named after the creature and numbered from 1 within this
                // addition.
                QCOMPARE(ToQString(fighter.Name), QStringLiteral("%1 %2").arg(name).arg(i + 1));
                QVERIFY2(fighter.FullLife >= c.lowest && fighter.FullLife <= c.highest, c.creature);
                QCOMPARE(fighter.Life, fighter.FullLife);
                QVERIFY(
                    Rows().contains(QStringLiteral("%1 %2|%3 / %3").arg(name).arg(i + 1).arg(fighter.Life)));
            }
            const auto& log = Form->DicePage()->DiceLog().Entries();
            // Each thrown life is one log entry; typed lives add none. The last entry is named
            // after the last fighter, as in "Гоблин 3: 4к6+20".
            QCOMPARE(log.size(), logged + (c.typedLife > 0 ? 0 : size_t(c.count)));
            if (c.typedLife == 0)
                QCOMPARE(ToQString(log.back().Dice), QStringLiteral("%1 %2: 4к6+20").arg(name).arg(c.count));
        }
        // The card's armour class is copied, and its attack "Копьё: 1К6+1" is kept as its dice
        // only, written "к6+1".
        QCOMPARE(Page->Fight().Fighters()[0].ArmourClass, std::optional<int32_t>(5));
        QCOMPARE(Page->Fight().Fighters()[0].Attacks, std::vector<std::string>{"к6+1"_cp});
    }

    // Damage and healing typed for two selected fighters, Enter applies; Ctrl+Z takes it back,
    // Ctrl+Shift+Z does it again; a wrong entry is shown beside the field and changes nothing.
    void typedDamageWithUndoAndRedoKeys() {
        // "7" and "-7" both take 7 away, "+3" heals 3, "2к6" takes 2 to 12, and "абв" is an error
        // and changes nothing.
        struct Case {
            const char* typed;
            int lowest, highest; // the change of life of each selected fighter
            bool error;
        } cases[] = {{"7", -7, -7, false},
                     {"-7", -7, -7, false},
                     {"+3", 3, 3, false},
                     {"2к6", -12, -2, false},
                     {"абв", 0, 0, true}};
        Start();
        Form->SetPage(kFightPage);
        Page->AddCreatures("Гоблин"_cp, 3);
        // Every case is measured against these starting lives, because each case ends with an undo
        // that brings them back.
        const std::vector<int32_t> start = Lives();
        for (const Case& c : cases) {
            SelectWithCtrl({0, 2});
            Page->LifeEdit->clear();
            test::TypeText(Page->LifeEdit, QString::fromUtf8(c.typed));
            QTest::keyClick(Page->LifeEdit, Qt::Key_Return);
            const std::vector<int32_t> after = Lives();
            // Fighter 1 is not selected, so its life must not move.
            QCOMPARE(after[1], start[1]);
            for (const int i : {0, 2}) {
                const int change = after[size_t(i)] - start[size_t(i)];
                QVERIFY2(change >= c.lowest && change <= c.highest, c.typed);
            }
            QCOMPARE(Page->MessageLabel->text().isEmpty(), !c.error);
            if (c.error)
                continue;
            QVERIFY(Rows().contains(QStringLiteral("Гоблин 1|%1 / %2").arg(after[0]).arg(start[0])));
            // Undo, redo, then undo again, so the next case starts from the same lives.
            QTest::keyClick(Page->FighterList, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Lives(), start);
            QTest::keyClick(Page->FighterList, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(Lives(), after);
            QTest::keyClick(Page->FighterList, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Lives(), start);
        }
    }

    // F5 begins a round: its number, both sides' throws and who acts first (or both at once).
    void newRoundShowsTheRoundAndWhoActsFirst() {
        Start();
        Form->SetPage(kFightPage);
        Page->AddCreatures("Гоблин"_cp, 1);
        // F5 three times: the round number goes up by one each time and each side throws 1 to 8; a
        // throw of 5 for the party and 3 for the foes must read "первым действует Отряд".
        for (int number = 1; number <= 3; ++number) {
            QTest::keyClick(Page->FighterList, Qt::Key_F5);
            const TFightRound& round = Page->Fight().Round();
            QCOMPARE(round.Number, number);
            QVERIFY(round.PartyThrow >= 1 && round.PartyThrow <= 8 && round.FoesThrow >= 1 &&
                    round.FoesThrow <= 8);
            const QString first = round.PartyThrow == round.FoesThrow ? QStringLiteral("одновременно")
                                  : round.PartyThrow > round.FoesThrow
                                      ? QStringLiteral("первым действует Отряд")
                                      : QStringLiteral("первым действует Противники");
            QCOMPARE(Page->RoundLabel->text(), QStringLiteral("Раунд %1: Отряд %2, Противники %3, %4")
                                                   .arg(number)
                                                   .arg(round.PartyThrow)
                                                   .arg(round.FoesThrow)
                                                   .arg(first));
        }
    }

    // The fight is in its file after every change: a new window shows it as it was left.
    void theFightSurvivesClosingAndReopeningTheWindow() {
        // Two goblins, a party fighter named "Воин" (three rows in all), 2 damage to fighter 1 and
        // a new round; after the window is closed and a new one started, the data and the rows
        // must be the same and no note shown.
        Start();
        Form->SetPage(kFightPage);
        Page->AddCreatures("Гоблин"_cp, 2);
        test::TypeText(Page->PartyNameEdit, QStringLiteral("Воин"));
        QTest::keyClick(Page->PartyNameEdit, Qt::Key_Return);
        SelectWithCtrl({1});
        test::TypeText(Page->LifeEdit, QStringLiteral("2"));
        QTest::keyClick(Page->LifeEdit, Qt::Key_Return);
        Page->NewRound();
        const TFightData kept = Page->Fight().Data();
        const QStringList rows = Rows();
        QCOMPARE(rows.size(), 3);
        Form->close();
        Form.reset();
        Start();
        QVERIFY(Page->Fight().Data() == kept);
        QCOMPARE(Rows(), rows);
        QVERIFY(Page->NoteLabel->isHidden());
    }

    // A fight file that cannot be read: an empty fight, the file set aside, a note on the page.
    void anUnreadableFightFileGivesAnEmptyFightAndANote() {
        // The fight file is written before the window starts; the page must come up with no
        // fighters, show a note containing "не прочитан", and leave a file named fight.txt.bad.
        Installation->Write("fight.txt", "OLVERNO FIGHT 1\ncurrent\noption 0\nround 3 0 5\n");
        Start();
        QVERIFY(Page->Fight().Fighters().empty());
        QVERIFY(Rows().isEmpty());
        QVERIFY(!Page->NoteLabel->isHidden());
        QVERIFY2(Page->NoteLabel->text().contains(QStringLiteral("не прочитан")),
                 qPrintable(Page->NoteLabel->text()));
        QVERIFY(QFile::exists(Installation->Dir.path() + QStringLiteral("/fight.txt.bad")));
    }

    // The context menu of a creature link in any page offers to add the creature to the fight;
    // that of another link does not.
    void aCreatureLinksContextMenuAddsItToTheFight() {
        Start();
        Form->SetPage(kBestiaryPage);
        THtmlViewer* viewer = Form->BestiaryPage()->CardViewer;
        // One link to a creature, given by its name in hex, and one to a spell.
        viewer->LoadFromString("<html><body><p>Вожак <a href=\"creature:"_cp + HexEncode("Гоблин"_cp) +
                               "\">гоблинов</a> боится <a href=\"spell:"_cp + HexEncode("spark") +
                               "\">искры</a>.</p></body></html>"_cp);
        struct Case {
            const char* at;
            bool offered;
        } cases[] = {{"гоблинов", true}, {"искры", false}};
        for (const Case& c : cases) {
            const size_t before = Page->Fight().Fighters().size();
            bool offered = false;
            // The context menu blocks sendEvent while it is open, so the check runs from a zero
            // timer once the menu is up: it looks for the action by name, closes the menu, and,
            // when the action is there, answers the count with 2 and triggers it.
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu != nullptr);
                QAction* fight = menu->findChild<QAction*>(QStringLiteral("AddToFightAction"));
                offered = fight != nullptr;
                menu->close();
                if (fight == nullptr)
                    return;
                test::WhenModal(this, [] {
                    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                    QVERIFY(dialog != nullptr);
                    dialog->setIntValue(2);
                    dialog->accept();
                });
                fight->trigger();
            });
            // The point lies inside the link's first character: one character past where its text
            // starts, 2 px right of the caret.
            const int position =
                static_cast<int>(viewer->document()->toPlainText().indexOf(QString::fromUtf8(c.at)));
            QVERIFY(position >= 0);
            QTextCursor cursor(viewer->document());
            cursor.setPosition(position + 1);
            const QPoint at(viewer->cursorRect(cursor).left() + 2, viewer->cursorRect(cursor).center().y());
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewer->viewport()->mapToGlobal(at));
            QApplication::sendEvent(viewer->viewport(), &event);
            QCOMPARE(offered, c.offered);
            // Only the creature link adds fighters, two of them.
            QCOMPARE(Page->Fight().Fighters().size(), before + (c.offered ? 2 : 0));
        }
        QCOMPARE(ToQString(Page->Fight().Fighters().back().Name), QStringLiteral("Гоблин 2"));
    }

    // Ctrl+P prints the fight as it stands, whichever control of the page has the keyboard.
    void ctrlPPrintsTheFight() {
        Start();
        Form->SetPage(kFightPage);
        Page->AddCreatures("Гоблин"_cp, 2);
        QString title;
        bool printed = false;
        // The interceptor records the printer's document name; it is removed straight after the
        // key press, so no other slot is affected.
        SetPrintDialogInterceptor([&](QPrinter& printer) {
            title = printer.docName();
            printed = true;
            return false;
        });
        // Focus is put on the list on purpose: Ctrl+P must print from there too, with the fight's
        // title "Бой".
        Page->FighterList->setFocus();
        QTest::keyClick(Page->FighterList, Qt::Key_P, Qt::ControlModifier);
        SetPrintDialogInterceptor({});
        QVERIFY(printed);
        QCOMPARE(title, QStringLiteral("Бой"));
        QVERIFY(Page->FightViewer->toPlainText().contains(QStringLiteral("Гоблин 2")));
    }

    // A mark typed for the selected fighters with a number of rounds counts down with each F5 and
    // is gone at zero; one without rounds stays. Marks typed once are offered again in the box.
    void marksCountDownWithTheRoundsAndAreOfferedAgain() {
        Start();
        Form->SetPage(kFightPage);
        Page->AddCreatures("Гоблин"_cp, 2);
        struct Mark {
            const char* text;
            int rounds;
            std::vector<int32_t> fighters;
        } marks[] = {{"ослеплён", 2, {0}}, {"под заклинанием Сон", 0, {0, 1}}};
        // For each mark, the rounds are typed in the spin box first; Ctrl+M must move the focus to
        // the mark box or its line edit, and Enter adds the mark with no message shown.
        for (const Mark& mark : marks) {
            SelectWithCtrl(mark.fighters);
            Page->MarkRoundsSpin->setFocus();
            Page->MarkRoundsSpin->selectAll();
            QTest::keyClicks(Page->MarkRoundsSpin, QString::number(mark.rounds));
            QTest::keyClick(Page->FighterList, Qt::Key_M, Qt::ControlModifier);
            QWidget* field = QApplication::focusWidget();
            QVERIFY(field == Page->MarkBox || field == Page->MarkBox->lineEdit());
            test::TypeText(field, QString::fromUtf8(mark.text));
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY2(Page->MessageLabel->isHidden(), qPrintable(Page->MessageLabel->text()));
        }
        // "ослеплён" on fighter 0 counts down 2, then 1, then is gone; "под заклинанием Сон" was
        // given 0 rounds and stays on both fighters through all four F5 presses.
        const QStringList afterRounds[] = {
            {QStringLiteral("• ослеплён (ещё 2 р.)"), QStringLiteral("• под заклинанием Сон")},
            {QStringLiteral("• ослеплён (ещё 1 р.)"), QStringLiteral("• под заклинанием Сон")},
            {QStringLiteral("• под заклинанием Сон")},
            {QStringLiteral("• под заклинанием Сон")},
        };
        for (const QStringList& expected : afterRounds) {
            QCOMPARE(MarkRows(0), expected);
            QCOMPARE(MarkRows(1), QStringList{QStringLiteral("• под заклинанием Сон")});
            QTest::keyClick(Page->FighterList, Qt::Key_F5);
        }
        QStringList offered;
        for (int i = 0; i < Page->MarkBox->count(); ++i)
            offered << Page->MarkBox->itemText(i);
        // The box offers both typed marks, the later one first, and is left empty.
        QCOMPARE(offered, (QStringList{QStringLiteral("под заклинанием Сон"), QStringLiteral("ослеплён")}));
        QVERIFY(Page->MarkBox->currentText().isEmpty());
    }

    // When a side has lost half its fighters or its leader (the first of the side) the page says so
    // and "Проверить мораль" throws 1...11 for each creature standing: a throw above its morale flees.
    void moraleIsCalledForAndShowsWhoFlees() {
        // Fighters 0 and 1 are Храбрец 1 and 2 with morale 11, fighters 2 and 3 are Трус 1 and 2
        // with morale 0, and fighter 0 leads. Felling fighter 3 alone, one of four and not the
        // leader, calls for no check, while felling the leader calls for one. A throw of 1 to 11
        // is above 0 every time and above 11 never, so the cowards flee and the brave hold.
        struct Case {
            std::vector<int32_t> felled;
            const char* note; // empty: no check called for
            const char* fleeing;
            const char* holding;
        } cases[] = {
            {{}, "", "", ""},
            {{3}, "", "", ""},
            {{0},
             "Противники: выбыло 1 из 4, выбыл вожак — нужна проверка морали",
             "Трус 1, Трус 2",
             "Храбрец 2"},
            {{2, 3}, "Противники: выбыло 2 из 4 — нужна проверка морали", "", "Храбрец 1, Храбрец 2"},
            {{0, 2}, "Противники: выбыло 2 из 4, выбыл вожак — нужна проверка морали", "Трус 2", "Храбрец 2"},
        };
        SeedRandom(2121);
        Start();
        Form->SetPage(kFightPage);
        Page->AddCreatures("Храбрец"_cp, 2);
        Page->AddCreatures("Трус"_cp, 2);
        // One entry looks like "Трус 1 (5 против 0)": name, throw, morale.
        const QRegularExpression entry(QStringLiteral("^(.+) \\((\\d+) против (\\d+)\\)$"));
        for (const Case& c : cases) {
            if (!c.felled.empty())
                TypeDamage(c.felled, QStringLiteral("99"));
            QCOMPARE(Page->MoraleLabel->text(), QString::fromUtf8(c.note));
            // The button is on only while a note calls for a check.
            QCOMPARE(Page->MoraleButton->isEnabled(), *c.note != 0);
            if (*c.note != 0) {
                const size_t logged = Form->DicePage()->DiceLog().Entries().size();
                QTest::keyClick(Page->FighterList, Qt::Key_F7);
                QVERIFY(!Page->MoraleResultLabel->isHidden());
                const QString shown = Page->MoraleResultLabel->text();
                const QRegularExpressionMatch parts =
                    QRegularExpression(QStringLiteral("^Противники: бегут — (.+); держатся — (.+)$"))
                        .match(shown);
                QVERIFY2(parts.hasMatch(), qPrintable(shown));
                QStringList names[2];
                // The first group lists those who flee and the second those who hold; "никто"
                // stands for an empty group. A throw above the morale must be in the fleeing group
                // and nowhere else.
                for (int kind = 0; kind < 2; ++kind) {
                    if (parts.captured(kind + 1) == QStringLiteral("никто"))
                        continue;
                    for (const QString& one : parts.captured(kind + 1).split(QStringLiteral(", "))) {
                        const QRegularExpressionMatch at = entry.match(one);
                        QVERIFY2(at.hasMatch(), qPrintable(one));
                        const int thrown = at.captured(2).toInt(), morale = at.captured(3).toInt();
                        QVERIFY(thrown >= 1 && thrown <= 11);
                        QCOMPARE(thrown > morale, kind == 0);
                        names[kind] << at.captured(1);
                    }
                }
                QCOMPARE(names[0].join(QStringLiteral(", ")), QString::fromUtf8(c.fleeing));
                QCOMPARE(names[1].join(QStringLiteral(", ")), QString::fromUtf8(c.holding));
                // Each creature checked adds exactly one entry to the dice log.
                QCOMPARE(Form->DicePage()->DiceLog().Entries().size(),
                         logged + size_t(names[0].size() + names[1].size()));
            }
            // The damage is undone so the next case fells its fighters in an untouched fight.
            if (!c.felled.empty())
                QTest::keyClick(Page->FighterList, Qt::Key_Z, Qt::ControlModifier);
        }
    }

    // F6 opens the attack window for the current fighter against the first foe standing: 1...18
    // plus the modifier against 8 plus the target's armour class; on a hit "Нанести урон" applies
    // the attack's thrown damage to the target, a miss offers nothing to apply.
    void theAttackWindowThrowsAndAppliesDamage() {
        // A modifier of +1000 or -1000 settles hit or miss whatever the 1...18 throw; the party
        // fighter has no armour class, so the throw is against 8.
        struct Case {
            const char* modifier;
            bool hit;
        } cases[] = {{"1000", true}, {"-1000", false}};
        SeedRandom(2122);
        Start();
        Form->SetPage(kFightPage);
        Page->AddCreatures("Гоблин"_cp, 1);
        test::TypeText(Page->PartyNameEdit, QStringLiteral("Воин"));
        QTest::keyClick(Page->PartyNameEdit, Qt::Key_Return);
        for (const Case& c : cases) {
            QApplication::setActiveWindow(Form.get()); // the window closed before may have left it inactive
            QVERIFY(QTest::qWaitForWindowActive(Form.get()));
            ClickFighter(0);
            // Fighter 1 is "Воин", added after the goblin; its row shows 10 as full life.
            const int32_t before = Page->Fight().Fighters()[1].Life;
            int damage = 0;
            bool opened = false;
            // The handler runs inside the attack window. On a miss Escape closes it and damage
            // stays 0; on a hit the number on "Нанести урон" must also end the result text.
            test::WhenModal(this, [&] {
                auto* dialog = qobject_cast<TAttackDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                opened = true;
                QCOMPARE(dialog->AttackerBox->currentText(), QStringLiteral("Гоблин 1"));
                QCOMPARE(dialog->TargetBox->currentText(), QStringLiteral("Воин"));
                QCOMPARE(dialog->AttackBox->currentText(), QStringLiteral("к6+1"));
                dialog->ModifierEdit->clear();
                test::TypeText(dialog->ModifierEdit, QString::fromLatin1(c.modifier));
                QTest::mouseClick(dialog->ThrowButton, Qt::LeftButton);
                const QString result = dialog->ResultLabel->text();
                QVERIFY2(result.contains(c.hit ? QStringLiteral("попадание") : QStringLiteral("промах")),
                         qPrintable(result));
                QVERIFY2(result.contains(QStringLiteral("против 8")), qPrintable(result));
                QCOMPARE(dialog->ApplyButton->isEnabled(), c.hit);
                if (!c.hit) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    return;
                }
                const QRegularExpressionMatch shown =
                    QRegularExpression(QStringLiteral("^Нанести урон (\\d+)$"))
                        .match(dialog->ApplyButton->text());
                QVERIFY2(shown.hasMatch(), qPrintable(dialog->ApplyButton->text()));
                damage = shown.captured(1).toInt();
                QVERIFY(result.endsWith(QStringLiteral("урон %1").arg(damage)));
                QTest::mouseClick(dialog->ApplyButton, Qt::LeftButton);
            });
            // F6 returns only once the attack window is closed, so afterwards no modal window may
            // be left.
            QTest::keyClick(Page->FighterList, Qt::Key_F6);
            QVERIFY(opened);
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            if (c.hit)
                QVERIFY2(damage >= 2 && damage <= 7, qPrintable(QString::number(damage)));
            QCOMPARE(Page->Fight().Fighters()[1].Life, before - damage);
            QVERIFY(Rows().contains(QStringLiteral("Воин|%1 / 10").arg(before - damage)));
        }
    }

    // "Новый бой" (F8) keeps the fight as the previous one; "Предыдущий бой" swaps the two.
    void newFightKeepsThePreviousOneToSwapWith() {
        Start();
        Form->SetPage(kFightPage);
        // There is no previous fight yet, so the button is off.
        QVERIFY(!Page->PreviousFightButton->isEnabled());
        QVERIFY(Page->NewFightButton->toolTip().contains(QStringLiteral("F8")));
        Page->AddCreatures("Гоблин"_cp, 2);
        const QStringList goblins = Rows();
        // F8 leaves the list empty and turns the previous-fight button on.
        QTest::keyClick(Page->FighterList, Qt::Key_F8);
        QVERIFY(Rows().isEmpty());
        QVERIFY(Page->PreviousFightButton->isEnabled());
        test::TypeText(Page->PartyNameEdit, QStringLiteral("Воин"));
        QTest::keyClick(Page->PartyNameEdit, Qt::Key_Return);
        const QStringList warrior = Rows();
        QCOMPARE(warrior.size(), 1);
        // Each press swaps the two fights: goblins, warrior, goblins.
        for (const QStringList& expected : {goblins, warrior, goblins}) {
            QTest::mouseClick(Page->PreviousFightButton, Qt::LeftButton);
            QCOMPARE(Rows(), expected);
        }
        // A new fight started from the goblins keeps them as the previous fight, so one press
        // brings them back.
        QTest::mouseClick(Page->NewFightButton, Qt::LeftButton);
        QVERIFY(Rows().isEmpty());
        QTest::mouseClick(Page->PreviousFightButton, Qt::LeftButton);
        QCOMPARE(Rows(), goblins);
    }

    // In the list N goes to the next fighter in acting order (past those down, round the end) and
    // Delete removes the selected mark, else the selected fighter.
    void nextFighterAndDeleteKeys() {
        Start();
        Form->SetPage(kFightPage);
        Page->AddCreatures("Гоблин"_cp, 4);
        // Fighter 1 falls before the round, so N skips it: starting from 0, the order is 2, 3,
        // then round the end to 0, then 2.
        TypeDamage({1}, QStringLiteral("99"));
        QTest::keyClick(Page->FighterList, Qt::Key_F5);
        ClickFighter(0);
        for (const int32_t next : {2, 3, 0, 2}) {
            QTest::keyClick(Page->FighterList, Qt::Key_N);
            QCOMPARE(Page->FighterList->CurrentFighter(), next);
            QCOMPARE(Page->FighterList->SelectedFighters(), std::vector<int32_t>{next});
        }
        SelectWithCtrl({2});
        test::TypeText(Page->MarkBox->lineEdit(), QStringLiteral("ослеплён"));
        QTest::keyClick(Page->MarkBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(MarkRows(2).size(), 1);
        QTreeWidgetItem* mark = Page->FighterList->FighterItem(2)->child(0);
        // Clicking the mark row selects the mark, so the first Delete takes the mark away and the
        // second takes the fighter.
        QTest::mouseClick(Page->FighterList->viewport(), Qt::LeftButton, {},
                          Page->FighterList->visualItemRect(mark).center());
        struct Step {
            QStringList rows;
            int marks; // of "Гоблин 3"
        } steps[] = {
            {{QStringLiteral("Гоблин 1"), QStringLiteral("Гоблин 2 (выбыл)"), QStringLiteral("Гоблин 3"),
              QStringLiteral("Гоблин 4")},
             0},
            {{QStringLiteral("Гоблин 1"), QStringLiteral("Гоблин 2 (выбыл)"), QStringLiteral("Гоблин 4")},
             -1},
        };
        // After the first Delete all four rows stay and "Гоблин 3" has no marks; after the second
        // its row is gone, so its marks are not checked (-1).
        for (const Step& step : steps) {
            QTest::keyClick(Page->FighterList, Qt::Key_Delete);
            QStringList names;
            for (const QString& row : Rows())
                names << row.section(QLatin1Char('|'), 0, 0);
            QCOMPARE(names, step.rows);
            if (step.marks >= 0)
                QCOMPARE(MarkRows(2).size(), step.marks);
        }
    }

    // The creature window's "В бой" sits under the card, not over it, and adds the creature.
    void theCreatureWindowAddsToTheFight() {
        Start();
        // Following a creature link with the second argument true opens the creature window; it is
        // found among the visible top-level widgets.
        QVERIFY(
            Form->RouteLink(QStringLiteral("creature:") + QString::fromLatin1(HexEncode("Гоблин"_cp)), true));
        TovrViewCreatureForm* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TovrViewCreatureForm*>(top); form && form->isVisible())
                window = form;
        QVERIFY(window != nullptr);
        // At the usual, a small and a large size the button must stay inside the window and must
        // not overlap the card.
        for (const QSize size : {QSize(395, 294), QSize(250, 160), QSize(700, 500)}) {
            window->resize(size);
            QCoreApplication::processEvents();
            const QRect button = window->FightButton->geometry();
            QVERIFY(window->rect().contains(button));
            QVERIFY2(!button.intersects(window->CardViewer->geometry()),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        }
        QVERIFY(!window->FightButton->icon().isNull());
        AnswerCount(2);
        QTest::mouseClick(window->FightButton, Qt::LeftButton);
        QCOMPARE(Rows().size(), 2);
        QCOMPARE(ToQString(Page->Fight().Fighters().back().Name), QStringLiteral("Гоблин 2"));
    }

    // A creature found by the search offers "Добавить в бой..." in its context menu.
    void aSearchResultsContextMenuAddsToTheFight() {
        Start();
        // Waits up to 10 s for the search index, so that typing finds the creature.
        QTRY_VERIFY_WITH_TIMEOUT(Form->SearchIndex().Idle(), 10000);
        TSearchBox* box = Form->SearchBox();
        box->SearchEdit->setFocus();
        test::TypeText(box->SearchEdit, QStringLiteral("Трус"));
        QTRY_VERIFY(box->ResultsShown());
        int row = -1;
        // The row is one that has a result and whose text is exactly "Трус".
        for (int r = 0; r < box->Results->rowCount() && row < 0; ++r)
            if (box->Results->ResultAt(r) != nullptr &&
                box->Results->index(r).data().toString() == QStringLiteral("Трус"))
                row = r;
        QVERIFY(row >= 0);
        // As with the viewer's menu, the action is triggered from a zero timer while the menu is
        // open; the count window is answered with 3.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QAction* fight = menu->findChild<QAction*>(QStringLiteral("AddToFightAction"));
            QVERIFY(fight != nullptr);
            menu->close();
            AnswerCount(3);
            fight->trigger();
        });
        const QPoint at = box->ResultList->visualRect(box->Results->index(row)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->ResultList->viewport()->mapToGlobal(at));
        QApplication::sendEvent(box->ResultList->viewport(), &event);
        QCOMPARE(Rows().size(), 3);
        QCOMPARE(ToQString(Page->Fight().Fighters().back().Name), QStringLiteral("Трус 3"));
        // Adding to the fight closes the search results.
        QVERIFY(!box->ResultsShown());
    }

    // The list and the page change only what a change touched: after every kind of change, in a
    // fight too large for its page to be put right at once, both show what they would show made
    // anew, and the selection is the one the change leaves.
    void theListAndThePageFollowEveryChange() {
        Start();
        Form->SetPage(kFightPage);
        // 20 goblins and the warrior: 21 fighters, numbered 0 to 20.
        Page->AddCreatures("Гоблин"_cp, 20);
        Page->PartyNameEdit->setText(QStringLiteral("Воин"));
        QTest::keyClick(Page->PartyNameEdit, Qt::Key_Return);
        const auto mark = [this](const std::vector<int32_t>& fighters, const QString& text, int rounds) {
            SelectWithCtrl(fighters);
            Page->MarkRoundsSpin->setValue(rounds);
            Page->MarkBox->setCurrentText(text);
            QTest::mouseClick(Page->AddMarkButton, Qt::LeftButton);
        };
        // keys returns an action that presses the key on the list, so a step can be a single key
        // or call it a few times.
        const auto keys = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            return [this, key, modifiers] { QTest::keyClick(Page->FighterList, key, modifiers); };
        };
        std::vector<int32_t> all(21);
        for (int32_t i = 0; i < 21; ++i)
            all[static_cast<size_t>(i)] = i;
        // Each step changes the fight in a different way and lists the fighters that must be
        // selected afterwards; removing 2 and 6 leaves 2 selected, and removing the last one, 20,
        // leaves 19.
        struct Step {
            const char* name;
            std::function<void()> act;
            std::vector<int32_t> selected; // afterwards
        } steps[] = {
            {"marks on all, counting", [&] { mark(all, QStringLiteral("в строю"), 5); }, all},
            {"a mark that ends",
             [&] {
                 mark({0, 3, 5}, QStringLiteral("ослеплён"), 1);
             },
             {0, 3, 5}},
            {"new round drops it", keys(Qt::Key_F5), {0, 3, 5}},
            {"two fall",
             [&] {
                 TypeDamage({1, 4}, QStringLiteral("99"));
             },
             {1, 4}},
            {"two removed in the middle",
             [&] {
                 SelectWithCtrl({2, 6});
                 keys(Qt::Key_Delete)();
             },
             {2}},
            {"undo brings them back", keys(Qt::Key_Z, Qt::ControlModifier), {2}},
            {"each throws", [this] { QTest::mouseClick(Page->PerFighterCheck, Qt::LeftButton); }, {2}},
            {"a round in order of throws", keys(Qt::Key_F5), {2}},
            {"another round", keys(Qt::Key_F5), {2}},
            {"undo twice",
             [&] {
                 keys(Qt::Key_Z, Qt::ControlModifier)();
                 keys(Qt::Key_Z, Qt::ControlModifier)();
             },
             {2}},
            {"redo", keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), {2}},
            {"a fallen one healed", [&] { TypeDamage({1}, QStringLiteral("+200")); }, {1}},
            {"the last one removed",
             [&] {
                 SelectWithCtrl({20});
                 keys(Qt::Key_Delete)();
             },
             {19}},
            {"a new fight", [this] { QTest::mouseClick(Page->NewFightButton, Qt::LeftButton); }, {}},
            {"back to this one",
             [this] { QTest::mouseClick(Page->PreviousFightButton, Qt::LeftButton); },
             {}},
        };
        for (const Step& step : steps) {
            step.act();
            // The message must be hidden or without a style sheet after every step.
            QVERIFY2(
                Page->MessageLabel->isHidden() || Page->MessageLabel->styleSheet().isEmpty(),
                qPrintable(QString::fromUtf8(step.name) + QStringLiteral(": ") + Page->MessageLabel->text()));
            ShowsAsMadeAnew();
            // A failed check inside ShowsAsMadeAnew returns only from that helper, so the slot
            // stops here and names the step.
            if (QTest::currentTestFailed())
                QFAIL(step.name);
            QCOMPARE(Page->FighterList->SelectedFighters(), step.selected);
        }
    }

    // Alt+8 shows the page; Alt+7 stays the bookmarks' key.
    void altEightShowsTheFightPage() {
        Start();
        // Alt+8 must bring up the page, check its button and be named in that button's tooltip,
        // while the bookmarks button still names Alt+7.
        QTest::keyClick(Form.get(), Qt::Key_8, Qt::AltModifier);
        QCOMPARE(Form->CurrentPage(), int(kFightPage));
        QCOMPARE(Form->Pages->currentWidget()->objectName(), QStringLiteral("Fight"));
        QVERIFY(Form->PageButton(kFightPage)->isChecked());
        QVERIFY(Form->PageButton(kFightPage)->toolTip().contains(QStringLiteral("Alt+8")));
        QVERIFY(Form->TopPanel->BookmarksButton->toolTip().contains(QStringLiteral("Alt+7")));
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TFightPageTest)
#include "FightPageTest.moc"
