// What the lists show at the smallest window and at 1280 x 1024: a selected row that has lost its
// list's focus still reads (contrast measured on the drawn pixels), the spell levels and the
// counts boxes are not cut short, and a book entry cut short shows its full text as a tooltip.
#include "PagesTestSupport.h"
#include "core/app/ContentLibrary.h"
#include "core/content/SpellLists.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/ui/ListColours.h"
#include "gui/ui/QtText.h"

#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <map>

namespace ovr {

using test::TInstallation;

namespace {

// The title of the book entry that the contents tree must cut short. The tooltip test compares the
// tooltip against this exact string, so the content and the expected text cannot drift apart.
const QString kLongEntry = QStringLiteral("Очень длинное название главы о правилах, которое не помещается");

// Every test starts from this content. It gives each list in selectedRowWithoutFocusReads at least
// one row at index 0, and it gives the book one top-level entry plus a menu holding the long
// entry.
void WriteContent(const TInstallation& in) {
    in.Write("Creatures/Гоблин.creature"_cp, "[ОПИСАНИЕ]\nМелкий пакостник.\n"_cp);
    in.Write("Creatures/Дракон.creature"_cp, "[ОПИСАНИЕ]\nБольшой.\n"_cp);
    in.Write("Characters/Воин.character"_cp, "[ОПИСАНИЕ]\nВоин.\n"_cp);
    in.Write("Characters/Маг.character"_cp, "[ОПИСАНИЕ]\nМаг.\n"_cp);
    in.Write("Spells/Искра.spell"_cp, "[УЗ]\n1\n[СТИХИЯ]\nогонь\n[СЛОЖНОСТЬ]\n1\n"_cp);
    in.Write("Spells/Пламя.spell"_cp, "[УЗ]\n1\n[СПЕЦИАЛЬНОЕ]\nда\n[СТИХИЯ]\nогонь\n[СЛОЖНОСТЬ]\n2\n"_cp);
    in.Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n[ОПИСАНИЕ]\nСтарая башня.\n"_cp);
    in.Write("Modules/cave/cave.module", "[НАЗВАНИЕ]\nПещера\n"_cp);
    // The long entry has the id "long", which FindBookNode looks up later. It sits inside a MENU
    // block, so it is a child node rather than a top-level one. Its caption is spliced in from
    // kLongEntry.
    in.Write("RulesBook/RulesBook.info", "ITEM index \"Начало\" \"index.htm\"\r\n"
                                         "MENU rules \"Правила\"\r\n"
                                         "  ITEM long \""_cp +
                                             FromQString(kLongEntry) +
                                             "\" \"index.htm\"\r\n"
                                             "END\r\n");
    in.Write("RulesBook/index.htm", "<html><body>Начало</body></html>"_cp);
}

// The colour most pixels of the area have, and the pixel colour that stands out most against it.
struct TDrawnRow {
    // The colour that covers the most pixels of the measured area.
    QColor Fill;
    // The colour with the highest contrast against Fill. It equals Fill when the area has only one
    // colour.
    QColor Ink;
};

// Counts every pixel of the area. QRect's right and bottom are inclusive, hence the <= bounds. For
// example, a 100 x 20 row gives 2000 counts; if 1700 are the selection colour, that colour becomes
// Fill. Ink is then the text or antialiasing shade that stands furthest from it. An empty area
// leaves the map empty, and both colours come back as 0, so callers check for an empty rect first.
TDrawnRow ReadRow(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb fill = 0;
    // Starting below zero lets the first colour always win. Only a strictly larger count replaces
    // the current pick, so a tie goes to the smaller QRgb, which comes first in the map.
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most)
            fill = colour, most = count;
    // Ink starts at Fill, a 1:1 ratio, so any colour that differs at all can replace it.
    QColor ink = QColor::fromRgb(fill);
    for (const auto& [colour, count] : counts)
        if (ContrastRatio(QColor::fromRgb(colour), QColor::fromRgb(fill)) >
            ContrastRatio(ink, QColor::fromRgb(fill)))
            ink = QColor::fromRgb(colour);
    return {QColor::fromRgb(fill), ink};
}

// Lets the window lay itself out: the resize and layout requests it has posted are all handled
// (each round may post the next: a splitter lays out what its layout gave it).
void LetLayoutSettle() {
    // Three rounds cover a chain of up to three posted layout passes. A deeper chain would leave
    // the last sizes unapplied when the test measures.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The window at its smallest size, or at the given one.
void ResizeWindow(QWidget& window, const QSize& size) {
    // An invalid size becomes 1 x 1. QWidget::resize clamps that to the window's minimum size,
    // which is the smallest window the layouts allow.
    window.resize(size.isValid() ? size : QSize(1, 1));
    LetLayoutSettle();
}

} // namespace

class TListLegibilityTest : public QObject {
    Q_OBJECT

private:
    // The temporary content folder. Each test gets a new one in init.
    std::unique_ptr<TInstallation> Installation;
    // The main window started on Installation. It is destroyed before the folder in cleanup.
    std::unique_ptr<TovrMainForm> Form;

    // A window size of the tests: invalid for the smallest window.
    void AddSizes() {
        // The data-driven tests read this column with QFETCH(QSize, size).
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest window") << QSize();
        QTest::newRow("870x636") << QSize(870, 636);
        QTest::newRow("1280x1024") << QSize(1280, 1024);
    }

private slots:
    // QTest calls init before each test function and each data row, so no row sees the selection,
    // focus or size left by another.
    void init() {
        Installation = std::make_unique<TInstallation>();
        WriteContent(*Installation);
        Form = test::StartMainWindow(*Installation);
        // A window whose start-up did not finish would make every later check meaningless, so the
        // test stops here.
        QVERIFY(Form->StartupDone());
    }
    // Destroys in the reverse order of creation: the window first, then the folder it read from.
    void cleanup() {
        Form.reset();
        Installation.reset();
    }

    // Each row names a page and the objectName of the list view on it that must be found.
    void selectedRowWithoutFocusReads_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("list");
        QTest::newRow("creatures") << int(kBestiaryPage) << QStringLiteral("CreatureList");
        QTest::newRow("character classes") << int(kCharactersPage) << QStringLiteral("CharacterList");
        QTest::newRow("spell levels") << int(kSpellLevelsPage) << QStringLiteral("LevelList");
        QTest::newRow("spells of a level") << int(kSpellLevelsPage) << QStringLiteral("SpellList");
        QTest::newRow("modules") << int(kModulesPage) << QStringLiteral("ModuleList");
        QTest::newRow("book contents") << int(kBookPage) << QStringLiteral("ContentsTree");
    }
    void selectedRowWithoutFocusReads() {
        QFETCH(int, page);
        QFETCH(QString, list);
        Form->SetPage(page);
        // The lookup goes by object name among the current page's descendants. If a view is
        // renamed, this returns null and the test fails at the next check.
        auto* view = Form->Pages->currentWidget()->findChild<QAbstractItemView*>(list);
        QVERIFY(view != nullptr);
        const QModelIndex first = view->model()->index(0, 0);
        QVERIFY(first.isValid());
        // Focus and selection are set first so the row is drawn selected. Moving focus away
        // afterwards is what produces the unfocused-selection look being measured.
        view->setFocus();
        view->setCurrentIndex(first);
        view->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
        // The focus goes elsewhere: the row stays selected.
        auto* elsewhere = new QLineEdit(Form->Pages->currentWidget());
        elsewhere->show();
        elsewhere->setFocus();
        // Focus changes arrive through events, so the check retries instead of testing once.
        QTRY_VERIFY(!view->hasFocus());
        QVERIFY(view->selectionModel()->isSelected(first));

        const QImage image = view->viewport()->grab().toImage();
        // Clipped to the viewport so ReadRow never reads pixels outside the grabbed image.
        QRect row = view->visualRect(first).intersected(view->viewport()->rect());
        // In the contents tree, the row starts with an icon whose colours would skew the counts.
        // Skipping its width plus 6 px leaves only the caption's pixels.
        if (view->iconSize().isValid() && list == QStringLiteral("ContentsTree"))
            row.setLeft(row.left() + view->iconSize().width() + 6); // the text, not the picture
        QVERIFY(!row.isEmpty());
        const TDrawnRow drawn = ReadRow(image, row);
        const double contrast = ContrastRatio(drawn.Fill, drawn.Ink);
        // 4.5:1 is the WCAG minimum contrast for normal text. The failure message prints both
        // colours and the ratio to two decimals.
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                 .arg(drawn.Ink.name(), drawn.Fill.name())
                                                 .arg(contrast, 0, 'f', 2)));
    }

    void spellLevelsAreNotCutShort_data() { AddSizes(); }
    // Each level label must fit its visible row. For example, a label 180 px wide needs a row at
    // least 186 px wide.
    void spellLevelsAreNotCutShort() {
        QFETCH(QSize, size);
        ResizeWindow(*Form, size);
        Form->SetPage(kSpellLevelsPage);
        LetLayoutSettle();
        QListWidget& levels = *Form->SpellLevelsPage()->LevelList;
        const QFontMetrics metrics(levels.font());
        bool seenLongest = false;
        for (int row = 0; row < levels.count(); ++row) {
            const QListWidgetItem* item = levels.item(row);
            // The test also records whether the longest expected label is present. Without it, a
            // list of short labels would pass trivially.
            seenLongest = seenLongest || item->text() == QStringLiteral("Дополнительные заклинания");
            // Clipped to the viewport, so a row that runs past the visible width counts as cut
            // short.
            const QRect shown = levels.visualItemRect(item).intersected(levels.viewport()->rect());
            // The standard item keeps a few pixels of margin on each side.
            QVERIFY2(metrics.horizontalAdvance(item->text()) + 6 <= shown.width(),
                     qPrintable(QStringLiteral("%1: %2 px in %3 px")
                                    .arg(item->text())
                                    .arg(metrics.horizontalAdvance(item->text()))
                                    .arg(shown.width())));
        }
        QVERIFY(seenLongest);
    }

    void countsBoxesShowTheirWholeText_data() { AddSizes(); }
    // Every counts box must show its whole number at a legible size, at each window size.
    void countsBoxesShowTheirWholeText() {
        QFETCH(QSize, size);
        ResizeWindow(*Form, size);
        Form->SetPage(kSpellLevelsPage);
        TSpellLevelsPage& page = *Form->SpellLevelsPage();
        page.LevelList->setCurrentRow(1); // the first level: six boxes
        LetLayoutSettle();
        QWidget& header = *page.CountsHeader;
        // A copy of the library's counts, so filling it with 99 does not touch the counts the page
        // shows.
        TSpellLevelCounts counts = Form->Library().SpellLevelCounts;
        counts[1].fill(99); // two-digit counts: the widest text the boxes show in practice
        // Boxes are computed for the header's real width. The test expects six boxes for level 1.
        const std::vector<TCountsBox> boxes = CountsHeaderBoxes(counts, 1, header.width());
        QCOMPARE(boxes.size(), size_t{6});
        for (const TCountsBox& box : boxes) {
            // The text room inside the box's frame, as the header draws it.
            const int room = box.Width - 2 - 1 - 4 - 1 - 1;
            const QString text = ToQString(box.Text);
            // The page's own font choice for this text and room is checked three ways: the text
            // fits, the pixel size is at least 9, and the text is not elided.
            const QFont font = TSpellLevelsPage::CountsBoxFont(header.font(), text, room);
            QVERIFY2(
                QFontMetrics(font).horizontalAdvance(text) <= room && font.pixelSize() >= 9 &&
                    QFontMetrics(font).elidedText(text, Qt::ElideRight, room) == text,
                qPrintable(QStringLiteral("%1 in %2 px at %3 px").arg(text).arg(room).arg(font.pixelSize())));
        }
    }

    void bookEntryCutShortShowsItsTextAsATooltip() {
        // The smallest window together with a 140 px contents pane makes the long entry narrower
        // than its text.
        ResizeWindow(*Form, QSize());
        Form->SetPage(kBookPage);
        QTreeWidget& tree = *Form->BookPage()->ContentsTree;
        Form->BookPage()->ContentsSplitter->setSizes({140, 600});
        LetLayoutSettle();
        QTreeWidgetItem* longEntry = Form->BookPage()->FindBookNode("long");
        QTreeWidgetItem* shortEntry = Form->BookPage()->FindBookNode("index");
        QVERIFY(longEntry != nullptr && shortEntry != nullptr);
        // Scrolling makes the long entry's rect valid on screen before it is measured and hovered.
        tree.scrollToItem(longEntry);
        // This check makes sure the entry really is cut short. Otherwise the tooltip assertion
        // would prove nothing.
        QVERIFY(tree.visualItemRect(longEntry).width() <
                QFontMetrics(tree.font()).horizontalAdvance(kLongEntry));

        // Sends a tooltip help event at the centre of the node's row, the same event a hover
        // produces. It returns the tooltip text only if a tooltip is actually visible, so "no
        // tooltip" reads as an empty string.
        auto askTip = [&](QTreeWidgetItem* node) {
            const QPoint at = tree.visualItemRect(node).center();
            QHelpEvent tip(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
            QApplication::sendEvent(tree.viewport(), &tip);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // Retried because the tooltip may appear only after further events. The second call
        // expects that an entry which fits gets no tooltip, even right after one was shown.
        QTRY_COMPARE(askTip(longEntry), kLongEntry);
        QTRY_COMPARE(askTip(shortEntry), QString());
    }
};

} // namespace ovr

// QTEST_MAIN builds the application object and runs each private slot in declaration order.
QTEST_MAIN(ovr::TListLegibilityTest)
#include "ListLegibilityTest.moc"
