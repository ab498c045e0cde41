// The game text page driven as the game master drives it: a room entered from the room list,
// choices and go links clicked, an item link, Back and Forward, "Завершить...", a game end and
// "Сброс" with its question answered.
#include "gui/play/GameTextPage.h"
#include "ModalTestSupport.h"
#include "PlayTestSupport.h"
#include "ViewerTestSupport.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/PlayEngine.h"
#include "gui/modules/ItemsForm.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/DicePage.h"
#include "gui/play/NotesViewForm.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/MenuViewerHooks.h"
#include "gui/ui/QtText.h"
#include "gui/ui/ViewerZoom.h"

#include <QAbstractTextDocumentLayout>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

namespace ovr {

using test::TInstallation;

namespace {

constexpr int kStairSteps = 100;

void WriteModule(const TInstallation& installation) {
    installation.Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n[ВХОД]\ngate = У ворот\n"_cp);
    installation.Write("Modules/tower/gate.room",
                       "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтарые ворота. <go=hall>Пройти в зал</go>\n"
                       "[ВАРИАНТ = hall]\nВойти в зал\n[ВАРИАНТ = #gameover]\nСдаться\n"_cp);
    installation.Write("Modules/tower/hall.room",
                       "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\nПыльный зал. На полу лежит <ITEM=key>. Ловушка: 1К6.\n"_cp);
    std::string crossroads = "[НАЗВАНИЕ]\nРазвилка\n[ТЕКСТ]\nМного дорог.\n"_cp;
    for (int i = 0; i < 40; ++i)
        crossroads += "[ВАРИАНТ = gate]\nДорога номер "_cp + std::to_string(i) + "\n";
    installation.Write("Modules/tower/crossroads.sector", crossroads);
    installation.Write("Modules/tower/key.ITEM", "[НАЗВАНИЕ]\nКлюч\n[ОПИСАНИЕ]\nСтарый ключ.\n"_cp);
    // A room whose table file is gone.
    installation.Write("Modules/tower/vault.room",
                       "[НАЗВАНИЕ]\nХранилище\n[ТЕКСТ]\nСундук. <table=gone.table> Пусто.\n"_cp);
    // A walk whose parts hold what the page shows: go and item links, indents, a line break, bold
    // text, a table, an include, a picture; a side room named like it.
    installation.Write("Modules/tower/walk.room", R"([НАЗВАНИЕ]
Переход
[ТЕКСТ]
Коридор. <go=second>Вперёд</go>, на полу <ITEM=key>.
    Отступ в четыре пробела.
[ВАРИАНТ = second]
Дальше
[ТЕКСТ = second]
<b>Второй</b> зал.<br>Новая строка. <go=third>Дальше</go> или <go=side>в сторону</go>.
<table=signs.table>
[ТЕКСТ = third]
  <inc=note>
<img=torch.png> Конец. <go=#end>Уйти</go>
[ТЕКСТ = note]
Заметка
в две строки
)"_cp);
    installation.Write("Modules/tower/side.room",
                       "[НАЗВАНИЕ]\nПереход\n[ТЕКСТ]\nБоковой ход. <go=walk.third>Назад</go>\n"_cp);
    installation.Write("Modules/tower/signs.table", "[ТАБЛИЦА]\nстолбцов = 2, заголовок = да\n"
                                                    "[ЯЧЕЙКА]\nЗнак\n[ЯЧЕЙКА]\nСмысл\n"
                                                    "[ЯЧЕЙКА]\nКруг\n[ЯЧЕЙКА]\nОпасность\n"_cp);
    // A visit long enough to be shown from its end first: bold text, indents and tables among
    // its parts, each part leading to the next.
    std::string stairs = "[НАЗВАНИЕ]\nЛестница\n"_cp;
    for (int i = 0; i < kStairSteps; ++i) {
        const std::string next = std::to_string(i + 1);
        stairs += "[ТЕКСТ = s"_cp + std::to_string(i) + "]\n<b>Ступень "_cp + std::to_string(i) +
                  ".</b> <go=s"_cp + next + ">Выше "_cp + next + "</go>\n    Отступ.\n"_cp;
        if (i % 10 == 0)
            stairs += "<table=signs.table>\n";
    }
    installation.Write("Modules/tower/stairs.room", stairs);
    // A room longer than the pane: a long entering text, a long part and a short one.
    std::string belfry = "[НАЗВАНИЕ]\nКолокольня\n[ТЕКСТ]\nНачало колокольни.<br>\n"_cp;
    for (int i = 0; i < 60; ++i)
        belfry += "Строка входа "_cp + std::to_string(i) + ".<br>\n";
    belfry += "[ВАРИАНТ = long]\nДлинная часть\n[ВАРИАНТ = short]\nКороткая часть\n[ВАРИАНТ = #exit]\n"
              "Вернуться к выбору входа в модуль\n[ТЕКСТ = long]\nНачало длинной части.<br>\n"_cp;
    for (int i = 0; i < 60; ++i)
        belfry += "Строка части "_cp + std::to_string(i) + ".<br>\n";
    belfry += "[ВАРИАНТ = short]\nКороткая часть\n[ТЕКСТ = short]\nКороткая часть.\n"_cp;
    installation.Write("Modules/tower/belfry.room", belfry);
}

// The top of the block that begins with `text`, in the viewer's document, less its scroll position.
int BlockTopInView(THtmlViewer& viewer, const QString& text) {
    for (QTextBlock block = viewer.document()->begin(); block.isValid(); block = block.next())
        if (block.text().startsWith(text))
            return static_cast<int>(viewer.document()->documentLayout()->blockBoundingRect(block).top()) -
                   viewer.Position();
    return -100000;
}

// Two formats alike. The number of the object (table, list) a format belongs to is the document's
// own: the objects are compared on their own.
bool Alike(QTextFormat a, QTextFormat b) {
    a.clearProperty(QTextFormat::ObjectIndex);
    b.clearProperty(QTextFormat::ObjectIndex);
    return a == b;
}

// Everything the document gives the layout, compared block by block: text, block and character
// formats, the frames (tables) holding the blocks, and the links.
void CompareDocuments(const QTextDocument& shown, const QTextDocument& fresh) {
    QCOMPARE(shown.toPlainText(), fresh.toPlainText());
    QCOMPARE(shown.blockCount(), fresh.blockCount());
    QVERIFY(Alike(shown.rootFrame()->frameFormat(), fresh.rootFrame()->frameFormat()));
    QStringList shownLinks, freshLinks;
    for (QTextBlock a = shown.begin(), b = fresh.begin(); a.isValid(); a = a.next(), b = b.next()) {
        QCOMPARE(a.text(), b.text());
        QVERIFY2(Alike(a.blockFormat(), b.blockFormat()), qPrintable(a.text()));
        QVERIFY2(Alike(a.charFormat(), b.charFormat()), qPrintable(a.text()));
        QVERIFY(Alike(QTextCursor(a).currentFrame()->frameFormat(),
                      QTextCursor(b).currentFrame()->frameFormat()));
        QTextBlock::iterator i = a.begin(), j = b.begin();
        for (; !i.atEnd() && !j.atEnd(); ++i, ++j) {
            QCOMPARE(i.fragment().text(), j.fragment().text());
            QVERIFY2(Alike(i.fragment().charFormat(), j.fragment().charFormat()),
                     qPrintable(i.fragment().text()));
            shownLinks << i.fragment().charFormat().anchorHref();
            freshLinks << j.fragment().charFormat().anchorHref();
        }
        QVERIFY(i.atEnd() && j.atEnd());
    }
    QCOMPARE(shownLinks, freshLinks);
}

} // namespace

class TGameTextPageTest : public QObject {
    Q_OBJECT

private:
    test::TPlayFixture Play;
    TModulesPage* Page = nullptr;
    TGameTextPage* Text = nullptr;

private slots:
    void init() {
        Play.Start(WriteModule, 8);
        Page = Play.Page;
        Text = Play.Text;
    }

    void cleanup() { Play.Stop(); }

    void roomListDoubleClickShowsTheRoomAndItsChoices() {
        QVERIFY(Text->SaveSessionButton->isEnabled());
        QVERIFY(Text->LoadSessionButton->isEnabled());
        Play.EnterRoom("gate");
        QCOMPARE(Page->ViewPages->currentIndex(), int(kTextViewPage));
        QVERIFY(Play.GameText().contains(QStringLiteral("Старые ворота.")));
        QCOMPARE(Play.ChoiceTags(), (std::vector<int>{0, 1}));
        const std::vector<THtmlViewer*> choices = Text->ChoiceViewers();
        QCOMPARE(choices[0]->toPlainText(), QStringLiteral("Войти в зал"));
        QVERIFY(choices[1]->y() >= choices[0]->y() + choices[0]->height());
        QVERIFY(Play.Boxes->Boxes.empty());
    }

    void choiceAndGoLinkLeadToTheirRooms() {
        Play.EnterRoom("gate");
        Play.ClickChoice(0);
        QVERIFY(Play.GameText().contains(QStringLiteral("Пыльный зал.")));
        QCOMPARE(Play.ChoiceTags(), (std::vector<int>{kTargetEnd})); // no variants: "Завершить..."
        QCOMPARE(Text->ChoiceViewers()[0]->toPlainText(), QStringLiteral("Завершить..."));

        // Back and Forward walk the steps.
        QTest::mouseClick(Text->BackButton, Qt::LeftButton);
        QVERIFY(Play.GameText().contains(QStringLiteral("Старые ворота.")));
        QCOMPARE(Play.ChoiceTags(), (std::vector<int>{0, 1}));
        QTest::mouseClick(Text->ForwardButton, Qt::LeftButton);
        QVERIFY(Play.GameText().contains(QStringLiteral("Пыльный зал.")));
        QTest::mouseClick(Text->BackButton, Qt::LeftButton);

        // The go link of the text.
        QVERIFY(test::ClickLinkText(*Text->GameTextViewer, QStringLiteral("Пройти в зал")));
        QVERIFY(Play.GameText().contains(QStringLiteral("Пыльный зал.")));
        QVERIFY(!Play.GameText().contains(QStringLiteral("Старые ворота.")));

        // "Завершить..." leaves the room.
        Play.ClickChoice(kTargetEnd);
        QVERIFY(Play.GameText().contains(QStringLiteral("Выберите комнату или сектор из списка...")));
        QVERIFY(Text->ChoiceViewers().empty());
        QVERIFY(Play.Boxes->Boxes.empty());
    }

    // A dice link of the visit throws under the name of the room it is in; the visit stays.
    void diceLinkThrowsUnderItsRoomsName() {
        Play.EnterRoom("gate");
        Play.ClickChoice(0);
        const QString visit = Play.GameText();
        const bool back = Text->BackButton->isEnabled();
        const std::vector<TDiceLogEntry>& log = Play.Form->DicePage()->DiceLog().Entries();
        const size_t thrown = log.size();
        QVERIFY(test::ClickLinkText(*Text->GameTextViewer, QStringLiteral("1К6")));
        QCOMPARE(log.size(), thrown + 1);
        QCOMPARE(ToQString(log.back().Dice), QStringLiteral("Зал: к6"));
        QCOMPARE(Play.GameText(), visit);
        QCOMPARE(Text->BackButton->isEnabled(), back);
        QCOMPARE(Play.Form->CurrentPage(), int(kModulesPage));
        QVERIFY(Play.Boxes->Boxes.empty());
    }

    void itemLinkOpensTheItemsWindow() {
        Play.EnterRoom("gate");
        Play.ClickChoice(0);
        QString shown;
        test::WhenModal(this, [&] {
            auto* window = qobject_cast<TovrItemsForm*>(QApplication::activeModalWidget());
            QVERIFY(window != nullptr);
            shown = window->ItemList->currentItem()->text();
            QTest::mouseClick(window->CloseButton, Qt::LeftButton);
        });
        QVERIFY(test::ClickLinkText(*Text->GameTextViewer, QStringLiteral("Ключ")));
        QCOMPARE(shown, QStringLiteral("Ключ"));
    }

    void gameEndAndResetStartANewGame() {
        const QString prompt = QStringLiteral("Выберите комнату или сектор из списка...");
        const QString resume = QStringLiteral("Продолжить последнюю игру");
        QCOMPARE(Play.GameText(), prompt); // from the start, no autosave to offer yet
        Play.EnterRoom("gate");
        Play.ClickChoice(1); // "#gameover"
        QCOMPARE(Play.Boxes->Boxes.size(), size_t(1));
        QCOMPARE(Play.Boxes->Boxes[0].Text, QStringLiteral("Игра окончена"));
        QCOMPARE(Play.Boxes->Boxes[0].OtherButton, QStringLiteral("Вернуться на шаг назад"));
        // The game starts anew; the one just ended is offered.
        QVERIFY(Play.GameText().startsWith(prompt));
        QVERIFY(Play.GameText().contains(resume));
        QVERIFY(Text->ChoiceViewers().empty());

        Play.EnterRoom("gate");
        QVERIFY(Play.GameText().contains(QStringLiteral("Старые ворота.")));
        QTest::mouseClick(Text->ResetButton, Qt::LeftButton);
        QCOMPARE(Play.Boxes->Boxes.back().Text, QStringLiteral("Сбросить игру?"));
        QVERIFY(Play.Boxes->Boxes.back().YesNo);
        QVERIFY(Play.GameText().contains(resume));
        QVERIFY(Text->ChoiceViewers().empty());
        QCOMPARE(Play.Form->Engine().CurrentPart, -1);
        // Nothing is left to go back to.
        QVERIFY(!Text->BackButton->isEnabled());
        QVERIFY(!Text->ForwardButton->isEnabled());

        // The offer continues the game thrown away.
        QVERIFY(test::ClickLinkText(*Text->GameTextViewer, resume));
        QVERIFY(Play.GameText().contains(QStringLiteral("Старые ворота.")));
        QCOMPARE(Play.ChoiceTags(), (std::vector<int>{0, 1}));
    }

    // The box at a game's end offers the step before it: the game then stays as it was.
    void theEndOfAGameCanBeTakenBack() {
        Play.EnterRoom("gate");
        Play.ClickChoice(0);
        QTest::mouseClick(Text->BackButton, Qt::LeftButton);
        Play.Boxes->ChooseOtherButton = true;
        Play.ClickChoice(1); // "#gameover"
        QCOMPARE(Play.Boxes->Boxes.size(), size_t(1));
        QCOMPARE(Play.Boxes->Boxes[0].Text, QStringLiteral("Игра окончена"));
        QVERIFY(Play.GameText().contains(QStringLiteral("Старые ворота.")));
        QCOMPARE(Play.ChoiceTags(), (std::vector<int>{0, 1}));
        QCOMPARE(Play.Form->Engine().GameParts.size(), size_t(2)); // the step ahead is kept too
        QVERIFY(Text->ForwardButton->isEnabled());
        QTest::mouseClick(Text->ForwardButton, Qt::LeftButton);
        QVERIFY(Play.GameText().contains(QStringLiteral("Пыльный зал.")));
    }

    // "Вернуться к выбору входа в модуль" throws the game away only after the question.
    void leavingForTheEntrancesAsksFirst() {
        Play.EnterRoom("belfry");
        Play.Boxes->AnswerYes = false;
        Play.ClickChoice(2); // "#exit"
        QCOMPARE(Play.Boxes->Boxes.size(), size_t(1));
        QCOMPARE(Play.Boxes->Boxes[0].Text, QStringLiteral("Сбросить игру?"));
        QVERIFY(Play.Boxes->Boxes[0].YesNo);
        QVERIFY(Play.GameText().contains(QStringLiteral("Начало колокольни.")));
        QCOMPARE(Page->ViewPages->currentIndex(), int(kTextViewPage));

        Play.Boxes->AnswerYes = true;
        Play.ClickChoice(2);
        QCOMPARE(Play.Boxes->Boxes.size(), size_t(2));
        QCOMPARE(Page->ViewPages->currentIndex(), int(kInfoViewPage));
        QCOMPARE(Play.Form->Engine().GameParts.size(), size_t(1)); // a new game at the entrances
        QVERIFY(!Text->BackButton->isEnabled());
    }

    // A new visit opens at its top; an added part shows from its beginning, or whole when it fits.
    void roomsOpenAtTheirTop() {
        THtmlViewer* game = Text->GameTextViewer;
        Play.EnterRoom("belfry");
        QVERIFY(game->verticalScrollBar()->maximum() > 0);
        QCOMPARE(game->Position(), 0);
        Play.ClickChoice(0); // the long part
        QVERIFY(game->Position() > 0);
        const int top = BlockTopInView(*game, QStringLiteral("Начало длинной части."));
        QVERIFY2(top >= 0 && top < 20, qPrintable(QString::number(top)));
        Play.ClickChoice(0); // the short part
        QCOMPARE(game->Position(), game->verticalScrollBar()->maximum());
        QTest::mouseClick(Text->BackButton, Qt::LeftButton); // back: the long part again
        const int again = BlockTopInView(*game, QStringLiteral("Начало длинной части."));
        QVERIFY2(again >= 0 && again < 20, qPrintable(QString::number(again)));
        QTest::mouseClick(Text->BackButton, Qt::LeftButton); // back to the entering text
        QCOMPARE(game->Position(), 0);
        Play.ClickChoice(1); // the short part right after the entering text
        QCOMPARE(game->Position(), game->verticalScrollBar()->maximum());
        QTest::mouseClick(Text->ForwardButton, Qt::LeftButton); // nothing ahead: stays
        QVERIFY(!Text->ForwardButton->isEnabled());
    }

    // After every kind of move the room shown is the room selected in the list.
    void theRoomListFollowsPlay() {
        const auto selected = [&]() -> std::string {
            const QModelIndexList rows = Page->RoomList->selectionModel()->selectedIndexes();
            if (rows.size() != 1)
                return std::to_string(rows.size()) + " rows";
            return Page->RoomByListIndex(rows[0].row())->Ident;
        };
        Play.EnterRoom("gate");
        QCOMPARE(selected(), std::string("gate"));
        Play.ClickChoice(0); // a choice into the hall
        QCOMPARE(selected(), std::string("hall"));
        QTest::mouseClick(Text->BackButton, Qt::LeftButton);
        QCOMPARE(selected(), std::string("gate"));
        QTest::mouseClick(Text->ForwardButton, Qt::LeftButton);
        QCOMPARE(selected(), std::string("hall"));
        QTest::mouseClick(Text->BackButton, Qt::LeftButton);
        QVERIFY(test::ClickLinkText(*Text->GameTextViewer, QStringLiteral("Пройти в зал"))); // a go link
        QCOMPARE(selected(), std::string("hall"));
        const std::string file = Play.Installation->Path1251() + "game.ovsession";
        QVERIFY(Play.Form->Engine().SaveSession(file));
        QTest::mouseClick(Text->ResetButton, Qt::LeftButton); // a new game
        QCOMPARE(selected(), std::string("0 rows"));
        Play.EnterRoom("walk");
        QVERIFY(Play.Form->Engine().LoadSession(file));
        QCOMPARE(selected(), std::string("hall"));
        QVERIFY(Play.Boxes->Boxes.size() == 1); // the question of "Сброс"
    }

    // Zoom reaches the choices: they grow with the text and stay stacked one under the other.
    void zoomReachesTheChoices() {
        Play.EnterRoom("gate");
        const std::vector<THtmlViewer*> choices = Text->ChoiceViewers();
        const int normal = choices[0]->height();
        TViewerZoom::Instance().SetLevel(200);
        QTRY_VERIFY(choices[0]->height() > normal * 3 / 2);
        QCOMPARE(choices[1]->y(), choices[0]->y() + choices[0]->height());
        TViewerZoom::Instance().Reset();
        QTRY_COMPARE(choices[0]->height(), normal);
    }

    // With room on the page the choice pane grows to show every choice; the text keeps the rest.
    void theChoicePaneGrowsToShowEveryChoice() {
        Play.EnterRoom("crossroads"); // 40 choices: more than the page has room for
        QList<int> sizes = Text->ChoiceSplitter->sizes();
        const int total = sizes[0] + sizes[1];
        QVERIFY(sizes[1] >= total / 2); // from 150 of about 400 to the most it may take
        QVERIFY(sizes[0] >= total * 2 / 5);
        Play.EnterRoom("belfry"); // three choices: all in view, the pane kept
        QCOMPARE(Text->ChoiceSplitter->sizes(), sizes);
        QVERIFY(Text->ChoiceScrollBox->verticalScrollBar()->maximum() == 0);
        Text->ChoiceSplitter->setSizes({sizes[0] + sizes[1] - 60, 60}); // the divider still moves
        Play.EnterRoom("gate"); // two choices: the pane grows to show them
        sizes = Text->ChoiceSplitter->sizes();
        QVERIFY(sizes[1] > 60);
        QCOMPARE(Text->ChoiceScrollBox->verticalScrollBar()->maximum(), 0);
    }

    // A clicked link keeps no text cursor on it (which would draw a focus frame around it): here
    // an item link, whose page stays as it was once its window is closed.
    void aClickedLinkKeepsNoFocusFrame() {
        Play.EnterRoom("hall");
        test::WhenModal(this, [] {
            auto* window = qobject_cast<TovrItemsForm*>(QApplication::activeModalWidget());
            QVERIFY(window != nullptr);
            QTest::mouseClick(window->CloseButton, Qt::LeftButton);
        });
        QVERIFY(test::ClickLinkText(*Text->GameTextViewer, QStringLiteral("Ключ")));
        QVERIFY(Play.GameText().contains(QStringLiteral("Пыльный зал.")));
        QVERIFY(!Text->GameTextViewer->textCursor().hasSelection());
    }

    void wheelOverAChoiceScrollsTheChoicePanel() {
        Play.EnterRoom("crossroads");
        QCOMPARE(Text->ChoiceViewers().size(), size_t(40));
        QScrollBar* bar = Text->ChoiceScrollBox->verticalScrollBar();
        QVERIFY(bar->maximum() > 240);
        // The wheel turned over the choice in the middle of the panel.
        const auto wheel = [&](int delta) {
            const QPoint middle = Text->ChoiceScrollBox->viewport()->rect().center();
            for (THtmlViewer* choice : Text->ChoiceViewers()) {
                const QPoint local = choice->viewport()->mapFrom(Text->ChoiceScrollBox->viewport(), middle);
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

    // The page changes part by part as the game master moves; after every move it shows what the
    // same page read whole shows.
    void pageChangedInPlaceShowsTheWholePage() {
        THtmlViewer* game = Text->GameTextViewer;
        const auto clickLink = [game](const QString& text) { QVERIFY(test::ClickLinkText(*game, text)); };
        const auto click = [](QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
        // In place: the parts before the newest one stayed as they were (a mark on the heading stays).
        const struct {
            const char* move;
            std::function<void()> make;
            bool inPlace;
        } moves[] = {
            {"the walk entered", [&] { Play.EnterRoom("walk"); }, false},
            {"choice: the second part", [&] { Play.ClickChoice(0); }, false},
            {"go link: the third part", [&] { clickLink(QStringLiteral("Дальше")); }, true},
            {"back to the second part", [&] { click(Text->BackButton); }, true},
            {"back to the first part", [&] { click(Text->BackButton); }, false},
            {"forward to the second part", [&] { click(Text->ForwardButton); }, false},
            {"forward to the third part", [&] { click(Text->ForwardButton); }, true},
            {"back to the second part again", [&] { click(Text->BackButton); }, true},
            {"the side room, a page with the same heading", [&] { clickLink(QStringLiteral("в сторону")); },
             false},
            {"into the walk at its third part", [&] { clickLink(QStringLiteral("Назад")); }, false},
            {"back in the history to the side room", [&] { click(Text->BackButton); }, false},
            {"the idle page", [&] { Play.ClickChoice(kTargetEnd); }, false},
            {"the walk entered anew", [&] { Play.EnterRoom("walk"); }, false},
        };
        THtmlViewer fresh;
        fresh.show();
        constexpr int kMark = 42;
        for (const auto& move : moves) {
            game->document()->firstBlock().setUserState(kMark);
            move.make();
            QVERIFY2(!QTest::currentTestFailed(), move.move);
            QVERIFY2((game->document()->firstBlock().userState() == kMark) == move.inPlace, move.move);
            fresh.resize(game->size());
            fresh.SetServerRoot(game->ServerRoot());
            fresh.LoadFromString(game->DocumentSource(), game->CurrentFile().substr(7)); // after "source:"
            CompareDocuments(*game->document(), *fresh.document());
            QVERIFY2(!QTest::currentTestFailed(), move.move);
            QCOMPARE(game->DocumentHeight(), fresh.DocumentHeight());
            // A visit of one part from its top; an added part, short here, in view at the bottom.
            const bool onePart = game->DocumentSource().find("<hr>") == std::string::npos;
            QCOMPARE(game->Position(), onePart ? 0 : game->verticalScrollBar()->maximum());
        }
        QVERIFY(Play.GameText().contains(QStringLiteral("Коридор.")));
        QVERIFY(Play.Boxes->Boxes.empty());
    }

    // A long visit shown anew (here by going back into it from the next room) shows its newest
    // parts at once and the earlier ones above them on the next turns; the game master may move
    // on meanwhile. In the end it is the page read whole, with the newest part in view.
    void longVisitShownAgainFillsInAboveItsNewestPart() {
        THtmlViewer* game = Text->GameTextViewer;
        Play.EnterRoom("stairs");
        for (int step = 1; step < kStairSteps; ++step)
            Play.Form->Engine().GameTextLinkClicked("go:s" + std::to_string(step));
        QTRY_COMPARE(game->PendingPieces(), size_t(0));
        Play.EnterRoom("gate");
        QTest::mouseClick(Text->BackButton, Qt::LeftButton); // back onto the stairs
        QVERIFY(game->PendingPieces() > 0);
        QVERIFY(Play.GameText().contains(QStringLiteral("Ступень 99.")));
        QVERIFY(!Play.GameText().contains(QStringLiteral("Ступень 0.")));
        QCOMPARE(game->Position(), game->verticalScrollBar()->maximum());
        QTest::mouseClick(Text->BackButton, Qt::LeftButton); // one step down, while it fills in
        QVERIFY(!Play.GameText().contains(QStringLiteral("Ступень 99.")));
        while (game->PendingPieces() > 0) {
            QCoreApplication::processEvents();
            QCOMPARE(game->Position(), game->verticalScrollBar()->maximum());
        }
        QVERIFY(Play.GameText().contains(QStringLiteral("Ступень 0.")));
        THtmlViewer fresh;
        fresh.show();
        fresh.resize(game->size());
        fresh.SetServerRoot(game->ServerRoot());
        fresh.LoadFromString(game->DocumentSource(), game->CurrentFile().substr(7)); // after "source:"
        CompareDocuments(*game->document(), *fresh.document());
        QCOMPARE(game->DocumentHeight(), fresh.DocumentHeight());
    }

    // A room whose text names a table file that is gone is entered and shown without the table.
    void aRoomWhoseTableIsGoneIsShown() {
        Play.EnterRoom("vault");
        QVERIFY(Play.GameText().contains(QStringLiteral("Сундук.")));
        QVERIFY(Play.GameText().contains(QStringLiteral("Пусто.")));
        QCOMPARE(Play.ChoiceTags(), (std::vector<int>{kTargetEnd}));
        QCOMPARE(Play.Form->Engine().GameParts.size(), size_t(1));
        QVERIFY(Play.Boxes->Boxes.empty());
        bool logged = false;
        for (const std::string& line : Play.Installation->LogLines())
            logged = logged || line.starts_with("Can't insert table '");
        QVERIFY(logged);
    }

    // Whatever fails in a handler Qt calls is shown in the window's error box, and play goes on.
    void aFailureInAHandlerShowsTheBoxAndPlayGoesOn() {
        QToolButton button;
        QObject::connect(&button, &QToolButton::clicked, &button,
                         GuardedSlot([] { throw std::runtime_error("the move failed"); }));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(Play.Boxes->Boxes.size(), size_t(1));
        QCOMPARE(Play.Boxes->Boxes[0].Text, QStringLiteral("the move failed"));
        Play.EnterRoom("gate");
        QVERIFY(Play.GameText().contains(QStringLiteral("Старые ворота.")));
    }

    void toolButtonsWithNothingToShowSaySo() {
        QTest::mouseClick(Text->NotesButton, Qt::LeftButton);
        QTest::mouseClick(Text->DescriptionsButton, Qt::LeftButton);
        QCOMPARE(Play.Boxes->Boxes.size(), size_t(2));
        QCOMPARE(Play.Boxes->Boxes[0].Text, QStringLiteral("Заметок пока нет"));
        QCOMPARE(Play.Boxes->Boxes[1].Text, QStringLiteral("Описаний пока нет"));
        QTest::mouseClick(Text->MasterNotesButton, Qt::LeftButton);
        QVERIFY(Play.Form->MasterNotesWindow().Window() != nullptr);
        QVERIFY(Play.Form->MasterNotesWindow().Window()->isVisible());
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TGameTextPageTest)
#include "GameTextPageTest.moc"
