// Day and night: every text of the sample's pages (cards, dice, the rules book, a module, its map,
// the game text, the fight, its alerts) reads on its ground with a contrast of at least 4.5:1, measured on
// the pages' documents (text colour against the ground of its cell, block or frame) and on the widgets'
// palettes (labels, lists, fields). The night button and Ctrl+Shift+N switch the theme, which is
// remembered, a page on screen is shown again at its place, and printing keeps the day's colours. A content
// folder's own night style sheet takes the place of the program's.
#include "PagesTestSupport.h"
#include "core/content/GameInfo.h"
#include "core/play/PlayEngine.h"
#include "gui/app/TopPanel.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ModulesPage.h"
#include "gui/modules/SchemeView.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/DicePage.h"
#include "gui/pages/FightList.h"
#include "gui/pages/FightPage.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/play/GameTextPage.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/ListColours.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/QtText.h"
#include "gui/ui/UserSettings.h"

#include <QAbstractItemView>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolButton>
#include <functional>

namespace ovr {

namespace {

// Measures the contrast of every shown text in the main window under the day and night themes, and
// checks theme switching and content night style sheets. PoorTexts walks the visible, enabled
// widgets under a root and sends each to a checker for its kind: viewers by their document
// fragments, item views by their first rows, labels and line edits by palette roles, and module
// maps by their boxes. Each checker appends a line naming the text, its ink, its ground and the
// ratio whenever the ratio is below kReadableContrast. Views lists named functions that bring each
// sample page on screen, and every data row sets its theme before showing its view. initTestCase
// copies the whole sample into one installation and window that all tests share, and the theme
// choice is set back to day at the end.
bool Painted(const QBrush& brush) {
    return brush.style() != Qt::NoBrush && brush.color().alpha() > 0;
}

// What the text of a fragment is drawn on: its own mark, its block's, its cell's or frame's,
// the page's, else the viewer's.
QColor GroundOf(const THtmlViewer& viewer, const QTextBlock& block, const QTextCharFormat& format) {
    // Falls through from the most specific fill to the least: the fragment's own background, then
    // its block's, then each enclosing frame from innermost out, and last the viewer's Base
    // colour. A table frame first offers the cell that holds the block. So a fragment in a filled
    // cell gets the cell's fill even when the table frame has a fill of its own.
    if (Painted(format.background()))
        return format.background().color();
    if (Painted(block.blockFormat().background()))
        return block.blockFormat().background().color();
    for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame != nullptr;
         frame = frame->parentFrame()) {
        if (const auto* table = qobject_cast<QTextTable*>(frame)) {
            const QTextTableCell cell = table->cellAt(block.position());
            if (cell.isValid() && Painted(cell.format().background()))
                return cell.format().background().color();
        }
        if (Painted(frame->frameFormat().background()))
            return frame->frameFormat().background().color();
    }
    return viewer.palette().color(QPalette::Base);
}

// The #rrggbb form used in report lines.
QString Shade(const QColor& colour) {
    return colour.name();
}

// Checks every fragment that has visible text, skipping images. Ink is the fragment's own
// foreground when painted, else the viewer's Text colour. Up to 30 characters of the text name it
// in the report.
void CheckViewer(const THtmlViewer& viewer, QStringList& poor) {
    for (QTextBlock block = viewer.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || fragment.text().trimmed().isEmpty())
                continue;
            const QColor ink = Painted(format.foreground()) ? format.foreground().color()
                                                            : viewer.palette().color(QPalette::Text);
            const QColor ground = GroundOf(viewer, block, format);
            const double ratio = ContrastRatio(ink, ground);
            if (ratio < kReadableContrast)
                poor << QStringLiteral("%1 \"%2\": %3 on %4 (%5)")
                            .arg(viewer.objectName(), fragment.text().left(30), Shade(ink), Shade(ground))
                            .arg(ratio, 0, 'f', 2);
        }
}

// Rows with no rectangle, such as those under a collapsed branch, and rows without text are
// skipped. A row's own foreground and background roles win over the palette. A selected row is
// judged with the colours SelectedRowColours gives for the view's focus state instead, since those
// replace its own.
void CheckItemRow(const QAbstractItemView& view, const QModelIndex& index, QStringList& poor) {
    if (view.visualRect(index).isEmpty() || index.data(Qt::DisplayRole).toString().isEmpty())
        return;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QVariant background = index.data(Qt::BackgroundRole);
    QColor ink =
        foreground.isValid() ? foreground.value<QBrush>().color() : view.palette().color(QPalette::Text);
    QColor ground =
        background.isValid() ? background.value<QBrush>().color() : view.palette().color(QPalette::Base);
    if (view.selectionModel() != nullptr && view.selectionModel()->isSelected(index)) {
        const TRowColours selected = SelectedRowColours(view.palette(), view.hasFocus());
        ink = selected.Ink;
        ground = selected.Fill;
    }
    const double ratio = ContrastRatio(ink, ground);
    if (ratio < kReadableContrast)
        poor << QStringLiteral("%1 row \"%2\": %3 on %4 (%5)")
                    .arg(view.objectName(), index.data().toString().left(30), Shade(ink), Shade(ground))
                    .arg(ratio, 0, 'f', 2);
}

// The first rows of the view, and of a tree the first rows under them.
void CheckItemView(const QAbstractItemView& view, QStringList& poor, const QModelIndex& parent = {},
                   int depth = 0) {
    // Views without a model are skipped. At most 50 rows are checked at each level, and children
    // down to depth 2, so a tree is checked three levels deep.
    const QAbstractItemModel* model = view.model();
    if (model == nullptr)
        return;
    const int rows = std::min(model->rowCount(parent), 50);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        CheckItemRow(view, index, poor);
        if (depth < 2)
            CheckItemView(view, poor, index, depth + 1);
    }
}

// Compares two palette roles of one widget; the class name leads the report line, followed by the
// object name and the text.
void CheckWidget(const QWidget& widget, QPalette::ColorRole inkRole, QPalette::ColorRole groundRole,
                 const QString& text, QStringList& poor) {
    const QColor ink = widget.palette().color(inkRole);
    const QColor ground = widget.palette().color(groundRole);
    const double ratio = ContrastRatio(ink, ground);
    if (ratio < kReadableContrast)
        poor << QStringLiteral("%1 %2 \"%3\": %4 on %5 (%6)")
                    .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(),
                         text.left(30), Shade(ink), Shade(ground))
                    .arg(ratio, 0, 'f', 2);
}

// The names of a module map's boxes, each on its box's ground.
void CheckScheme(const TSchemeView& scheme, QStringList& poor) {
    // Each box's text ink against the fill of its box's style.
    for (const TRoomBoxItem* box : scheme.Boxes()) {
        const QColor ground = box->Style().Fill;
        const double ratio = ContrastRatio(box->TextInk(), ground);
        if (ratio < kReadableContrast)
            poor << QStringLiteral("map box \"%1\": %2 on %3 (%4)")
                        .arg(ToQString(box->Node.Label), Shade(box->TextInk()), Shade(ground))
                        .arg(ratio, 0, 'f', 2);
    }
}

// Every text the shown widgets under `root` draw that reads poorly.
QStringList PoorTexts(const QWidget& root) {
    // Hidden and disabled widgets are skipped. The casts are tried in order, so a widget is
    // checked only as the first kind it matches, and labels without text are left out.
    QStringList poor;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        if (const auto* viewer = qobject_cast<const THtmlViewer*>(widget))
            CheckViewer(*viewer, poor);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            CheckItemView(*view, poor);
        else if (const auto* label = qobject_cast<const QLabel*>(widget);
                 label != nullptr && !label->text().isEmpty())
            CheckWidget(*label, label->foregroundRole(), label->backgroundRole(), label->text(), poor);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            CheckWidget(*edit, QPalette::Text, QPalette::Base, edit->text(), poor);
        else if (const auto* scheme = qobject_cast<const TSchemeView*>(widget))
            CheckScheme(*scheme, poor);
    }
    return poor;
}

// Shown labels under `root` that keep a light ground (a bright bar in a dark window).
QStringList LightGroundedLabels(const QWidget& root) {
    // A lightness of 0.5 or more counts as light; only shown labels with text are listed.
    QStringList light;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        const QColor ground = label->palette().color(label->backgroundRole());
        if (label->isVisible() && !label->text().isEmpty() && ground.lightnessF() >= 0.5)
            light << QStringLiteral("%1 \"%2\" on %3")
                         .arg(label->objectName(), label->text().left(30), Shade(ground));
    }
    return light;
}

} // namespace

class TThemeContrastTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TInstallation> Installation;
    // One window for all tests, built in initTestCase, so each view changes the same form in turn.
    std::unique_ptr<TovrMainForm> Form;

    // Shows a view of the sample in the main window.
    using TShow = std::function<void(TovrMainForm&)>;

    // Opens the sample module greywater on the modules page and waits up to 10 s for it to load.
    // For the game text, the engine first enters the gate room so that page has text, and then the
    // wanted subpage is selected.
    static void ShowModule(TovrMainForm& form, int page) {
        form.SetPage(kModulesPage);
        TModulesPage* modules = form.ModulesPage();
        TModuleInfo* module = modules->FindModuleByIdent("greywater");
        QVERIFY(module != nullptr);
        modules->SelectModule(module);
        modules->ShowSelectedModule(true);
        QVERIFY(QTest::qWaitFor([module] { return module->Loaded; }, 10000));
        if (page == kTextViewPage)
            form.Engine().EnterRoom("greywater", "gate");
        modules->SelectPage(page);
    }

    // Finds the creature by exact name in the list's first column, makes it current and shows its
    // card. Fails the test when no row matches.
    static void ShowCreature(TovrMainForm& form, const QString& name) {
        form.SetPage(kBestiaryPage);
        TBestiaryPage* bestiary = form.BestiaryPage();
        const QModelIndexList found = bestiary->CreatureList->model()->match(
            bestiary->CreatureList->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        bestiary->CreatureList->setCurrentIndex(found.first());
        bestiary->ShowSelectedCreature();
    }

    // Each entry pairs the name used in the data rows and screenshot files with the steps that
    // bring that view up; there are ten views, so twenty data rows.
    static std::vector<std::pair<const char*, TShow>> Views() {
        return {
            {"bestiary card", [](TovrMainForm& form) { ShowCreature(form, QStringLiteral("Азгарот")); }},
            {"character class",
             [](TovrMainForm& form) {
                 form.SetPage(kCharactersPage);
                 form.CharactersPage()->ShowCharacter("Воин"_cp);
             }},
            {"spell",
             [](TovrMainForm& form) {
                 form.SetPage(kSpellLevelsPage);
                 form.SpellLevelsPage()->ShowSpell("Землетрясение"_cp);
             }},
            {"dice",
             [](TovrMainForm& form) {
                 form.SetPage(kDicePage);
                 form.DicePage()->ThrowDice();
             }},
            {"book page", [](TovrMainForm& form) { form.BookPage()->ShowBookEntry("classes", true); }},
            {"module text", [](TovrMainForm& form) { ShowModule(form, kInfoViewPage); }},
            {"game text", [](TovrMainForm& form) { ShowModule(form, kTextViewPage); }},
            {"module map",
             [](TovrMainForm& form) {
                 // Waits up to 20 s until the map reports it is no longer busy and has boxes, so
                 // their colours can be read.
                 ShowModule(form, kSchemePage);
                 const TSchemeView& scheme = *form.ModulesPage()->SchemeView;
                 QVERIFY(
                     QTest::qWaitFor([&scheme] { return !scheme.Busy() && !scheme.Boxes().empty(); }, 20000));
             }},
            {"fight", [](TovrMainForm& form) { form.SetPage(kFightPage); }},
            {"fight alerts",
             [](TovrMainForm& form) {
                 // Selects the two goblins added in initTestCase and applies 999 in the life
                 // field. Applying again with nothing selected gives the error. Both the message
                 // label and the morale label are then on screen for the check.
                 form.SetPage(kFightPage);
                 TFightPage& page = *form.FightPage();
                 page.FighterList->SelectFighters({0, 1}, 0);
                 page.LifeEdit->setText(QStringLiteral("999"));
                 QTest::mouseClick(page.ApplyButton, Qt::LeftButton); // both fall: morale is due
                 page.FighterList->clearSelection();
                 QTest::mouseClick(page.ApplyButton, Qt::LeftButton); // no one selected: an error
                 QVERIFY(!page.MessageLabel->isHidden() && !page.MoraleLabel->text().isEmpty());
             }},
        };
    }

private slots:
    // Copies every file of the sample folder, passing each path through Utf8ToCp1251 and leaving
    // the bytes unchanged. It then starts the window in day at 1280 by 900 and adds two goblins to
    // the fight for the alerts view.
    void initTestCase() {
        Installation = std::make_unique<test::TInstallation>();
        const QString sample = QStringLiteral(OLVERNO_SAMPLE_DIR);
        QDirIterator files(sample, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            Installation->Write(Utf8ToCp1251(QDir(sample).relativeFilePath(path).toStdString()),
                                std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        }
        TNightTheme::Instance().SetChoice(TThemeChoice::Day, false);
        Form = test::StartMainWindow(*Installation);
        Form->resize(1280, 900);
        Form->FightPage()->AddCreatures("Гоблин"_cp, 2);
    }

    // Leaves the shared theme choice at day for whatever runs after.
    void cleanupTestCase() {
        Form.reset();
        TNightTheme::Instance().SetChoice(TThemeChoice::Day, false);
    }

    // One row per theme and view, named like "night, spell"; the view travels as its index into
    // Views.
    void everyTextReadsOnItsGround_data() {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("view");
        const auto views = Views();
        for (const bool night : {false, true})
            for (size_t view = 0; view < views.size(); ++view)
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(night ? QStringLiteral("night") : QStringLiteral("day"),
                                                 QString::fromUtf8(views[view].first))))
                    << night << static_cast<int>(view);
    }

    // The theme is set first so the view is built in its colours, and the 50 ms wait lets pending
    // updates land before palettes and documents are read. At night, labels on a light ground are
    // also reported even when their text reads well.
    void everyTextReadsOnItsGround() {
        QFETCH(bool, night);
        QFETCH(int, view);
        TNightTheme::Instance().SetChoice(night ? TThemeChoice::Night : TThemeChoice::Day, false);
        Views()[static_cast<size_t>(view)].second(*Form);
        QTest::qWait(50);
        const QStringList poor = PoorTexts(*Form->centralWidget());
        // With OLVERNO_THEME_SHOTS set to a folder, the window is saved there as day-VIEW.png or
        // night-VIEW.png.
        if (const QString shots = qEnvironmentVariable("OLVERNO_THEME_SHOTS"); !shots.isEmpty()) {
            // Spaces in the view name become dashes, as in night-fight-alerts.png.
            const QString name =
                QString::fromUtf8(Views()[static_cast<size_t>(view)].first).replace(' ', '-');
            QVERIFY(Form->grab().save(
                QStringLiteral("%1/%2-%3.png")
                    .arg(shots, night ? QStringLiteral("night") : QStringLiteral("day"), name)));
        }
        QVERIFY2(poor.isEmpty(), qPrintable(poor.join(QLatin1Char('\n'))));
        if (night) {
            const QStringList light = LightGroundedLabels(*Form->centralWidget());
            QVERIFY2(light.isEmpty(), qPrintable(light.join(QLatin1Char('\n'))));
        }
    }

    // The button and its keys switch the theme, the choice is remembered, the page on screen
    // shows in the new colours at the place it was read, and its printout in the day's.
    void switchingShowsThePageAgainInPlace() {
        // Starts in day, in a window small enough for the classes page to scroll more than 100
        // pixels, and moves to halfway down.
        TNightTheme::Instance().SetChoice(TThemeChoice::Day, false);
        Form->resize(900, 400); // the page is longer than the window
        Form->BookPage()->ShowBookEntry("classes", true);
        auto* viewer = Form->BookPage()->findChild<THtmlViewer*>();
        QVERIFY(viewer != nullptr);
        QTRY_VERIFY(viewer->verticalScrollBar()->maximum() > 100);
        viewer->SetPosition(viewer->verticalScrollBar()->maximum() / 2);
        const int place = viewer->Position();
        const QColor dayGround = viewer->document()->rootFrame()->frameFormat().background().color();

        QTest::mouseClick(Form->TopPanel->NightButton, Qt::LeftButton);
        QVERIFY(TNightTheme::Instance().IsNight());
        QVERIFY(Form->TopPanel->NightButton->isChecked());
        QCOMPARE(TUserSettings().value(QStringLiteral("View/Theme")).toString(), QStringLiteral("night"));
        const QColor nightGround = viewer->document()->rootFrame()->frameFormat().background().color();
        // The night page ground must be nearer black than white, and the day ground nearer white;
        // each is judged by its contrast with both.
        QVERIFY2(ContrastRatio(nightGround, Qt::black) < ContrastRatio(nightGround, Qt::white),
                 qPrintable(nightGround.name()));
        QVERIFY2(ContrastRatio(dayGround, Qt::black) > ContrastRatio(dayGround, Qt::white),
                 qPrintable(dayGround.name()));
        QCOMPARE(viewer->Position(), place);
        // Paper stays white.
        QColor printedGround;
        // The printable copy is made while night is on, and it must still carry the day ground.
        viewer->WithPrintedPage([&](QTextDocument& page) {
            printedGround = page.rootFrame()->frameFormat().background().color();
        });
        QCOMPARE(printedGround, dayGround);

        // Ctrl+Shift+N returns to day: the button is unchecked, the day ground is back, and the
        // reading place is unchanged.
        QTest::keyClick(Form.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!TNightTheme::Instance().IsNight());
        QVERIFY(!Form->TopPanel->NightButton->isChecked());
        QCOMPARE(viewer->document()->rootFrame()->frameFormat().background().color(), dayGround);
        QCOMPARE(viewer->Position(), place);
        // Restores the size the other tests use.
        Form->resize(1280, 900);
    }

    // styles/night/NAME.css beside styles/NAME.css replaces the program's night sheet for pages
    // that link NAME.css.
    void theContentsNightSheetTakesThePlaceOfTheProgramsOwn() {
        // Shows Гоблин first so that showing Азгарот builds its card again with the current
        // sheets; the heading colour is read as the first block's ink.
        const auto headingColour = [this] {
            ShowCreature(*Form, QStringLiteral("Гоблин"));
            ShowCreature(*Form, QStringLiteral("Азгарот"));
            return Form->BestiaryPage()->CardViewer->document()->begin().charFormat().foreground().color();
        };
        TNightTheme::Instance().SetChoice(TThemeChoice::Night, false);
        const QColor programs = headingColour();
        // A night sheet beside the content's creatures.css, giving headings a colour of its own.
        Installation->Write("styles/night/creatures.css",
                            "body { background-color: #102030; }\n"
                            "div.hdr1 { color: #66ff99; background-color: #102030; }\n");
        const QColor own = headingColour();
        // Removed before the comparisons, so a failing check does not leave the sheet in the
        // shared installation.
        QVERIFY(QFile::remove(Installation->Dir.path() + QStringLiteral("/styles/night/creatures.css")));
        QCOMPARE(own, QColor(0x66, 0xff, 0x99));
        QVERIFY(programs != own);
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TThemeContrastTest)
#include "ThemeContrastTest.moc"
