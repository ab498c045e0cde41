// The game text page driven as the game master drives it: a room entered from the room list,
// choices and go links clicked, an item link, Back and Forward, "Завершить...", a game end and
// "Сброс" with its question answered.
#include "play/GameTextPage.h"
#include "PagesTestSupport.h"
#include "ViewerTestSupport.h"
#include "modules/ItemInfo.h"
#include "modules/ItemsForm.h"
#include "modules/ModuleInfo.h"
#include "modules/ModulesPage.h"
#include "play/NotesViewForm.h"
#include "play/PlayEngine.h"
#include "ui/HtmlViewer.h"
#include "ui/MenuViewerHooks.h"
#include "ui/QtText.h"

#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace ovr {

using test::TInstallation;

namespace {

void WriteModule(const TInstallation& installation) {
    installation.Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n[ВХОД]\ngate = У ворот\n"_cp);
    installation.Write("Modules/tower/gate.room",
                       "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтарые ворота. <go=hall>Пройти в зал</go>\n"
                       "[ВАРИАНТ = hall]\nВойти в зал\n[ВАРИАНТ = #gameover]\nСдаться\n"_cp);
    installation.Write("Modules/tower/hall.room",
                       "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\nПыльный зал. На полу лежит <ITEM=key>.\n"_cp);
    std::string crossroads = "[НАЗВАНИЕ]\nРазвилка\n[ТЕКСТ]\nМного дорог.\n"_cp;
    for (int i = 0; i < 40; ++i)
        crossroads += "[ВАРИАНТ = gate]\nДорога номер "_cp + std::to_string(i) + "\n";
    installation.Write("Modules/tower/crossroads.sector", crossroads);
    installation.Write("Modules/tower/key.ITEM", "[НАЗВАНИЕ]\nКлюч\n[ОПИСАНИЕ]\nСтарый ключ.\n"_cp);
}

} // namespace

class TGameTextPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<test::TBoxRecorder> Boxes;
    std::unique_ptr<TovrMainForm> Form;
    TModulesPage* Page = nullptr;
    TGameTextPage* Text = nullptr;

    QString GameText() const { return Text->HtmlViewer5->toPlainText(); }

    std::vector<int> ChoiceTags() const {
        std::vector<int> tags;
        for (const THtmlViewer* viewer : Text->ChoiceViewers())
            tags.push_back(ViewerTag(viewer));
        return tags;
    }

    void EnterGate() { EnterRoom("gate"); }

    void EnterRoom(const std::string& ident) {
        for (int row = 0; row < Page->ListBox6->model()->rowCount(); ++row) {
            if (Page->RoomByListIndex(row)->Ident == ident) {
                const QRect rect = Page->ListBox6->visualRect(Page->ListBox6->model()->index(row, 0));
                QTest::mouseClick(Page->ListBox6->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(Page->ListBox6->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        QFAIL("the room is not listed");
    }

    void ClickChoice(int tag) {
        for (THtmlViewer* viewer : Text->ChoiceViewers()) {
            if (ViewerTag(viewer) == tag) {
                QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
                QCoreApplication::processEvents(); // the posted choice
                return;
            }
        }
        QFAIL("no such choice");
    }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        Installation->WriteBook();
        WriteModule(*Installation);
        Boxes = std::make_unique<test::TBoxRecorder>(); // answers "Да"
        Form = test::StartMainWindow(*Installation);
        Page = Form->ModulesPage();
        Text = Page->TextPage;
        Form->SetPage(kModulesPage);
        TModuleInfo* tower = Page->SelectedModule();
        QVERIFY(tower != nullptr);
        QVERIFY(QTest::qWaitFor([tower] { return tower->Loaded; }, 10000));
        QTRY_COMPARE(Page->ListBox6->model()->rowCount(), 3);
    }

    void cleanup() {
        Form.reset();
        Boxes.reset();
        Installation.reset();
        ClearItemRegistry();
    }

    void roomListDoubleClickShowsTheRoomAndItsChoices() {
        QVERIFY(Text->SpeedButton30->isEnabled());
        QVERIFY(Text->SpeedButton31->isEnabled());
        EnterGate();
        QCOMPARE(Page->Notebook2->currentIndex(), int(kTextViewPage));
        QVERIFY(GameText().contains(QStringLiteral("Старые ворота.")));
        QCOMPARE(ChoiceTags(), (std::vector<int>{0, 1}));
        const std::vector<THtmlViewer*> choices = Text->ChoiceViewers();
        QCOMPARE(choices[0]->toPlainText(), QStringLiteral("Войти в зал"));
        QVERIFY(choices[1]->y() >= choices[0]->y() + choices[0]->height());
        QVERIFY(Boxes->Boxes.empty());
    }

    void choiceAndGoLinkLeadToTheirRooms() {
        EnterGate();
        ClickChoice(0);
        QVERIFY(GameText().contains(QStringLiteral("Пыльный зал.")));
        QCOMPARE(ChoiceTags(), (std::vector<int>{kTargetEnd})); // no variants: "Завершить..."
        QCOMPARE(Text->ChoiceViewers()[0]->toPlainText(), QStringLiteral("Завершить..."));

        // Back and Forward walk the steps.
        QTest::mouseClick(Text->SpeedButton23, Qt::LeftButton);
        QVERIFY(GameText().contains(QStringLiteral("Старые ворота.")));
        QCOMPARE(ChoiceTags(), (std::vector<int>{0, 1}));
        QTest::mouseClick(Text->SpeedButton24, Qt::LeftButton);
        QVERIFY(GameText().contains(QStringLiteral("Пыльный зал.")));
        QTest::mouseClick(Text->SpeedButton23, Qt::LeftButton);

        // The go link of the text.
        QVERIFY(test::ClickLinkText(*Text->HtmlViewer5, QStringLiteral("Пройти в зал")));
        QVERIFY(GameText().contains(QStringLiteral("Пыльный зал.")));
        QVERIFY(!GameText().contains(QStringLiteral("Старые ворота.")));

        // "Завершить..." leaves the room.
        ClickChoice(kTargetEnd);
        QVERIFY(GameText().contains(QStringLiteral("Выберите комнату или сектор из списка...")));
        QVERIFY(Text->ChoiceViewers().empty());
        QVERIFY(Boxes->Boxes.empty());
    }

    void itemLinkOpensTheItemsWindow() {
        EnterGate();
        ClickChoice(0);
        QString shown;
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<TovrItemsForm*>(QApplication::activeModalWidget());
            QVERIFY(window != nullptr);
            shown = window->ListBox1->currentItem()->text();
            QTest::mouseClick(window->Button1, Qt::LeftButton);
        });
        QVERIFY(test::ClickLinkText(*Text->HtmlViewer5, QStringLiteral("Ключ")));
        QCOMPARE(shown, QStringLiteral("Ключ"));
    }

    void gameEndAndResetClearThePage() {
        EnterGate();
        ClickChoice(1); // "#gameover"
        QCOMPARE(Boxes->Boxes.size(), size_t(1));
        QCOMPARE(Boxes->Boxes[0].Text, QStringLiteral("Игра окончена"));
        QVERIFY(GameText().isEmpty()); // the game starts anew
        QVERIFY(Text->ChoiceViewers().empty());

        EnterGate();
        QVERIFY(GameText().contains(QStringLiteral("Старые ворота.")));
        QTest::mouseClick(Text->SpeedButton25, Qt::LeftButton);
        QCOMPARE(Boxes->Boxes.back().Text, QStringLiteral("Сбросить игру?"));
        QVERIFY(Boxes->Boxes.back().YesNo);
        QVERIFY(GameText().isEmpty());
        QVERIFY(Text->ChoiceViewers().empty());
        QCOMPARE(Form->Engine().CurrentPart, -1);
        // Nothing is left to go back to.
        QTest::mouseClick(Text->SpeedButton23, Qt::LeftButton);
        QVERIFY(GameText().isEmpty());
    }

    void wheelOverAChoiceScrollsTheChoicePanel() {
        EnterRoom("crossroads");
        QCOMPARE(Text->ChoiceViewers().size(), size_t(40));
        QScrollBar* bar = Text->ScrollBox3->verticalScrollBar();
        QVERIFY(bar->maximum() > 240);
        // The wheel turned over the choice in the middle of the panel.
        const auto wheel = [&](int delta) {
            const QPoint middle = Text->ScrollBox3->viewport()->rect().center();
            for (THtmlViewer* choice : Text->ChoiceViewers()) {
                const QPoint local = choice->viewport()->mapFrom(Text->ScrollBox3->viewport(), middle);
                if (!choice->viewport()->rect().contains(local))
                    continue;
                QWheelEvent event(QPointF(local), choice->viewport()->mapToGlobal(QPointF(local)), QPoint(),
                                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(choice->viewport(), &event);
                return;
            }
            QFAIL("no choice in the middle of the panel");
        };
        wheel(-240); // two notches towards the user
        QCOMPARE(bar->value(), 240);
        wheel(120);
        QCOMPARE(bar->value(), 120);
    }

    void toolButtonsWithNothingToShowSaySo() {
        QTest::mouseClick(Text->SpeedButton26, Qt::LeftButton);
        QTest::mouseClick(Text->SpeedButton29, Qt::LeftButton);
        QCOMPARE(Boxes->Boxes.size(), size_t(2));
        QCOMPARE(Boxes->Boxes[0].Text, QStringLiteral("Заметок пока нет"));
        QCOMPARE(Boxes->Boxes[1].Text, QStringLiteral("Описаний пока нет"));
        QTest::mouseClick(Text->SpeedButton34, Qt::LeftButton);
        QVERIFY(Form->MasterNotesWindow().Window() != nullptr);
        QVERIFY(Form->MasterNotesWindow().Window()->isVisible());
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TGameTextPageTest)
#include "GameTextPageTest.moc"
