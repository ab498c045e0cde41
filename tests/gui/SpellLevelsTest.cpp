// The spell levels page driven as a user drives it: levels chosen with the mouse, the order and
// the look of a level's spells, the counts header, cards, spell: links from anywhere, and the
// "Справка" and "Подбор" buttons.
#include "PagesTestSupport.h"
#include "ViewerTestSupport.h"
#include "core/app/ContentLibrary.h"
#include "core/text/TextTools.h"
#include "gui/book/BookPage.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/pages/SpellSheetForm.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace ovr {

using test::TBoxRecorder;
using test::TInstallation;

namespace {

// Describes one spell file; SpellText turns it into the file's text.
struct TSpellFile {
    const char* name; // file name without extension
    // Level 0 puts the spell in the extra group, shown as row 18 with SelectedLevel 0.
    int level;        // 0: no level section
    bool special;
    // Special spells are listed after the ordinary ones of their level and drawn with their
    // element on the special colour.
    const char* element;
    // Shown after the element in a row's text, as in "Искра (огонь, 1)".
    int difficulty;
    const char* extra = ""; // further sections
};

// Writes the sections in a fixed order and appends extra unchanged at the end; the level section
// is left out for 0 and the special section appears only when special is set.
std::string SpellText(const TSpellFile& spell) {
    std::string text = "[НАЗВАНИЕ]\n"_cp + Utf8ToCp1251(spell.name) + "\n";
    if (spell.level > 0)
        text += "[УЗ]\n"_cp + std::to_string(spell.level) + "\n";
    if (spell.special)
        text += "[СПЕЦИАЛЬНОЕ]\nда\n"_cp;
    text += "[СТИХИЯ]\n"_cp + Utf8ToCp1251(spell.element) + "\n";
    text += "[СЛОЖНОСТЬ]\n"_cp + std::to_string(spell.difficulty) + "\n";
    return text + Utf8ToCp1251(spell.extra);
}

// Seven level-2 spells mixing ordinary and special ones; Сон has no level; Искра is alone at level
// 1, has the ID spark and a description linking to Сон and to a spell that does not exist.
const TSpellFile kSpells[] = {
    {"щит", 2, false, "земля", 2},
    {"Дух предков", 2, true, "дух", 5},
    {"Ёлка", 2, false, "вода", 1},
    {"Пламя", 2, true, "огонь", 4},
    {"Алый луч", 2, false, "огонь", 3},
    {"Волна", 2, true, "вода", 2},
    {"Ель", 2, false, "земля", 1},
    {"Сон", 0, false, "дух", 1},
    {"Искра", 1, false, "огонь", 1,
     "[ID]\nspark\n[ОПИСАНИЕ]\nМожно <spell=Сон>усыпить</spell> или <spell=Нет такого>ошибиться</spell>.\n"},
};

} // namespace

class TSpellLevelsTest : public QObject {
    Q_OBJECT

private:
    // Form is built over this installation, which is why cleanup destroys Form first.
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TovrMainForm> Form;
    TSpellLevelsPage* Page = nullptr;

    QStringList SpellTexts() const {
        QStringList texts;
        for (int i = 0; i < Page->SpellList->count(); ++i)
            texts << Page->SpellList->item(i)->text();
        return texts;
    }
    // Empty string when the page has no spell selected, as on a level with no spells.
    QString SelectedSpellName() const {
        const TSpellInfo* spell = Page->SelectedSpell();
        return spell ? ToQString(spell->Name) : QString();
    }
    void ClickLevel(int row) {
        QListWidgetItem* item = Page->LevelList->item(row);
        // Scrolling first keeps the row inside the viewport, so the click at its centre lands on
        // it; row 18 is the extra group.
        Page->LevelList->scrollToItem(item);
        QTest::mouseClick(Page->LevelList->viewport(), Qt::LeftButton, {},
                          Page->LevelList->visualItemRect(item).center());
    }
    // The card shows the selected spell's page, built as the page builds it.
    void VerifyCardShows(const char* name) {
        // The card is compared with MakeHtml on the installation's Spells folder, the same page
        // HTML the card should show.
        TSpellInfo* spell = Page->SelectedSpell();
        QVERIFY(spell != nullptr);
        QCOMPARE(ToQString(spell->Name), QString::fromUtf8(name));
        QCOMPARE(ToQString(Page->CardViewer->DocumentSource()),
                 ToQString(spell->MakeHtml(Installation->Path1251() + "Spells")));
    }
    // Grabs what is drawn right now, so after a focus change the picture has to be taken again.
    QImage ListPicture() const { return Page->SpellList->viewport()->grab().toImage(); }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        // Two book chapters; the one with id magic is what Справка should select.
        Installation->Write("RulesBook/RulesBook.info", "ITEM index \"Начало\" \"index.html\"\r\n"
                                                        "ITEM magic \"Магия\" \"magic.html\"\r\n"_cp);
        Installation->Write("RulesBook/index.html", "<html><body>Начало</body></html>"_cp);
        Installation->Write("RulesBook/magic.html", "<html><body>Магия</body></html>"_cp);
        for (const TSpellFile& spell : kSpells)
            Installation->Write("Spells/"_cp + Utf8ToCp1251(spell.name) + ".spell", SpellText(spell));
        Form = test::StartMainWindow(*Installation);
        Page = Form->SpellLevelsPage();
        QVERIFY(Page != nullptr);
        QVERIFY(Form->StartupDone());
        Form->SetPage(kSpellLevelsPage);
        QApplication::processEvents(); // lays the page out before it is clicked
    }
    void cleanup() {
        Form.reset();
        Installation.reset();
    }

    void startUpListsTheLevelsAndShowsLevelOne() {
        // Eighteen numbered levels plus one row for the extra spells.
        QCOMPARE(Page->LevelList->count(), 19);
        QCOMPARE(Page->LevelList->item(0)->text(), QStringLiteral("Уровень 1"));
        QCOMPARE(Page->LevelList->item(17)->text(), QStringLiteral("Уровень 18"));
        QCOMPARE(Page->LevelList->item(18)->text(), QStringLiteral("Дополнительные заклинания"));
        QCOMPARE(Page->SelectedLevel(), 1);
        QCOMPARE(SpellTexts(), QStringList{QStringLiteral("Искра (огонь, 1)")});
        VerifyCardShows("Искра");
    }

    // Level 2 trace: ordinary names sort ignoring case with Е before Ё, giving Алый луч, Ель,
    // Ёлка, щит; then the specials follow in element order огонь, вода, дух rather than by name.
    void aLevelListsOrdinarySpellsAlphabeticallyThenSpecialOnesByElement() {
        ClickLevel(1);

        QCOMPARE(Page->SelectedLevel(), 2);
        QCOMPARE(SpellTexts(),
                 (QStringList{"Алый луч (огонь, 3)", "Ель (земля, 1)", "Ёлка (вода, 1)", "щит (земля, 2)",
                              "Пламя (огонь, 4)", "Волна (вода, 2)", "Дух предков (дух, 5)"}));
        VerifyCardShows("Алый луч");
        Page->SpellList->setFocus();
        // The list needs focus for the Down key to move its selection.
        QTest::keyClick(Page->SpellList, Qt::Key_Down);
        VerifyCardShows("Ель");
        // Row 5 is Волна, the second special spell.
        QTest::mouseClick(Page->SpellList->viewport(), Qt::LeftButton, {},
                          Page->SpellList->visualItemRect(Page->SpellList->item(5)).center());
        VerifyCardShows("Волна");

        ClickLevel(18);
        QCOMPARE(Page->SelectedLevel(), 0);
        QCOMPARE(SpellTexts(), QStringList{QStringLiteral("Сон (дух, 1)")});
        VerifyCardShows("Сон");

        // Row 6 is level 7, where no spell exists: an empty list, no selection and an empty card.
        ClickLevel(6);
        QCOMPARE(Page->SpellList->count(), 0);
        QVERIFY(Page->SelectedSpell() == nullptr);
        QVERIFY(Page->CardViewer->DocumentSource().empty());
    }

    void specialSpellsAreDrawnWithTheirElementOnLightGreen() {
        ClickLevel(1);
        Page->SpellList->setFocus();
        const QImage picture = ListPicture();
        const QPalette& colours = Page->SpellList->palette();
        auto rowRect = [&](int row) { return Page->SpellList->visualItemRect(Page->SpellList->item(row)); };
        auto redInMargin = [&](int row) {
            // The test counts a strongly red pixel in the left 52 pixels of a row as the drawn
            // element; ordinary row 1 must have none.
            const QRect rect = rowRect(row);
            for (int x = rect.left() + 3; x < rect.left() + 55; ++x)
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    const QColor c = picture.pixelColor(x, y);
                    if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                        return true;
                }
            return false;
        };
        auto background = [&](int row) {
            // Sampled two pixels from the right edge on the row's second line, away from the text.
            return picture.pixel(rowRect(row).right() - 2, rowRect(row).top() + 1);
        };
        // Fixing the row height at 16 pins the geometry the pixel samples depend on.
        QCOMPARE(rowRect(0).height(), 16);
        QCOMPARE(background(0), colours.color(QPalette::Highlight).rgb()); // selected, the list has the focus
        QCOMPARE(background(1), colours.color(QPalette::Base).rgb());
        QVERIFY(!redInMargin(1));
        // Rows 4 to 6 are the three special spells.
        for (int row : {4, 5, 6}) {
            QCOMPARE(background(row), SpecialSpellColour().rgb());
            QVERIFY2(redInMargin(row), qPrintable(QString::number(row)));
        }
        // Without the focus the selected row turns to the shadow colour.
        Page->LevelList->setFocus();
        QCOMPARE(ListPicture().pixelColor(rowRect(0).right() - 2, rowRect(0).top() + 1).rgb(),
                 colours.color(QPalette::Dark).rgb());
    }

    void theCountsHeaderHasSixBoxesOrOneForTheExtendedSpells() {
        const QColor window = Page->palette().color(QPalette::Base);
        auto boxColours = [&](int level) {
            // Level 0 maps to the extra row 18; other levels to row level minus one.
            ClickLevel(level == 0 ? 18 : level - 1);
            // Repainted so the grab shows the counts of the level just chosen.
            Page->CountsHeader->repaint();
            const QImage picture = Page->CountsHeader->grab().toImage();
            // The header is taken as six equal boxes, each sampled 4 pixels inside its right and
            // bottom edges.
            const int width = Page->CountsHeader->width() / 6;
            QList<QColor> colours;
            for (int box = 0; box < 6; ++box)
                colours << picture.pixelColor(box * width + width - 4, Page->CountsHeader->height() - 4);
            return colours;
        };
        const QList<QColor> level2 = boxColours(2);
        QCOMPARE(level2[0], window);
        // All five later boxes carry the special colour even where the count is 0.
        for (int box = 1; box < 6; ++box)
            QCOMPARE(level2[box], SpecialSpellColour());
        const QList<QColor> extended = boxColours(0);
        QCOMPARE(extended[0], window);
        // One box a sixth wide; the rest of the header stays unpainted.
        for (int box = 1; box < 6; ++box)
            QVERIFY2(extended[box] != SpecialSpellColour() && extended[box] != window,
                     qPrintable(QString::number(box)));

        // The numbers themselves come from the start-up statistics.
        const TSpellLevelCounts& counts = Form->Library().SpellLevelCounts;
        // For level 2: four ordinary spells in the first box, and a 1 in three of the other boxes
        // for the three specials, which add up to the seven spells.
        QCOMPARE(counts[2], (std::array<int32_t, 6>{4, 1, 0, 1, 0, 1}));
        // Сон is the only spell counted for level 0.
        QCOMPARE(counts[0][0], 1);
    }

    void spellLinksSelectTheSpellFromAnywhere() {
        TBoxRecorder boxes;
        // A link in the card: the extended spell.
        QVERIFY(test::ClickLinkText(*Page->CardViewer, QStringLiteral("усыпить")));
        QCOMPARE(Page->LevelList->currentRow(), 18);
        VerifyCardShows("Сон");
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kSpellLevelsPage));

        struct Case {
            QString link;
            int levelRow;
            const char* spell;
        } cases[] = {
            {"spell:" + ToQString(HexEncode("ПЛАМЯ"_cp)), 1, "Пламя"},
            {"spell:" + ToQString(HexEncode("spark")), 0, "Искра"},
            {"spell:" + ToQString(HexEncode("ёлка"_cp)), 1, "Ёлка"},
        };
        for (const Case& c : cases) {
            // Switching away first means each RouteLink has to bring the spells page and its
            // button back.
            Form->SetPage(kDicePage);
            QVERIFY(Form->RouteLink(c.link, true));
            QCOMPARE(Form->CurrentPage(), static_cast<int>(kSpellLevelsPage));
            QCOMPARE(Form->PageButton(kSpellLevelsPage)->isChecked(), true);
            QCOMPARE(Page->LevelList->currentRow(), c.levelRow);
            VerifyCardShows(c.spell);
        }
        QVERIFY(boxes.Boxes.empty());

        // A link to no spell: a box and a log line, and the selection stays.
        Form->SetPage(kDicePage);
        // RouteLink still returns true for an unknown spell, but the page stays on dice and the
        // selection keeps Ёлка from the last case.
        QVERIFY(Form->RouteLink("spell:" + ToQString(HexEncode("Нет такого"_cp)), true));
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("Описание для такого заклинания не найдено"));
        QCOMPARE(boxes.Boxes[0].Caption, QStringLiteral("Ошибка"));
        QCOMPARE(boxes.Boxes[0].Icon, TMessageIcon::Error);
        QVERIFY(Installation->LogHas("Not found spell link: "_cp + std::string("Нет такого"_cp)));
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kDicePage));
        QCOMPARE(Page->LevelList->currentRow(), 1);
        VerifyCardShows("Ёлка");
    }

    void helpOpensTheMagicChapterAndSelectionOpensTheSheet() {
        QTest::mouseClick(Page->HelpButton, Qt::LeftButton);
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kBookPage));
        const TRuleBookItem* entry = TBookPage::NodeEntry(Form->BookPage()->ContentsTree->currentItem());
        QVERIFY(entry != nullptr);
        QCOMPARE(QString::fromStdString(entry->Id), QStringLiteral("magic"));

        Form->SetPage(kSpellLevelsPage);
        // The sheet may not exist before the first click; the click creates or shows it.
        QVERIFY(Form->SpellSheet() == nullptr || !Form->SpellSheet()->isVisible());
        QTest::mouseClick(Page->SpellSheetButton, Qt::LeftButton);
        QVERIFY(Form->SpellSheet() != nullptr);
        QVERIFY(Form->SpellSheet()->isVisible());
        QCOMPARE(Form->SpellSheet()->windowTitle(), QStringLiteral("Подбор заклинаний"));
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TSpellLevelsTest)
#include "SpellLevelsTest.moc"
