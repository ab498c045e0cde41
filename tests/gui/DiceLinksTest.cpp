// Dice links in the pages: a click on a dice expression of a creature card or a rules book page
// throws it into the dice page's log under the page's name, shows the result beside the pointer
// and leaves the page and its history as they were.
#include "PagesTestSupport.h"
#include "core/content/DiceLog.h"
#include "core/content/Rolling.h"
#include "gui/book/BookPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/DicePage.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

namespace ovr {

using test::TInstallation;

namespace {

enum class TShownIn { CreatureCard, BookPage };

// The viewer showing `text`, once the page is on screen.
THtmlViewer* ViewerShowing(TovrMainForm& form, TShownIn where, const QString& text) {
    THtmlViewer* viewer = nullptr;
    if (where == TShownIn::CreatureCard) {
        form.SetPage(kBestiaryPage);
        viewer = form.BestiaryPage()->CardViewer;
    } else {
        form.SetPage(kBookPage);
        viewer = form.BookPage()->PageViewer;
    }
    if (!QTest::qWaitFor([&] { return viewer->document()->toPlainText().contains(text); }, 10000))
        return nullptr;
    return viewer;
}

// The point inside the first character of `text` in the viewer's page, in viewport coordinates.
QPoint PointOfText(THtmlViewer& viewer, const QString& text) {
    QTextCursor cursor(viewer.document());
    cursor.setPosition(static_cast<int>(viewer.document()->toPlainText().indexOf(text)) + 1);
    const QRect caret = viewer.cursorRect(cursor);
    return QPoint(caret.left() + 2, caret.center().y());
}

} // namespace

class DiceLinksTest : public QObject {
    Q_OBJECT

private slots:
    void clickThrowsIntoTheLog_data();
    void clickThrowsIntoTheLog();
};

void DiceLinksTest::clickThrowsIntoTheLog_data() {
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("expression"); // as the page writes it
    // The log's dice: the page's name (the card's title; the chapter a link is in) and the usual form.
    QTest::addColumn<QString>("logged");
    QTest::newRow("creature card") << int(TShownIn::CreatureCard) << QStringLiteral("2К6+3")
                                   << QStringLiteral("Гоблин: 2к6+3");
    QTest::newRow("rules book page") << int(TShownIn::BookPage) << QStringLiteral("1...18")
                                     << QStringLiteral("Бой: 1...18");
}

void DiceLinksTest::clickThrowsIntoTheLog() {
    QFETCH(int, where);
    QFETCH(QString, expression);
    QFETCH(QString, logged);
    TInstallation installation;
    installation.Write("Creatures/Гоблин.creature"_cp,
                       "[НАЗВАНИЕ]\nГоблин\n[ID]\ngoblin\n[ОПИСАНИЕ]\nБьёт дубиной на 2К6+3 урона.\n"_cp);
    installation.Write("RulesBook/RulesBook.info", "ITEM index \"Начало\" \"index.htm\"\r\n"
                                                   "ITEM params \"Параметры\" \"params.htm\"\r\n"_cp);
    installation.Write("RulesBook/index.htm",
                       "<html><body><h1>Начало</h1><p>Введение.</p><h1>Бой</h1><h2>Атака</h2>"
                       "<p>Атака: 1...18 против 8 плюс КД.</p></body></html>"_cp);
    installation.Write("RulesBook/params.htm", "<html><body>Параметры персонажа</body></html>"_cp);
    test::TBoxRecorder boxes;
    std::unique_ptr<TovrMainForm> form = test::StartMainWindow(installation);
    THtmlViewer* viewer = ViewerShowing(*form, static_cast<TShownIn>(where), expression);
    QVERIFY(viewer != nullptr);

    // The expression is a link, underlined, in a colour other links do not have.
    QTextCursor cursor(viewer->document());
    cursor.setPosition(static_cast<int>(viewer->document()->toPlainText().indexOf(expression)) + 1);
    QVERIFY(cursor.charFormat().isAnchor());
    QVERIFY(cursor.charFormat().fontUnderline());
    QVERIFY(cursor.charFormat().foreground().color() != viewer->palette().color(QPalette::Link));

    const QString pageText = viewer->document()->toPlainText();
    const std::string fileBefore = viewer->CurrentFile();
    const int historyBefore = form->BookPage()->PageViewer->HistoryCount();
    const int pageBefore = form->CurrentPage();
    const size_t logBefore = form->DicePage()->DiceLog().Entries().size();

    TDiceExpression parsed;
    QVERIFY(ParseDiceExpression(FromQString(expression), parsed).empty());
    SeedRandom(4242);
    const TDiceRoll expected = ThrowExpression(parsed);
    SeedRandom(4242);
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, PointOfText(*viewer, expression));

    const std::vector<TDiceLogEntry>& log = form->DicePage()->DiceLog().Entries();
    QCOMPARE(log.size(), logBefore + 1);
    QCOMPARE(ToQString(log.back().Dice), logged);
    QCOMPARE(log.back().Values, expected.Values);
    QCOMPARE(ToQString(log.back().Derived), QStringLiteral("сумма %1").arg(expected.Total));
    QVERIFY(form->DicePage()->LogView->toPlainText().startsWith(ToQString(DiceLogLine(log.back()))));
    QVERIFY(QToolTip::text().endsWith(QStringLiteral("; сумма %1").arg(expected.Total)));

    // Nothing else moved: the same page, the same file, no step added to the book's history.
    QCOMPARE(form->CurrentPage(), pageBefore);
    QCOMPARE(viewer->CurrentFile(), fileBefore);
    QCOMPARE(viewer->document()->toPlainText(), pageText);
    QCOMPARE(form->BookPage()->PageViewer->HistoryCount(), historyBefore);
    QVERIFY(boxes.Boxes.empty());
}

} // namespace ovr

QTEST_MAIN(ovr::DiceLinksTest)
#include "DiceLinksTest.moc"
