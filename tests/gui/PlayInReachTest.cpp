// Play stays in reach: a link in the game text that switches the page leads back to the game text
// as it was (Alt+Left, "К игре"), and in any page a creature, spell or character class link opens
// in a window of its own on Ctrl+click, a middle click or its context menu entry.
#include "PlayTestSupport.h"
#include "gui/book/BookPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CardWindow.h"
#include "gui/pages/CreatureForm.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace ovr {

using test::TInstallation;

namespace {

void WriteContent(const TInstallation& in) {
    in.Write("Creatures/Гоблин.creature"_cp, "[ID]\ngoblin\n[ОПИСАНИЕ]\nМелкий пакостник.\n"_cp);
    in.Write("Characters/Воин.character"_cp, "[ID]\nwarrior\n[ОПИСАНИЕ]\nБоец с мечом.\n"_cp);
    in.Write("Spells/Искра.spell"_cp, "[ID]\nspark\n[УЗ]\n1\n[СТИХИЯ]\nОГОНЬ\n[СЛОЖНОСТЬ]\n1\n"
                                      "[ОПИСАНИЕ]\nОгонёк на ладони.\n"_cp);
    in.Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n[ВХОД]\ngate = У ворот\n"_cp);
    // A room longer than the pane, its links in the middle.
    std::string gate = "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\n"_cp;
    for (int i = 0; i < 40; ++i)
        gate += "Строка "_cp + std::to_string(i) + ".<br>\n";
    gate += "Маг читает <spell=Искра>искру</spell>, навстречу <char=warrior>воин</char>, за ним "
            "<creature=goblin>гоблин</creature>, см. <page=params>параметры</page>.<br>\n"_cp;
    for (int i = 40; i < 80; ++i)
        gate += "Строка "_cp + std::to_string(i) + ".<br>\n";
    in.Write("Modules/tower/gate.room", gate + "[ВАРИАНТ = gate]\nОстаться\n"_cp);
}

// The link with the text `text` in the viewer: its place in the document and where it is drawn.
int LinkPosition(THtmlViewer* viewer, const QString& text) {
    return static_cast<int>(viewer->document()->toPlainText().indexOf(text));
}
QPoint LinkPoint(THtmlViewer* viewer, const QString& text) {
    QTextCursor cursor(viewer->document());
    cursor.setPosition(LinkPosition(viewer, text) + 1);
    const QRect caret = viewer->cursorRect(cursor);
    return QPoint(caret.left() + 2, caret.center().y());
}

QList<TCardWindow*> CardWindows() {
    QList<TCardWindow*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* card = qobject_cast<TCardWindow*>(window); card != nullptr && !card->IsClosing())
            windows << card;
    return windows;
}

QStringList CreatureWindows() {
    QStringList captions;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TovrViewCreatureForm*>(window); form != nullptr && !form->IsClosing())
            captions << form->windowTitle();
    return captions;
}

} // namespace

class TPlayInReachTest : public QObject {
    Q_OBJECT

private:
    test::TPlayFixture Play;

    THtmlViewer* GameViewer() const { return Play.Text->GameTextViewer; }
    QToolButton* BackToPlay() const { return Play.Form->TopPanel->PlayReturnButton; }

    // Enters the long room and scrolls the game text so that its links are in the middle of the
    // pane; the scroll position is given back.
    int EnterAndShowLinks() {
        Play.EnterRoom("gate");
        QScrollBar& bar = *GameViewer()->verticalScrollBar();
        [&] { QVERIFY(LinkPosition(GameViewer(), QStringLiteral("искру")) >= 0); }();
        bar.setValue(bar.value() + LinkPoint(GameViewer(), QStringLiteral("искру")).y() -
                     GameViewer()->viewport()->height() / 2);
        [&] { QVERIFY(bar.value() > 0 && bar.value() < bar.maximum()); }(); // neither end of the text
        return bar.value();
    }
    void ClickGameLink(const QString& text, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers modifiers = {}) {
        QVERIFY(LinkPosition(GameViewer(), text) >= 0);
        const QPoint at = LinkPoint(GameViewer(), text);
        QVERIFY(GameViewer()->viewport()->rect().contains(at));
        QTest::mouseClick(GameViewer()->viewport(), button, modifiers, at);
    }
    bool ShowsGameText() const {
        return Play.Form->CurrentPage() == kModulesPage &&
               Play.Page->ViewPages->currentIndex() == kTextViewPage;
    }

private slots:
    void init() {
        Play.Start(WriteContent, 1);
        QApplication::setActiveWindow(Play.Form.get());
    }
    void cleanup() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<TCardWindow*>(window) != nullptr || qobject_cast<TovrViewCreatureForm*>(window))
                delete window;
        Play.Stop();
    }

    // Each link that switches the page leads back to the game text, scrolled as it was, by Alt+Left
    // or by the "К игре" button; the way back then goes.
    void aLinkThatSwitchesThePageLeadsBackToTheGameText() {
        struct Case {
            const char* link;
            int page;
            bool byKey;
        } cases[] = {{"искру", kSpellLevelsPage, true},
                     {"воин", kCharactersPage, false},
                     {"параметры", kBookPage, true}, // Alt+Left there is otherwise the book's "Назад"
                     {"параметры", kBookPage, false}};
        for (const Case& c : cases) {
            const int scrolled = EnterAndShowLinks();
            QVERIFY(!BackToPlay()->isVisible());
            const qsizetype shownText = GameViewer()->toPlainText().size();
            ClickGameLink(QString::fromUtf8(c.link));
            QCOMPARE(Play.Form->CurrentPage(), c.page);
            QVERIFY2(BackToPlay()->isVisible(), c.link);
            if (c.byKey)
                QTest::keyClick(Play.Form.get(), Qt::Key_Left, Qt::AltModifier);
            else
                QTest::mouseClick(BackToPlay(), Qt::LeftButton);
            QVERIFY2(ShowsGameText(), c.link);
            QCOMPARE(GameViewer()->verticalScrollBar()->value(), scrolled);
            QCOMPARE(GameViewer()->toPlainText().size(), shownText);
            QVERIFY(!BackToPlay()->isVisible());
        }
        QVERIFY(Play.Boxes->Boxes.empty());
    }

    // Leaving the opened page by hand forgets the way back: Alt+Left is the page's own key again.
    void leavingTheOpenedPageForgetsTheWayBack() {
        EnterAndShowLinks();
        ClickGameLink(QStringLiteral("параметры"));
        QCOMPARE(Play.Form->CurrentPage(), int(kBookPage));
        QTest::mouseClick(Play.Form->PageButton(kDicePage), Qt::LeftButton);
        QVERIFY(!BackToPlay()->isVisible());
        QTest::mouseClick(Play.Form->PageButton(kBookPage), Qt::LeftButton);
        QVERIFY(!BackToPlay()->isVisible());
        QTest::keyClick(Play.Form.get(), Qt::Key_Left, Qt::AltModifier); // the book goes back instead
        QCOMPARE(Play.Form->CurrentPage(), int(kBookPage));
        QVERIFY(Play.Form->BookPage()->PageViewer->toPlainText().contains(QStringLiteral("Начало")));
        // A creature link opens its window and leaves the game text where it is: no way back.
        Play.Form->SetPage(kModulesPage);
        ClickGameLink(QStringLiteral("гоблин"));
        QVERIFY(ShowsGameText());
        QCOMPARE(CreatureWindows(), QStringList{QStringLiteral("Существо: Гоблин")});
        QVERIFY(!BackToPlay()->isVisible());
    }

    // Ctrl+click and a middle click open a card in a window of its own, listed under "Закладки";
    // the page stays, a second click brings the same window, Escape closes it.
    void modifiedClicksOpenCardsInWindowsOfTheirOwn() {
        struct Case {
            const char* link;
            Qt::MouseButton button;
            Qt::KeyboardModifiers modifiers;
            const char* caption;
            const char* text;
        } cases[] = {{"искру", Qt::LeftButton, Qt::ControlModifier, "Заклинание: Искра", "Огонёк на ладони"},
                     {"воин", Qt::MiddleButton, Qt::NoModifier, "Персонаж: Воин", "Боец с мечом"}};
        EnterAndShowLinks();
        for (const Case& c : cases) {
            const int entries = int(Play.Form->BookmarksMenu()->actions().size());
            ClickGameLink(QString::fromUtf8(c.link), c.button, c.modifiers);
            QVERIFY(ShowsGameText());
            QVERIFY(!BackToPlay()->isVisible());
            QCOMPARE(CardWindows().size(), 1);
            TCardWindow* card = CardWindows().front();
            QCOMPARE(card->windowTitle(), QString::fromUtf8(c.caption));
            QVERIFY(card->isVisible());
            QVERIFY(card->CardViewer->toPlainText().contains(QString::fromUtf8(c.text)));
            QCOMPARE(Play.Form->BookmarksMenu()->actions().size(), entries + 1);
            QCOMPARE(Play.Form->BookmarksMenu()->actions().back()->text(), QString::fromUtf8(c.caption));
            ClickGameLink(QString::fromUtf8(c.link), c.button, c.modifiers);
            QCOMPARE(CardWindows().size(), 1);
            QApplication::setActiveWindow(card);
            QVERIFY(QTest::qWaitForWindowActive(card));
            QPointer<TCardWindow> closed = card;
            QTest::keyClick(card->CardViewer, Qt::Key_Escape);
            QTRY_VERIFY(closed.isNull()); // closing destroys a card window
            QVERIFY(CardWindows().isEmpty());
            QApplication::setActiveWindow(Play.Form.get());
            QCOMPARE(Play.Form->BookmarksMenu()->actions().size(), entries);
        }
        // A creature link opens the creature's window, as a plain click does.
        ClickGameLink(QStringLiteral("гоблин"), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(CreatureWindows(), QStringList{QStringLiteral("Существо: Гоблин")});
        QVERIFY(Play.Boxes->Boxes.empty());
    }

    // The context menu of a card link offers "Открыть в отдельном окне"; other places do not.
    void theContextMenuOpensALinkInAWindow() {
        Play.Form->SetPage(kBestiaryPage);
        THtmlViewer* viewer = Play.Form->BestiaryPage()->CardViewer;
        viewer->LoadFromString("<html><body><p>Боится <a href=\"spell:"_cp + HexEncode("spark") +
                               "\">искры</a> и темноты.</p></body></html>"_cp);
        struct Case {
            const char* at;
            bool offered;
        } cases[] = {{"искры", true}, {"темноты", false}};
        for (const Case& c : cases) {
            bool offered = false;
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu != nullptr);
                for (QAction* action : menu->actions())
                    if (action->text() == QStringLiteral("Открыть в отдельном окне")) {
                        offered = true;
                        action->trigger();
                    }
                menu->close();
            });
            QVERIFY(LinkPosition(viewer, QString::fromUtf8(c.at)) >= 0);
            const QPoint at = LinkPoint(viewer, QString::fromUtf8(c.at));
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewer->viewport()->mapToGlobal(at));
            QApplication::sendEvent(viewer->viewport(), &event);
            QCOMPARE(offered, c.offered);
            QCOMPARE(CardWindows().size(), 1);
        }
        QCOMPARE(CardWindows().front()->windowTitle(), QStringLiteral("Заклинание: Искра"));
        QCOMPARE(Play.Form->CurrentPage(), int(kBestiaryPage));
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TPlayInReachTest)
#include "PlayInReachTest.moc"
