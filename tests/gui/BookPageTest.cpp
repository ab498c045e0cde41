// The rules book page driven as a reader drives it: the contents tree, pages from files and the
// generated pages of menus and documents, links between pages, back and forward, the contents
// button, and jumps into the book by id from links and other pages.
#include "gui/book/BookPage.h"
#include "PagesTestSupport.h"
#include "ViewerTestSupport.h"
#include "core/app/ContentLibrary.h"
#include "core/book/BookPages.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace ovr {

using test::TBoxRecorder;
using test::TInstallation;

namespace {

// The book of the tests: a page, a menu without a page holding a page, a sub-menu and a document,
// a menu with a page, a document reachable only by id, and an entry whose page is missing.
const char* const kStructure = "ITEM index \"Начало\" \"index.html\"\r\n"
                               "MENU rules \"Правила\"\r\n"
                               "  ITEM magic \"Магия\" \"magic.html\"\r\n"
                               "  MENU deep \"Глубже\"\r\n"
                               "    ITEM deeppage \"Глубокая\" \"deep.html\"\r\n"
                               "  END\r\n"
                               "  DOC table \"Таблица\" \"table.txt\"\r\n"
                               "END\r\n"
                               "MENU params \"Параметры\" \"params.html\"\r\n"
                               "  ITEM combat \"Бой\" \"combat.html\"\r\n"
                               "END\r\n"
                               "FILE sheet \"Лист\" \"sheet.pdf\"\r\n"
                               "ITEM lost \"Потерянная\" \"lost.html\"\r\n";

std::string Page(const char* body) {
    return std::string("<html><body>") + body + "</body></html>";
}

} // namespace

class TBookPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TovrMainForm> Form;
    TBookPage* Book = nullptr;

    TFrameViewer& Viewer() const { return *Book->PageViewer; }
    QTreeWidget& Tree() const { return *Book->ContentsTree; }
    std::string BookDir() const { return Installation->Path1251() + "RulesBook/"; }
    // The page file the viewer shows, relative to the rules-book folder.
    QString ShownPage() const {
        const std::string shown = Viewer().CurrentFile();
        const std::string dir = BookDir();
        return ToQString(shown.rfind(dir, 0) == 0 ? shown.substr(dir.size()) : shown);
    }
    QString SelectedId() const {
        const TRuleBookItem* entry = TBookPage::NodeEntry(Tree().currentItem());
        if (Tree().currentItem() == nullptr || !Tree().currentItem()->isSelected())
            return QStringLiteral("<none>");
        return entry ? ToQString(entry->Id) : QStringLiteral("<root>");
    }
    void ClickNode(QTreeWidgetItem* node) {
        QVERIFY(node != nullptr);
        Tree().scrollToItem(node);
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualItemRect(node).center());
    }
    void ClickNode(const char* id) { ClickNode(Book->FindBookNode(id)); }
    void ClickLink(const QString& text) { QVERIFY2(test::ClickLinkText(Viewer(), text), qPrintable(text)); }
    bool BackEnabled() const { return Book->BackButton->isEnabled(); }
    bool ForwardEnabled() const { return Book->ForwardButton->isEnabled(); }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        Installation->Write("RulesBook/RulesBook.info", Utf8ToCp1251(kStructure));
        Installation->Write("RulesBook/rbBlank.html", Page(""));
        Installation->Write("RulesBook/index.html", Page("<p>Начало <a href=\"magic.html\">к магии</a> и "
                                                         "<a href=\"free.html\">свободная страница</a> и "
                                                         "<a href=\"page:combat\">про бой</a></p>"_cp));
        Installation->Write("RulesBook/magic.html", Page("<p>Магия</p>"_cp));
        Installation->Write("RulesBook/deep.html", Page("<p>Глубокая</p>"_cp));
        Installation->Write("RulesBook/params.html", Page("<p>Параметры</p>"_cp));
        Installation->Write("RulesBook/combat.html", Page("<p>Бой</p>"_cp));
        Installation->Write("RulesBook/free.html",
                            Page("<p>Свободная <a href=\"index.html\">назад к началу</a></p>"_cp));
        Form = std::make_unique<TovrMainForm>();
        Book = Form->BookPage();
        QVERIFY(Book != nullptr);
    }
    void cleanup() {
        Form.reset();
        Installation.reset();
    }

    void startUpShowsTheIndexWithTheTreeExpanded() {
        QVERIFY(!BackEnabled());
        QVERIFY(!ForwardEnabled());
        SetAppDir(Installation->Path1251());
        Form->show();
        QVERIFY(test::WaitForStartup(*Form));
        QVERIFY(Form->StartupDone());

        QCOMPARE(Tree().topLevelItemCount(), 1);
        QTreeWidgetItem* root = Tree().topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Правила Ольверно"));
        QStringList topCaptions;
        for (int i = 0; i < root->childCount(); ++i)
            topCaptions << root->child(i)->text(0);
        QCOMPARE(topCaptions, (QStringList{"Начало", "Правила", "Параметры", "Потерянная"}));
        QCOMPARE(root->child(1)->childCount(), 3);
        QCOMPARE(root->child(1)->child(1)->child(0)->text(0), QStringLiteral("Глубокая"));
        for (QTreeWidgetItem* node : {root, root->child(1), root->child(1)->child(1), root->child(2)})
            QVERIFY2(node->isExpanded(), qPrintable(node->text(0)));

        QCOMPARE(SelectedId(), QStringLiteral("index"));
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kBookPage));
        // The first page has nothing before it: the blank page is no step of the history.
        QVERIFY(!BackEnabled());
        QVERIFY(!ForwardEnabled());
    }

    void treeSelectionShowsPagesAndBackAndForwardMoveTheTreeWithoutReloading() {
        test::StartMainWindow(*Installation).swap(Form);
        Book = Form->BookPage();
        ClickNode("magic");
        QCOMPARE(ShownPage(), QStringLiteral("magic.html"));
        ClickNode("combat");
        QCOMPARE(ShownPage(), QStringLiteral("combat.html"));
        QVERIFY(!ForwardEnabled());

        QSignalSpy loads(&Viewer(), &TFrameViewer::LoadFinished);
        const int historyCount = Viewer().HistoryCount();
        QTest::mouseClick(Book->BackButton, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("magic.html"));
        QCOMPARE(SelectedId(), QStringLiteral("magic"));
        QVERIFY(BackEnabled());
        QVERIFY(ForwardEnabled());
        QTest::mouseClick(Book->BackButton, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));
        QCOMPARE(SelectedId(), QStringLiteral("index"));
        QTest::mouseClick(Book->ForwardButton, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("magic.html"));
        QCOMPARE(SelectedId(), QStringLiteral("magic"));
        // One load per button press: selecting the node in the tree loaded nothing more.
        QCOMPARE(loads.count(), 3);
        QCOMPARE(Viewer().HistoryCount(), historyCount);

        QTest::mouseClick(Book->ForwardButton, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("combat.html"));
        QVERIFY(!ForwardEnabled());
        // Back to the first page start-up showed, and no further.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(Book->BackButton, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));
        QVERIFY(!BackEnabled());
        QCOMPARE(SelectedId(), QStringLiteral("index"));

        // A menu entry without a page of its own shows the blank page outside the history: Back
        // returns to the page shown before it.
        ClickNode("combat");
        ClickNode("rules");
        QVERIFY(BackEnabled());
        QTest::mouseClick(Book->BackButton, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("combat.html"));
        QVERIFY(!ForwardEnabled());
    }

    void linksBetweenPagesMoveTheTreeSelection() {
        test::StartMainWindow(*Installation).swap(Form);
        Book = Form->BookPage();
        ClickLink(QStringLiteral("свободная страница"));
        QCOMPARE(ShownPage(), QStringLiteral("free.html"));
        QCOMPARE(SelectedId(), QStringLiteral("<none>"));
        ClickLink(QStringLiteral("назад к началу"));
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));
        QCOMPARE(SelectedId(), QStringLiteral("index"));
        ClickLink(QStringLiteral("к магии"));
        QCOMPARE(SelectedId(), QStringLiteral("magic"));
        QTest::mouseClick(Book->BackButton, Qt::LeftButton);
        QTest::mouseClick(Book->BackButton, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("free.html"));
        QCOMPARE(SelectedId(), QStringLiteral("<none>"));
        QTest::mouseClick(Book->BackButton, Qt::LeftButton);
        QCOMPARE(SelectedId(), QStringLiteral("index"));

        // A page: link in a book page is plain text, routed to the book itself.
        ClickLink(QStringLiteral("про бой"));
        QCOMPARE(ShownPage(), QStringLiteral("combat.html"));
        QCOMPARE(SelectedId(), QStringLiteral("combat"));
    }

    void generatedPagesForMenusAndDocuments() {
        TBoxRecorder boxes;
        test::StartMainWindow(*Installation).swap(Form);
        Book = Form->BookPage();
        const std::string docs = Installation->Path1251() + "Documents/";
        const std::string head = BookPageHead();

        ClickNode("rules");
        QVERIFY(Viewer().CurrentFile().rfind("source:", 0) == 0);
        QCOMPARE(ToQString(Viewer().DocumentSource()),
                 ToQString(head + "<h1>" + "Правила"_cp + "</h1>" +
                           "<p style=\"padding-left: 24px;\"><a href=\"" + BookDir() + "magic.html\">" +
                           "Магия"_cp + "</a></p>" + "<p style=\"padding-left: 24px;\"><a href=\"" +
                           BookDir() + "\">" + "Глубже"_cp + "</a></p>" +
                           "<p style=\"padding-left: 24px;\">Открыть документ: <a href=\"doc:"_cp + docs +
                           "table.txt\">" + "Таблица"_cp + "</a></p></body></html>"));
        // The blank page under the generated page is no step of the history: it still ends at the
        // page shown before.
        QCOMPARE(ToQString(Viewer().HistoryFile(Viewer().HistoryIndex())),
                 ToQString(BookDir() + "index.html"));
        QCOMPARE(SelectedId(), QStringLiteral("rules"));

        // A link of the generated page loads the child's page and selects it.
        ClickLink(QStringLiteral("Магия"));
        QCOMPARE(ShownPage(), QStringLiteral("magic.html"));
        QCOMPARE(SelectedId(), QStringLiteral("magic"));

        ClickNode("table");
        QCOMPARE(
            ToQString(Viewer().DocumentSource()),
            ToQString(head + "Открыть документ: <a href=\"doc:table.txt\">Таблица</a></body></html>"_cp));
        QVERIFY(boxes.Boxes.empty());
        // Double-clicking the document entry opens the document (missing here: the box says so).
        QTreeWidgetItem* table = Book->FindBookNode("table");
        QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualItemRect(table).center());
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, ToQString("Не найден документ: "_cp + docs + "table.txt"));
        QCOMPARE(boxes.Boxes[0].Caption, QStringLiteral("Ошибка"));
        QVERIFY(Installation->LogHas("Not found document link: " + docs + "table.txt"));
        // Double-clicking a page entry opens nothing.
        QTreeWidgetItem* magic = Book->FindBookNode("magic");
        QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualItemRect(magic).center());
        QCOMPARE(boxes.Boxes.size(), size_t(1));
    }

    void entriesWithAPageOrWithout() {
        test::StartMainWindow(*Installation).swap(Form);
        Book = Form->BookPage();
        struct Case {
            const char* id;
            QString shown;
        } cases[] = {
            {"params", QStringLiteral("params.html")}, // a menu with its own page
            {"lost", QStringLiteral("rbBlank.html")},  // a page file that is missing
            {"deeppage", QStringLiteral("deep.html")},
        };
        for (const Case& c : cases) {
            ClickNode(c.id);
            QCOMPARE(ShownPage(), c.shown);
        }
        ClickNode(Tree().topLevelItem(0));
        QCOMPARE(ShownPage(), QStringLiteral("rbBlank.html"));
        QCOMPARE(SelectedId(), QStringLiteral("<root>"));
    }

    void jumpsIntoTheBookById() {
        TBoxRecorder boxes;
        test::StartMainWindow(*Installation).swap(Form);
        Book = Form->BookPage();
        Form->SetPage(kDicePage);

        // page: links switch to the book.
        QVERIFY(Form->RouteLink(QStringLiteral("page:combat"), false));
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kBookPage));
        QCOMPARE(SelectedId(), QStringLiteral("combat"));
        QCOMPARE(ShownPage(), QStringLiteral("combat.html"));

        // An unknown id changes nothing.
        Form->SetPage(kDicePage);
        const int history = Viewer().HistoryCount();
        QVERIFY(Form->RouteLink(QStringLiteral("page:nothing"), false));
        QCOMPARE(SelectedId(), QStringLiteral("combat"));
        QCOMPARE(Viewer().HistoryCount(), history);
        QVERIFY(boxes.Boxes.empty());

        // The contents button.
        QTest::mouseClick(Book->ContentsButton, Qt::LeftButton);
        QCOMPARE(SelectedId(), QStringLiteral("index"));
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kBookPage));

        // A FILE entry opens its document, leaves the tree without a selection, still switches.
        Form->SetPage(kDicePage);
        Book->ShowBookEntry("sheet", true);
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text,
                 ToQString("Не найден документ: "_cp + Installation->Path1251() + "Documents/sheet.pdf"));
        QCOMPARE(SelectedId(), QStringLiteral("<none>"));
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kBookPage));
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TBookPageTest)
#include "BookPageTest.moc"
