// A rules book of 30,000 menus, each inside the one before: the window opens, the contents tree
// holds only the first 64 levels, and the tree expands, scrolls and paints without running out of
// stack.
#include "PagesTestSupport.h"
#include "gui/book/BookPage.h"
#include "gui/ui/QtText.h"

#include <QTest>
#include <QTreeWidget>

namespace ovr {

using test::TInstallation;

namespace {

constexpr int kMenus = 30000;
constexpr int kKeptLevels = 64;

std::string NestedMenus() {
    std::string text = "ITEM index \"Начало\" \"index.html\"\r\n"_cp;
    for (int i = 1; i <= kMenus; ++i)
        text += "MENU m" + std::to_string(i) + " \"Уровень "_cp + std::to_string(i) + "\"\r\n";
    for (int i = 0; i < kMenus; ++i)
        text += "END\r\n";
    return text;
}

// The number of levels below `node` (0 for a leaf) and the node at the deepest level.
int LevelsBelow(QTreeWidgetItem* node, QTreeWidgetItem*& deepest) {
    int levels = 0;
    deepest = node;
    while (deepest->childCount() > 0) {
        deepest = deepest->child(deepest->childCount() - 1);
        ++levels;
    }
    return levels;
}

} // namespace

class TBookTreeDepthTest : public QObject {
    Q_OBJECT

private slots:
    void nestedMenusStopAtTheDepthBoundAndTheTreeExpands() {
        TInstallation installation;
        installation.Write("RulesBook/RulesBook.info", NestedMenus());
        installation.Write("RulesBook/index.html", "<html><body>Начало</body></html>"_cp);
        const auto form = test::StartMainWindow(installation);
        QVERIFY(form->StartupDone());
        form->resize(1280, 1024);

        QTreeWidget& tree = *form->BookPage()->ContentsTree;
        QCOMPARE(tree.topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree.topLevelItem(0);
        QCOMPARE(root->childCount(), 2); // the index page and the first menu
        QTreeWidgetItem* deepest = nullptr;
        // The root, then one level per menu kept.
        QCOMPARE(LevelsBelow(root->child(1), deepest) + 1, kKeptLevels);
        QCOMPARE(deepest->text(0), QStringLiteral("Уровень %1").arg(kKeptLevels));

        // Line 1 is the index page: menu N stands on line N + 1.
        QVERIFY(installation.LogHas("Invalid item in line " + std::to_string(kKeptLevels + 2)));
        QVERIFY(installation.LogHas("Invalid item in line " + std::to_string(kMenus + 1)));
        QVERIFY(!installation.LogHas("Invalid item in line " + std::to_string(kKeptLevels + 1)));
        QVERIFY(!installation.LogHas("Misplaced END item in line " + std::to_string(2 * kMenus + 1)));

        tree.collapseAll();
        tree.expandAll();
        for (QTreeWidgetItem* node = deepest->parent(); node; node = node->parent())
            QVERIFY(node->isExpanded());
        // Every level is laid out: walking the shown rows from the top reaches the deepest entry
        // after the root, the index page and the 64 menus.
        int rows = 0;
        QModelIndex last;
        for (QModelIndex row = tree.model()->index(0, 0); row.isValid(); row = tree.indexBelow(row)) {
            last = row;
            ++rows;
        }
        QCOMPARE(rows, 2 + kKeptLevels);
        QCOMPARE(last.data().toString(), deepest->text(0));
        QVERIFY(!tree.grab().isNull());

        // Choosing the deepest entry shows its menu page, scrolled into view.
        tree.setCurrentItem(deepest);
        tree.scrollToItem(deepest);
        QCOMPARE(tree.currentItem(), deepest);
        QVERIFY(!tree.grab().isNull());
        QVERIFY(form->isVisible());
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TBookTreeDepthTest)
#include "BookTreeDepthTest.moc"
