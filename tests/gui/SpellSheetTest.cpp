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

struct TSpellFile {
    const char* name;
    int level; // 0: an extended spell
    bool special;
    const char* element;
    int difficulty;
    const char* extra = "";
};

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
    int Paints = 0;

protected:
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
    TSpellSheetForm* Sheet = nullptr;

    QStringList Rows() const {
        QStringList names;
        const QAbstractItemModel* model = Sheet->ListBox1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row, 0)).toString();
        return names;
    }
    QString SelectedName() const {
        const int index = Sheet->SelectedSpellIndex();
        return index < 0 ? QString() : ToQString(Form->Library().Spells[static_cast<size_t>(index)]->Name);
    }
    QString CardSource() const { return ToQString(Sheet->HtmlViewer1->DocumentSource()); }
    QString CardOf(const QString& name) const {
        for (const auto& spell : Form->Library().Spells)
            if (ToQString(spell->Name) == name)
                return ToQString(spell->MakeHtml(Installation->Path1251() + "Spells"));
        return {};
    }
    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void ClickToggle(QWidget* box, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(box, button, {}, QPoint(60, row * 20 + 10));
    }
    QWidget* Named(const char* name) const {
        auto* widget = Sheet->findChild<QWidget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qWarning("no control %s", name);
        return widget;
    }
    QString EditText(const char* name) const { return static_cast<QLineEdit*>(Named(name))->text(); }
    // Lets the pending refilter run.
    void WaitForRefilter() { QTRY_VERIFY_WITH_TIMEOUT(!Sheet->Timer1->isActive(), 3000); }
    QRgb RowBackground(int row) const {
        const QRect rect = Sheet->ListBox1->visualRect(Sheet->ListBox1->model()->index(row, 0));
        return Sheet->ListBox1->viewport()->grab().toImage().pixel(rect.right() - 2, rect.top() + 1);
    }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        Installation->WriteBook();
        for (const TSpellFile& spell : kSpells)
            Installation->Write("Spells/"_cp + Utf8ToCp1251(spell.name) + ".spell", SpellText(spell));
        Form = test::StartMainWindow(*Installation);
        Form->SetPage(kSpellLevelsPage);
        QApplication::processEvents();
        Click(Form->SpellLevelsPage()->SpeedButton33); // "Подбор"
        Sheet = Form->SpellSheet();
        QVERIFY(Sheet != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(Sheet));
    }
    void cleanup() {
        Form.reset();
        Installation.reset();
    }

    void firstOpeningShowsLevelOneOrdinarySpellsByDifficulty() {
        QCOMPARE(Sheet->windowTitle(), QStringLiteral("Подбор заклинаний"));
        QCOMPARE(Rows(), (QStringList{"Камень", "Лёд", "Капля", "Искра"}));
        QCOMPARE(SelectedName(), QStringLiteral("Камень"));
        QCOMPARE(CardSource(), CardOf(QStringLiteral("Камень")));
        QVERIFY(Sheet->SpeedButton13->isChecked());
        QCOMPARE(EditText("Edit1"), QStringLiteral("1"));
        for (const char* edit : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"})
            QCOMPARE(EditText(edit), QStringLiteral("все"));
        QVERIFY(!Sheet->Timer1->isActive());
        QCOMPARE(Sheet->Header1->sectionSize(0), 50);
        QCOMPARE(Sheet->Header1->sectionSize(1), 200);
        QCOMPARE(Sheet->Header1->sectionSize(2), 50);
        QCOMPARE(Sheet->Header1->sectionSize(3), 70);
    }

    void levelLimitStaysWithinOneToEighteen() {
        Click(Named("SpeedButton1"));
        QCOMPARE(EditText("Edit1"), QStringLiteral("1"));
        QVERIFY(!Sheet->Timer1->isActive()); // nothing changed, nothing to refilter
        for (int i = 0; i < 20; ++i)
            Click(Named("SpeedButton2"));
        QCOMPARE(EditText("Edit1"), QStringLiteral("18"));
        WaitForRefilter();
        QCOMPARE(Rows(), (QStringList{"Камень", "Лёд", "Капля", "Искра", "Ветер", "альфа"}));
        Click(Named("SpeedButton1"));
        QCOMPARE(EditText("Edit1"), QStringLiteral("17"));
    }

    void quickChangesRefilterOnceAfterTheLast() {
        QSignalSpy refills(Sheet->ListBox1->model(), &QAbstractItemModel::modelReset);
        Click(Named("SpeedButton2"));
        QCOMPARE(Rows().size(), 4); // not yet
        QVERIFY(Sheet->Timer1->isActive());
        QTest::qWait(150);
        Click(Named("SpeedButton8"));                  // water +1
        QVERIFY(Sheet->Timer1->remainingTime() > 200); // the wait starts again
        ClickToggle(Named("PaintBox2"), 3);            // air specialisation
        QCOMPARE(refills.count(), 0);
        WaitForRefilter();
        QCOMPARE(refills.count(), 1);
        QCOMPARE(Rows(), (QStringList{"Камень", "Лёд", "Искра", "Ветер", "альфа", "Буря"}));
    }

    void difficultyLimits() {
        struct Case {
            const char* button;
            const char* edit;
            QString shown;
            QStringList rows;
        } cases[] = {
            {"SpeedButton8", "Edit4", "1", {"Камень", "Лёд", "Искра"}}, // water +1: Капля (2) goes
            {"SpeedButton8", "Edit4", "2", {"Камень", "Лёд", "Капля", "Искра"}},   // water +1
            {"SpeedButton3", "Edit2", "все", {"Камень", "Лёд", "Капля", "Искра"}}, // fire -1 at 0: nothing
            {"SpeedButton4", "Edit2", "1", {"Камень", "Лёд", "Капля"}}, // fire +1: Искра (3) goes
            {"SpeedButton3", "Edit2", "все", {"Камень", "Лёд", "Капля", "Искра"}}, // fire -1: no limit
        };
        for (const Case& c : cases) {
            Click(Named(c.button));
            QCOMPARE(EditText(c.edit), c.shown);
            WaitForRefilter();
            QCOMPARE(Rows(), c.rows);
        }
    }

    void toggleBoxes() {
        struct Case {
            const char* box;
            int row;
            Qt::MouseButton button;
            QStringList rows;
        } cases[] = {
            {"PaintBox1", 0, Qt::LeftButton, {"Камень", "Лёд", "Капля"}}, // fire off
            {"PaintBox2", 0, Qt::LeftButton, {"Камень", "Лёд", "Капля"}}, // fire special, fire still off
            {"PaintBox1", 0, Qt::LeftButton, {"Камень", "Лёд", "Капля", "Искра", "Пламя"}}, // fire on again
            {"PaintBox1",
             2,
             Qt::RightButton,
             {"Камень", "Лёд", "Капля", "Искра", "Пламя"}},                 // right button: nothing
            {"PaintBox1", 2, Qt::LeftButton, {"Камень", "Искра", "Пламя"}}, // water off
        };
        for (const Case& c : cases) {
            ClickToggle(Named(c.box), c.row, c.button);
            WaitForRefilter();
            QCOMPARE(Rows(), c.rows);
        }
        QCOMPARE(Sheet->Filter.ElementOn, (std::array<bool, 5>{true, true, false, true, true}));
        QCOMPARE(Sheet->Filter.SpecialOn, (std::array<bool, 5>{true, false, false, false, false}));
        // The special spell's row is light green.
        QCOMPARE(RowBackground(2), qRgb(204, 255, 204));
    }

    void allSpellsModeOrdersByNameAndShowsExtendedSpells() {
        Click(Sheet->SpeedButton14);
        QVERIFY(!Sheet->Timer1->isActive()); // at once
        QCOMPARE(Rows(), (QStringList{"альфа", "Ветер", "Искра", "Камень", "Капля", "Лёд", "Сон"}));
        QVERIFY(!Named("SpeedButton1")->isEnabled());
        QVERIFY(!Named("SpeedButton2")->isEnabled());
        QVERIFY(!Named("Edit1")->isEnabled());
        QCOMPARE(SelectedName(), QStringLiteral("Камень")); // still shown, still selected
        QCOMPARE(RowBackground(6), qRgb(204, 204, 255));    // the extended spell
        QCOMPARE(RowBackground(0), Sheet->ListBox1->palette().color(QPalette::Base).rgb());

        Click(Sheet->SpeedButton13);
        QVERIFY(Named("SpeedButton1")->isEnabled());
        QCOMPARE(Rows(), (QStringList{"Камень", "Лёд", "Капля", "Искра"}));
    }

    void selectionSurvivesARefilterOrFallsBackToTheFirstRow() {
        const QRect third = Sheet->ListBox1->visualRect(Sheet->ListBox1->model()->index(2, 0));
        QTest::mouseClick(Sheet->ListBox1->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(SelectedName(), QStringLiteral("Капля"));
        QCOMPARE(CardSource(), CardOf(QStringLiteral("Капля")));
        Sheet->ListBox1->setFocus();
        QTest::keyClick(Sheet->ListBox1, Qt::Key_Down);
        QCOMPARE(SelectedName(), QStringLiteral("Искра"));
        QCOMPARE(CardSource(), CardOf(QStringLiteral("Искра")));

        ClickToggle(Named("PaintBox1"), 2); // water off: Искра stays selected
        WaitForRefilter();
        QCOMPARE(SelectedName(), QStringLiteral("Искра"));
        ClickToggle(Named("PaintBox1"), 0); // fire off: Искра goes, the first row is selected
        WaitForRefilter();
        QCOMPARE(Rows(), QStringList{QStringLiteral("Камень")});
        QCOMPARE(SelectedName(), QStringLiteral("Камень"));
        QCOMPARE(CardSource(), CardOf(QStringLiteral("Камень")));
        ClickToggle(Named("PaintBox1"), 1); // earth off: an empty table, a cleared card
        WaitForRefilter();
        QVERIFY(Rows().isEmpty());
        QCOMPARE(Sheet->SelectedSpellIndex(), -1);
        QVERIFY(CardSource().isEmpty());
    }

    void columnsFollowTheHeaderWhileItIsDragged() {
        TPaintCounter paints;
        Sheet->ListBox1->viewport()->installEventFilter(&paints);
        const QRect item = Sheet->ListBox1->visualRect(Sheet->ListBox1->model()->index(0, 0));
        QCOMPARE(Sheet->ColumnRect(2, item).left(), item.left() + 250);
        QCOMPARE(Sheet->ColumnRect(4, item).right(), item.right());

        // Drag the border between "Название" and "Стихия" 60 pixels to the left.
        QWidget* header = Sheet->Header1->viewport();
        const int border = Sheet->Header1->sectionViewportPosition(2);
        const int y = Sheet->Header1->height() / 2;
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(border, y));
        for (int step = 1; step <= 6; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(border - 10 * step, y),
                             header->mapToGlobal(QPointF(border - 10 * step, y)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(header, &move);
        }
        QCOMPARE(Sheet->Header1->sectionSize(1), 140);
        paints.Paints = 0;
        QApplication::processEvents();
        QVERIFY(paints.Paints > 0); // repainted while the button is still down
        QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(border - 60, y));
        QCOMPARE(Sheet->ColumnRect(2, item).left(), item.left() + 190);
        QCOMPARE(Sheet->ColumnRect(3, item).width(), 70);
    }

    void closingAndMinimisingOnlyHide() {
        Click(Named("SpeedButton2"));
        Click(Sheet->SpeedButton14);
        Click(Sheet->Button1);
        QVERIFY(!Sheet->isVisible());
        Click(Form->SpellLevelsPage()->SpeedButton33);
        QCOMPARE(Form->SpellSheet(), Sheet);
        QVERIFY(Sheet->isVisible());
        QVERIFY(Sheet->SpeedButton14->isChecked());
        QCOMPARE(EditText("Edit1"), QStringLiteral("2"));

        Sheet->showMinimized();
        QTRY_VERIFY(!Sheet->isVisible());
        QVERIFY(!Sheet->isMinimized());
        Click(Form->SpellLevelsPage()->SpeedButton33);
        QCOMPARE(Form->SpellSheet(), Sheet);
        QVERIFY(Sheet->isVisible());
        QVERIFY(Sheet->SpeedButton14->isChecked());
        QCOMPARE(Rows().size(), 7);
    }

    void cardLinksGoToTheSpellLevelsPage() {
        TBoxRecorder boxes;
        const QRect second = Sheet->ListBox1->visualRect(Sheet->ListBox1->model()->index(1, 0));
        QTest::mouseClick(Sheet->ListBox1->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(SelectedName(), QStringLiteral("Лёд"));
        Form->SetPage(kDicePage);
        QVERIFY(test::ClickLinkText(*Sheet->HtmlViewer1, QStringLiteral("сон")));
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
