// The spell selection sheet driven as a user drives it: the two modes, the level and difficulty
// limits, the toggle boxes, the delayed refilter, the table and its header, the card, and hiding
// on close and minimise.
#include "PagesTestSupport.h"
#include "ViewerTestSupport.h"
#include "core/app/ContentLibrary.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/pages/SpellSheetForm.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace ovr {

using test::TBoxRecorder;
using test::TInstallation;

namespace {

// Drives the spell selection sheet through its widgets as a user would and checks the table,
// selection and card that result. Each test starts from init, which writes a book and the nine
// kSpells records into a fresh installation, opens the main window on the spell levels page and
// presses its sheet button, so every test begins on the sheet's first opening. The helpers read
// back the table's first column and the selected spell's name, which they look up in the form's
// library. They also read the card's document source, which is compared whole with the HTML the
// library spell builds itself. Refilters are delayed by FilterTimer, so tests wait for it to stop
// before reading rows.
struct TSpellFile {
    const char* name;
    int level; // 0: an extended spell
    bool special;
    const char* element;
    int difficulty;
    const char* extra = "";
};

// The spells are chosen so each filter removes a known set. Level 0 writes no level section and so
// gives the extended spell Сон. Пламя and Буря are special. Камень and Лёд tie at difficulty 1, so
// a second key decides their order. альфа is lower-case and still comes first in the all-spells
// name order. Лёд's extra description links to Сон for the card link test.
const TSpellFile kSpells[] = {
    {"Искра", 1, false, "огонь", 3},
    {"Камень", 1, false, "земля", 1},
    {"Капля", 1, false, "вода", 2},
    {"Пламя", 1, true, "огонь", 1},
    {"Ветер", 2, false, "воздух", 1},
    {"Буря", 2, true, "воздух", 2},
    {"Сон", 0, false, "дух", 1},
    {"альфа", 2, false, "огонь", 4},
    {"Лёд", 1, false, "вода", 1, "[ОПИСАНИЕ]\nСм. также <spell=Сон>сон</spell>.\n"},
};

// Builds a record section by section: the name, then the level only when above 0, then the special
// marker only when set, then element and difficulty, and finally the extra text appended
// unchanged.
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

// Counts the paintings of a widget.
class TPaintCounter : public QObject {
public:
    // Reset by the test just before the events it wants to count, so paints from earlier layout
    // are not included.
    int Paints = 0;

protected:
    // Returns false so the paint still reaches the widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

} // namespace

class TSpellSheetTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TovrMainForm> Form;
    // Owned by the form and set by init after the sheet button makes the sheet appear; tests
    // compare it with Form->SpellSheet() to prove the same window is reused.
    TSpellSheetForm* Sheet = nullptr;

    // Names from column 0 in model order, which is the order the sheet lists them.
    QStringList Rows() const {
        QStringList names;
        const QAbstractItemModel* model = Sheet->SpellTable->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row, 0)).toString();
        return names;
    }
    // Empty when SelectedSpellIndex reports -1, as it does for an empty table; otherwise the index
    // counts into the whole library list, not into the table rows.
    QString SelectedName() const {
        const int index = Sheet->SelectedSpellIndex();
        return index < 0 ? QString() : ToQString(Form->Library().Spells[static_cast<size_t>(index)]->Name);
    }
    QString CardSource() const { return ToQString(Sheet->CardViewer->DocumentSource()); }
    // The expected card for a spell: its own HTML built against the installation's Spells folder,
    // so CardSource can be compared whole. Empty when no spell has the name.
    QString CardOf(const QString& name) const {
        for (const auto& spell : Form->Library().Spells)
            if (ToQString(spell->Name) == name)
                return ToQString(spell->MakeHtml(Installation->Path1251() + "Spells"));
        return {};
    }
    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Rows of a toggle box are taken as 20 pixels high, so row N is hit at its middle, y =
    // N*20+10, with x = 60 inside the item. As the Filter arrays read back in toggleBoxes show,
    // the rows run fire, earth, water, air, spirit.
    void ClickToggle(QWidget* box, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(box, button, {}, QPoint(60, row * 20 + 10));
    }
    // Looks a sheet control up by object name and warns with that name when none matches, so a
    // renamed control is named in the test log.
    QWidget* Named(const char* name) const {
        auto* widget = Sheet->findChild<QWidget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qWarning("no control %s", name);
        return widget;
    }
    QString EditText(const char* name) const { return static_cast<QLineEdit*>(Named(name))->text(); }
    // Lets the pending refilter run.
    void WaitForRefilter() { QTRY_VERIFY_WITH_TIMEOUT(!Sheet->FilterTimer->isActive(), 3000); }
    // Grabs the viewport and samples a pixel two in from the right and one down from the top of
    // the row's first cell, a spot where the row's fill is drawn.
    QRgb RowBackground(int row) const {
        const QRect rect = Sheet->SpellTable->visualRect(Sheet->SpellTable->model()->index(row, 0));
        return Sheet->SpellTable->viewport()->grab().toImage().pixel(rect.right() - 2, rect.top() + 1);
    }

private slots:
    // Writes the records before the window starts so start-up reads them. processEvents lets the
    // page switch settle before the button is clicked, and qWaitForWindowExposed makes the sheet
    // ready for the clicks and grabs that follow.
    void init() {
        Installation = std::make_unique<TInstallation>();
        Installation->WriteBook();
        for (const TSpellFile& spell : kSpells)
            Installation->Write("Spells/"_cp + Utf8ToCp1251(spell.name) + ".spell", SpellText(spell));
        Form = test::StartMainWindow(*Installation);
        Form->SetPage(kSpellLevelsPage);
        QApplication::processEvents();
        Click(Form->SpellLevelsPage()->SpellSheetButton); // "Подбор"
        Sheet = Form->SpellSheet();
        QVERIFY(Sheet != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(Sheet));
    }
    // The form goes before the installation whose folder it reads.
    void cleanup() {
        Form.reset();
        Installation.reset();
    }

    // On first opening the level limit is 1, there are no element limits and only ordinary spells
    // show, ordered by difficulty with Камень before Лёд on the tie at 1. The first row is
    // selected and carded, and the table was filled at once without the timer. The header's first
    // four sections are 50, 200, 50 and 70 pixels.
    void firstOpeningShowsLevelOneOrdinarySpellsByDifficulty() {
        QCOMPARE(Sheet->windowTitle(), QStringLiteral("Подбор заклинаний"));
        QCOMPARE(Rows(), (QStringList{"Камень", "Лёд", "Капля", "Искра"}));
        QCOMPARE(SelectedName(), QStringLiteral("Камень"));
        QCOMPARE(CardSource(), CardOf(QStringLiteral("Камень")));
        QVERIFY(Sheet->ByLevelButton->isChecked());
        QCOMPARE(EditText("MaxLevelEdit"), QStringLiteral("1"));
        for (const char* edit :
             {"FireLimitEdit", "EarthLimitEdit", "WaterLimitEdit", "AirLimitEdit", "SpiritLimitEdit"})
            QCOMPARE(EditText(edit), QStringLiteral("все"));
        QVERIFY(!Sheet->FilterTimer->isActive());
        QCOMPARE(Sheet->ColumnHeader->sectionSize(0), 50);
        QCOMPARE(Sheet->ColumnHeader->sectionSize(1), 200);
        QCOMPARE(Sheet->ColumnHeader->sectionSize(2), 50);
        QCOMPARE(Sheet->ColumnHeader->sectionSize(3), 70);
    }

    // Lowering from 1 changes nothing and starts no timer, and twenty raises stop at 18. At 18 the
    // level 2 ordinary spells follow the level 1 ones: Ветер, at difficulty 1, comes after Искра,
    // at 3. Сон, which has no level, and the special spells stay out.
    void levelLimitStaysWithinOneToEighteen() {
        Click(Named("LowerLevelButton"));
        QCOMPARE(EditText("MaxLevelEdit"), QStringLiteral("1"));
        QVERIFY(!Sheet->FilterTimer->isActive()); // nothing changed, nothing to refilter
        for (int i = 0; i < 20; ++i)
            Click(Named("RaiseLevelButton"));
        QCOMPARE(EditText("MaxLevelEdit"), QStringLiteral("18"));
        WaitForRefilter();
        QCOMPARE(Rows(), (QStringList{"Камень", "Лёд", "Капля", "Искра", "Ветер", "альфа"}));
        Click(Named("LowerLevelButton"));
        QCOMPARE(EditText("MaxLevelEdit"), QStringLiteral("17"));
    }

    void quickChangesRefilterOnceAfterTheLast() {
        // Counts model resets to show that three quick changes cause one refill.
        QSignalSpy refills(Sheet->SpellTable->model(), &QAbstractItemModel::modelReset);
        Click(Named("RaiseLevelButton"));
        QCOMPARE(Rows().size(), 4); // not yet
        QVERIFY(Sheet->FilterTimer->isActive());
        // At 150 ms into the wait, the water click must restart the timer, so more than 200 ms
        // remain again.
        QTest::qWait(150);
        Click(Named("WaterPlusButton"));                    // water +1
        QVERIFY(Sheet->FilterTimer->remainingTime() > 200); // the wait starts again
        ClickToggle(Named("SpecialToggles"), 3);            // air specialisation
        QCOMPARE(refills.count(), 0);
        WaitForRefilter();
        QCOMPARE(refills.count(), 1);
        // At level 2, the water limit of 1 drops Капля (difficulty 2), and air specialisation
        // admits Буря, which comes after the ordinary spells.
        QCOMPARE(Rows(), (QStringList{"Камень", "Лёд", "Искра", "Ветер", "альфа", "Буря"}));
    }

    // A limit of 0 shows as все and means no limit. Plus from все gives 1, and minus from 1
    // returns to все. A limit of 2 keeps Капля at 2, so a spell leaves only when its difficulty is
    // above its element's limit.
    void difficultyLimits() {
        struct Case {
            const char* button;
            const char* edit;
            QString shown;
            QStringList rows;
        } cases[] = {
            // Капля (2) goes
            {"WaterPlusButton", "WaterLimitEdit", "1", {"Камень", "Лёд", "Искра"}},
            {"WaterPlusButton", "WaterLimitEdit", "2", {"Камень", "Лёд", "Капля", "Искра"}},
            // at 0 already: nothing changes
            {"FireMinusButton", "FireLimitEdit", "все", {"Камень", "Лёд", "Капля", "Искра"}},
            // Искра (3) goes
            {"FirePlusButton", "FireLimitEdit", "1", {"Камень", "Лёд", "Капля"}},
            // no limit again
            {"FireMinusButton", "FireLimitEdit", "все", {"Камень", "Лёд", "Капля", "Искра"}},
        };
        for (const Case& c : cases) {
            Click(Named(c.button));
            QCOMPARE(EditText(c.edit), c.shown);
            WaitForRefilter();
            QCOMPARE(Rows(), c.rows);
        }
    }

    // Left clicks flip a row and right clicks do nothing. A special toggle admits its element's
    // special spells only while that element is on, so Пламя shows only once fire is back. After
    // water goes, the rows are Камень, Искра, Пламя, which puts Пламя at row 2.
    void toggleBoxes() {
        struct Case {
            const char* box;
            int row;
            Qt::MouseButton button;
            QStringList rows;
        } cases[] = {
            {"ElementToggles", 0, Qt::LeftButton, {"Камень", "Лёд", "Капля"}}, // fire off
            {"SpecialToggles", 0, Qt::LeftButton, {"Камень", "Лёд", "Капля"}}, // fire special, fire still off
            // fire on again
            {"ElementToggles", 0, Qt::LeftButton, {"Камень", "Лёд", "Капля", "Искра", "Пламя"}},
            // right button: nothing
            {"ElementToggles", 2, Qt::RightButton, {"Камень", "Лёд", "Капля", "Искра", "Пламя"}},
            {"ElementToggles", 2, Qt::LeftButton, {"Камень", "Искра", "Пламя"}}, // water off
        };
        for (const Case& c : cases) {
            ClickToggle(Named(c.box), c.row, c.button);
            WaitForRefilter();
            QCOMPARE(Rows(), c.rows);
        }
        // The filter state left by the cases: only water is off, and only fire's specialisation is
        // on.
        QCOMPARE(Sheet->Filter.ElementOn, (std::array<bool, 5>{true, true, false, true, true}));
        QCOMPARE(Sheet->Filter.SpecialOn, (std::array<bool, 5>{true, false, false, false, false}));
        // The special spell's row is light green.
        QCOMPARE(RowBackground(2), qRgb(204, 255, 204));
    }

    // Showing all applies at once without the timer. It ignores the level limit (альфа is at level
    // 2, Сон has none), sorts by name and disables the level controls. Special spells stay out,
    // since no special toggle is on. Сон, at row 6, gets the extended fill, while ordinary rows
    // keep the palette's Base.
    void allSpellsModeOrdersByNameAndShowsExtendedSpells() {
        Click(Sheet->ShowAllButton);
        QVERIFY(!Sheet->FilterTimer->isActive()); // at once
        QCOMPARE(Rows(), (QStringList{"альфа", "Ветер", "Искра", "Камень", "Капля", "Лёд", "Сон"}));
        QVERIFY(!Named("LowerLevelButton")->isEnabled());
        QVERIFY(!Named("RaiseLevelButton")->isEnabled());
        QVERIFY(!Named("MaxLevelEdit")->isEnabled());
        QCOMPARE(SelectedName(), QStringLiteral("Камень")); // still shown, still selected
        QCOMPARE(RowBackground(6), qRgb(204, 204, 255));    // the extended spell
        QCOMPARE(RowBackground(0), Sheet->SpellTable->palette().color(QPalette::Base).rgb());

        // Back to by-level mode: the level controls are enabled again and the difficulty order
        // returns.
        Click(Sheet->ByLevelButton);
        QVERIFY(Named("LowerLevelButton")->isEnabled());
        QCOMPARE(Rows(), (QStringList{"Камень", "Лёд", "Капля", "Искра"}));
    }

    // A mouse click and the Down key both move the selection and the card with it. After a
    // refilter the selected spell stays selected while it is still listed. Otherwise the first row
    // is taken, and an empty table gives index -1 and an empty card.
    void selectionSurvivesARefilterOrFallsBackToTheFirstRow() {
        const QRect third = Sheet->SpellTable->visualRect(Sheet->SpellTable->model()->index(2, 0));
        QTest::mouseClick(Sheet->SpellTable->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(SelectedName(), QStringLiteral("Капля"));
        QCOMPARE(CardSource(), CardOf(QStringLiteral("Капля")));
        Sheet->SpellTable->setFocus();
        QTest::keyClick(Sheet->SpellTable, Qt::Key_Down);
        QCOMPARE(SelectedName(), QStringLiteral("Искра"));
        QCOMPARE(CardSource(), CardOf(QStringLiteral("Искра")));

        ClickToggle(Named("ElementToggles"), 2); // water off: Искра stays selected
        WaitForRefilter();
        QCOMPARE(SelectedName(), QStringLiteral("Искра"));
        ClickToggle(Named("ElementToggles"), 0); // fire off: Искра goes, the first row is selected
        WaitForRefilter();
        QCOMPARE(Rows(), QStringList{QStringLiteral("Камень")});
        QCOMPARE(SelectedName(), QStringLiteral("Камень"));
        QCOMPARE(CardSource(), CardOf(QStringLiteral("Камень")));
        ClickToggle(Named("ElementToggles"), 1); // earth off: an empty table, a cleared card
        WaitForRefilter();
        QVERIFY(Rows().isEmpty());
        QCOMPARE(Sheet->SelectedSpellIndex(), -1);
        QVERIFY(CardSource().isEmpty());
    }

    // Column rectangles follow the header. With sections of 50 and 200, column 2 starts 250 pixels
    // into the item, and the last column ends where the item ends. Dragging the border between
    // sections 1 and 2 sixty pixels left makes section 1 140 wide, so column 2 starts at 190 while
    // column 3 keeps its 70.
    void columnsFollowTheHeaderWhileItIsDragged() {
        TPaintCounter paints;
        // Counting paints on the viewport shows the table is redrawn during the drag, not only on
        // release.
        Sheet->SpellTable->viewport()->installEventFilter(&paints);
        const QRect item = Sheet->SpellTable->visualRect(Sheet->SpellTable->model()->index(0, 0));
        QCOMPARE(Sheet->ColumnRect(2, item).left(), item.left() + 250);
        QCOMPARE(Sheet->ColumnRect(4, item).right(), item.right());

        // Drag the border between "Название" and "Стихия" 60 pixels to the left.
        QWidget* header = Sheet->ColumnHeader->viewport();
        const int border = Sheet->ColumnHeader->sectionViewportPosition(2);
        const int y = Sheet->ColumnHeader->height() / 2;
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(border, y));
        for (int step = 1; step <= 6; ++step) {
            // Each move is built by hand so it carries the held left button in its buttons state,
            // as a real drag does; six steps of 10 pixels make the 60.
            QMouseEvent move(QEvent::MouseMove, QPointF(border - 10 * step, y),
                             header->mapToGlobal(QPointF(border - 10 * step, y)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(header, &move);
        }
        QCOMPARE(Sheet->ColumnHeader->sectionSize(1), 140);
        // Zeroed here so only the paints that follow the moves are counted.
        paints.Paints = 0;
        QApplication::processEvents();
        QVERIFY(paints.Paints > 0); // repainted while the button is still down
        QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(border - 60, y));
        QCOMPARE(Sheet->ColumnRect(2, item).left(), item.left() + 190);
        QCOMPARE(Sheet->ColumnRect(3, item).width(), 70);
    }

    // The close button and minimising only hide the sheet. The sheet button shows the same window
    // again, with all-spells mode and the level raised to 2 kept. After minimising, the sheet ends
    // hidden and not minimised, and when reopened it lists the seven spells of the all-spells
    // mode.
    void closingAndMinimisingOnlyHide() {
        Click(Named("RaiseLevelButton"));
        Click(Sheet->ShowAllButton);
        Click(Sheet->CloseButton);
        QVERIFY(!Sheet->isVisible());
        Click(Form->SpellLevelsPage()->SpellSheetButton);
        QCOMPARE(Form->SpellSheet(), Sheet);
        QVERIFY(Sheet->isVisible());
        QVERIFY(Sheet->ShowAllButton->isChecked());
        QCOMPARE(EditText("MaxLevelEdit"), QStringLiteral("2"));

        Sheet->showMinimized();
        QTRY_VERIFY(!Sheet->isVisible());
        QVERIFY(!Sheet->isMinimized());
        Click(Form->SpellLevelsPage()->SpellSheetButton);
        QCOMPARE(Form->SpellSheet(), Sheet);
        QVERIFY(Sheet->isVisible());
        QVERIFY(Sheet->ShowAllButton->isChecked());
        QCOMPARE(Rows().size(), 7);
    }

    // The сон link is clicked in Лёд's card while the form shows the dice page. It switches to the
    // spell levels page with Сон selected, and TBoxRecorder records no message box.
    void cardLinksGoToTheSpellLevelsPage() {
        TBoxRecorder boxes;
        const QRect second = Sheet->SpellTable->visualRect(Sheet->SpellTable->model()->index(1, 0));
        QTest::mouseClick(Sheet->SpellTable->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(SelectedName(), QStringLiteral("Лёд"));
        Form->SetPage(kDicePage);
        QVERIFY(test::ClickLinkText(*Sheet->CardViewer, QStringLiteral("сон")));
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kSpellLevelsPage));
        TSpellInfo* shown = Form->SpellLevelsPage()->SelectedSpell();
        QVERIFY(shown != nullptr);
        QCOMPARE(ToQString(shown->Name), QStringLiteral("Сон"));
        QVERIFY(boxes.Boxes.empty());
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TSpellSheetTest)
#include "SpellSheetTest.moc"
