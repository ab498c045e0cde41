// The fight page driven as the game master drives it: creatures added from the bestiary with a
// count, damage typed for the selected fighters, undo and redo keys, rounds, and the fight kept
// in its file across a restart (a file that cannot be read gives an empty fight and a note).
#include "gui/pages/FightPage.h"
#include "ModalTestSupport.h"
#include "PagesTestSupport.h"
#include "core/combat/FightFile.h"
#include "core/text/TextTools.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/DicePage.h"
#include "gui/pages/FightList.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/NameListView.h"
#include "gui/ui/PagePrinter.h"
#include "gui/ui/QtText.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

namespace ovr {

using test::TInstallation;

class TFightPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TovrMainForm> Form;
    TFightPage* Page = nullptr;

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
    std::vector<int32_t> Lives() const {
        std::vector<int32_t> lives;
        for (const TFighter& fighter : Page->Fight().Fighters())
            lives.push_back(fighter.Life);
        return lives;
    }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        Installation->Write("Creatures/Гоблин.creature"_cp,
                            "[ЖК]\n4+20\n[КД]\n5\n[ПБ]\n14\n[МОРАЛЬ]\n7\n[АТАКИ]\nКопьё: 1К6+1\n"_cp);
        Installation->Write("Creatures/Камень.creature"_cp, "[КД]\n9\n[ОПИСАНИЕ]\nПросто камень.\n"_cp);
        Installation->WriteBook();
    }

    void cleanup() {
        Form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Installation.reset();
    }

    // The bestiary's "В бой" asks how many; the life of each is thrown from the card's dice
    // (logged with the fighter's name), or asked for when the card gives none.
    void addsCreaturesFromTheBestiaryButton() {
        struct Case {
            const char* creature;
            int count;
            int typedLife; // 0: the card's dice are thrown
            int lowest, highest;
        } cases[] = {{"Гоблин", 3, 0, 24, 44}, {"Камень", 2, 12, 12, 12}};
        Start();
        TBestiaryPage* bestiary = Form->BestiaryPage();
        Form->SetPage(kBestiaryPage);
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.creature);
            const size_t before = Page->Fight().Fighters().size();
            const size_t logged = Form->DicePage()->DiceLog().Entries().size();
            int row = 0;
            while (row < bestiary->CreatureList->count() && bestiary->CreatureList->ItemText(row) != name)
                ++row;
            bestiary->CreatureList->setCurrentRow(row);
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
            QCOMPARE(Form->CurrentPage(), int(kBestiaryPage));
            const std::vector<TFighter>& fighters = Page->Fight().Fighters();
            QCOMPARE(fighters.size(), before + size_t(c.count));
            for (int i = 0; i < c.count; ++i) {
                const TFighter& fighter = fighters[before + size_t(i)];
                QCOMPARE(ToQString(fighter.Name), QStringLiteral("%1 %2").arg(name).arg(i + 1));
                QVERIFY2(fighter.FullLife >= c.lowest && fighter.FullLife <= c.highest, c.creature);
                QCOMPARE(fighter.Life, fighter.FullLife);
                QVERIFY(
                    Rows().contains(QStringLiteral("%1 %2|%3 / %3").arg(name).arg(i + 1).arg(fighter.Life)));
            }
            const auto& log = Form->DicePage()->DiceLog().Entries();
            QCOMPARE(log.size(), logged + (c.typedLife > 0 ? 0 : size_t(c.count)));
            if (c.typedLife == 0)
                QCOMPARE(ToQString(log.back().Dice), QStringLiteral("%1 %2: 4к6+20").arg(name).arg(c.count));
        }
        QCOMPARE(Page->Fight().Fighters()[0].ArmourClass, std::optional<int32_t>(5));
        QCOMPARE(Page->Fight().Fighters()[0].Attacks, std::vector<std::string>{"к6+1"_cp});
    }

    // Damage and healing typed for two selected fighters, Enter applies; Ctrl+Z takes it back,
    // Ctrl+Shift+Z does it again; a wrong entry is shown beside the field and changes nothing.
    void typedDamageWithUndoAndRedoKeys() {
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
        const std::vector<int32_t> start = Lives();
        for (const Case& c : cases) {
            SelectWithCtrl({0, 2});
            Page->LifeEdit->clear();
            test::TypeText(Page->LifeEdit, QString::fromUtf8(c.typed));
            QTest::keyClick(Page->LifeEdit, Qt::Key_Return);
            const std::vector<int32_t> after = Lives();
            QCOMPARE(after[1], start[1]);
            for (const int i : {0, 2}) {
                const int change = after[size_t(i)] - start[size_t(i)];
                QVERIFY2(change >= c.lowest && change <= c.highest, c.typed);
            }
            QCOMPARE(Page->MessageLabel->text().isEmpty(), !c.error);
            if (c.error)
                continue;
            QVERIFY(Rows().contains(QStringLiteral("Гоблин 1|%1 / %2").arg(after[0]).arg(start[0])));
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
            const int position =
                static_cast<int>(viewer->document()->toPlainText().indexOf(QString::fromUtf8(c.at)));
            QVERIFY(position >= 0);
            QTextCursor cursor(viewer->document());
            cursor.setPosition(position + 1);
            const QPoint at(viewer->cursorRect(cursor).left() + 2, viewer->cursorRect(cursor).center().y());
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewer->viewport()->mapToGlobal(at));
            QApplication::sendEvent(viewer->viewport(), &event);
            QCOMPARE(offered, c.offered);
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
        SetPrintDialogInterceptor([&](QPrinter& printer) {
            title = printer.docName();
            printed = true;
            return false;
        });
        Page->FighterList->setFocus();
        QTest::keyClick(Page->FighterList, Qt::Key_P, Qt::ControlModifier);
        SetPrintDialogInterceptor({});
        QVERIFY(printed);
        QCOMPARE(title, QStringLiteral("Бой"));
        QVERIFY(Page->FightViewer->toPlainText().contains(QStringLiteral("Гоблин 2")));
    }

    // Alt+8 shows the page; Alt+7 stays the bookmarks' key.
    void altEightShowsTheFightPage() {
        Start();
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
