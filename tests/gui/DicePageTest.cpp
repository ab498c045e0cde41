// The dice page: a throw shows six values with their faces and the four derived values; the
// face pictures of the three dice kinds.
#include "gui/pages/DicePage.h"
#include "PagesTestSupport.h"
#include "core/content/Rolling.h"
#include "gui/pages/DiceFaces.h"
#include "gui/ui/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <set>

namespace ovr {

using test::TInstallation;

namespace {

// Types text key by key; keyClicks takes only Latin letters.
void TypeText(QWidget* widget, const QString& text) {
    // Each character goes out as one click whose key code is Key_unknown and whose event text is
    // that character, so the line edit inserts the text itself; "3к6+2" becomes five clicks, and
    // the ellipsis sign reaches the field as one character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Two pixmaps count as the same only when both hold a picture and their images match pixel for
// pixel; a label with no pixmap never matches, so a face left empty fails the check instead of
// passing against an empty list entry.
bool SamePicture(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && !b.isNull() && a.toImage() == b.toImage();
}

} // namespace

// init gives every test slot its own installation and started main window, and cleanup drops them,
// so no throw, log entry or window size carries over from one slot to the next.
class TDicePageTest : public QObject {
    Q_OBJECT

private:
    // Owns the installation the window is started from; it is reset only after the window in
    // cleanup.
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TovrMainForm> Form;
    // Points into the window's dice page and is not owned here; it is valid only between init and
    // cleanup.
    TDicePage* Page = nullptr;

    // What the page shows, checked against the throw it should show.
    void ExpectShown(const TDiceThrow& d) {
        QCOMPARE(Page->ValueA->text(), QStringLiteral("Шестизначный 1: %1").arg(d.A));
        QCOMPARE(Page->ValueB->text(), QStringLiteral("Шестизначный 2: %1").arg(d.B));
        QCOMPARE(Page->ValueC->text(), QStringLiteral("Шестизначный 3: %1").arg(d.C));
        QCOMPARE(Page->ValueD->text(), QStringLiteral("Шестизначный 4: %1").arg(d.D));
        QCOMPARE(Page->ThreeSidedValue->text(), QStringLiteral("Трехзначный: %1").arg(d.T));
        QCOMPARE(Page->ZeroSixTwelveValue->text(), QStringLiteral("Кубик 0-6-12: %1").arg(d.Z));
        // 1...11 is the first two six-sided values minus one: 1 and 1 give 1, 6 and 6 give 11.
        QCOMPARE(Page->Derived1To11->text(), QStringLiteral("Значение 1...11: %1").arg(d.A + d.B - 1));
        // 1...8 is the first six-sided value plus the three-sided one minus one: 6 and 3 give 8.
        QCOMPARE(Page->Derived1To8->text(), QStringLiteral("Значение 1...8: %1").arg(d.A + d.T - 1));
        // The 0-6-12 die adds 0, 6 or 12 to the first six-sided value, so 1 and 0 give 1, and 6
        // and 12 give 18.
        QCOMPARE(Page->Derived1To18->text(), QStringLiteral("Значение 1...18: %1").arg(d.A + d.Z));
        // 3...18 keeps the three highest of the four six-sided values: 2, 5, 5 and 6 give 18 - 2 =
        // 16.
        QCOMPARE(Page->Derived3To18->text(),
                 QStringLiteral("Значение 3...18: %1")
                     .arg(d.A + d.B + d.C + d.D - std::min({d.A, d.B, d.C, d.D})));
        // Pairs each face label with the picture list of its die kind and the index the shown
        // value should pick; the list member is a reference, so it points straight into the page's
        // own vectors.
        const struct {
            QLabel* image;
            const std::vector<QPixmap>& list;
            int index;
        } faces[] = {
            {Page->FaceA, Page->SixSidedPictures, d.A - 1},
            {Page->FaceB, Page->SixSidedPictures, d.B - 1},
            {Page->FaceC, Page->SixSidedPictures, d.C - 1},
            {Page->FaceD, Page->SixSidedPictures, d.D - 1},
            {Page->ThreeSidedFace, Page->ThreeSidedPictures, d.T - 1},
            {Page->ZeroSixTwelveFace, Page->ZeroSixTwelvePictures, d.Z / 6},
        };
        // QVERIFY2 reports the object name of the label whose picture differs, so a failure says
        // which die went wrong.
        for (const auto& face : faces)
            QVERIFY2(SamePicture(face.image->pixmap(), face.list[static_cast<size_t>(face.index)]),
                     qPrintable(face.image->objectName()));
    }

private slots:
    // A new installation and window for each slot, started the same way the program starts.
    void init() {
        Installation = std::make_unique<TInstallation>();
        Installation->WriteBook(); // start-up reaches the dice after the book
        Form = test::StartMainWindow(*Installation);
        Page = Form->DicePage();
        QVERIFY(Page != nullptr);
        // The dice page is brought to the front before any slot presses its buttons or measures
        // its controls.
        Form->SetPage(kDicePage);
    }

    // The window is dropped before the installation it was started from.
    void cleanup() {
        Form.reset();
        Installation.reset();
    }

    // Checks the hint text word for word, then that a throw was already made at start-up: the
    // first value's label has its prefix and the 0-6-12 face has a picture.
    void startUpShowsTheHintAndAThrow() {
        QCOMPARE(Page->HintLabel->text(),
                 QStringLiteral("1...3 - результат броска трехзначного кубика\n"
                                "1...6 - результат броска шестизначного кубика\n"
                                "1...11 - сумма двух шестизначных кубиков минус 1\n"
                                "1...8 - результат трехзначного и шестизначного кубиков минус 1\n"
                                "1...18 - сумма кубика 0-6-12 и шестизначного кубика\n"
                                "3...18 - сумма трех максимальных значений из четырех брошенных шестизначных "
                                "кубиков"));
        QVERIFY(Page->ValueA->text().startsWith(QStringLiteral("Шестизначный 1: ")));
        QVERIFY(!Page->ZeroSixTwelveFace->pixmap().isNull());
    }

    // For each seed the expected throw is taken with ThrowDice, then the generator is seeded
    // again, so the button's throw draws the same numbers; this holds only while the button makes
    // the same draws as ThrowDice, in the same order.
    void eachPressShowsTheNextThrow() {
        for (uint32_t seed : {1u, 17u, 4242u, 99999u}) {
            SeedRandom(seed);
            const TDiceThrow expected = ThrowDice();
            SeedRandom(seed);
            QTest::mouseClick(Page->ThrowButton, Qt::LeftButton);
            ExpectShown(expected);
        }
    }

    // With the generator seeded at 7, 300 presses are made and every text shown by three labels is
    // collected; each possible value must show up at least once.
    void facesOfEveryValueAppearOverManyThrows() {
        SeedRandom(7);
        std::set<QString> seen;
        for (int i = 0; i < 300; ++i) {
            QTest::mouseClick(Page->ThrowButton, Qt::LeftButton);
            seen.insert(Page->ValueA->text());
            seen.insert(Page->ThreeSidedValue->text());
            seen.insert(Page->ZeroSixTwelveValue->text());
        }
        for (int n = 1; n <= 6; ++n)
            QVERIFY(seen.count(QStringLiteral("Шестизначный 1: %1").arg(n)));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(seen.count(QStringLiteral("Трехзначный: %1").arg(n)));
        for (int z : {0, 6, 12})
            QVERIFY(seen.count(QStringLiteral("Кубик 0-6-12: %1").arg(z)));
        // 6 + 3 + 3 = 12 texts; a value outside a die's range would add a thirteenth text and fail
        // here.
        QCOMPARE(seen.size(), size_t(12));
    }

    // Each face label and each derived value has its own tooltip; the throw button's caption and
    // its fixed 73 by 73 size are checked too.
    void hintsOfTheDiceAndTheDerivedValues() {
        const struct {
            QWidget* control;
            const char* hint;
        } cases[] = {
            {Page->FaceA, "Шестизначный (1)"},
            {Page->FaceB, "Шестизначный (2)"},
            {Page->FaceC, "Шестизначный (3)"},
            {Page->FaceD, "Шестизначный (4)"},
            {Page->ThreeSidedFace, "Трехзначный"},
            {Page->ZeroSixTwelveFace, "0-6-12"},
            {Page->Derived1To11, "Определяется двумя первыми шестизначными кубиками"},
            {Page->Derived1To8, "Определяется первым шестизначным и трехзначным кубиками"},
            {Page->Derived1To18, "Определяется первым шестизначным кубиком и кубиком 0-6-12"},
            {Page->Derived3To18, "Определяется четырьмя шестизначными кубиками"},
        };
        for (const auto& c : cases)
            QCOMPARE(c.control->toolTip(), QString::fromUtf8(c.hint));
        QCOMPARE(Page->ThrowButton->text(), QStringLiteral("Бросить"));
        QCOMPARE(Page->ThrowButton->size(), QSize(73, 73));
    }

    // A typed expression is thrown with Enter or the button; the log grows newest first and is
    // copied as text; a bad expression says why and adds nothing.
    void expressionsGoToTheLogAndCopy() {
        // A log line starts with the time as hh:mm:ss and two spaces, 10 characters in all, which
        // is why the lines below are compared from mid(10).
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  "));
        SeedRandom(5);
        // Seed 5 is set before typing, so the throw made by Enter can be rebuilt below from the
        // same seed.
        TypeText(Page->ExpressionEdit, QStringLiteral("3к6+2"));
        QTest::keyClick(Page->ExpressionEdit, Qt::Key_Return);
        QCOMPARE(Page->ExpressionError->text(), QString());
        QStringList lines = Page->LogView->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2); // the start-up throw below it
        // The newest line comes first, and it must open with the time.
        QVERIFY2(time.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        // RollExpression with an empty page name, after seeding 5 again, gives the entry Enter
        // should have logged; its DiceLogLine text, minus its first two characters, must match the
        // view's line minus the time.
        SeedRandom(5);
        const TDiceLogEntry expected = RollExpression(DiceExpression(3, 6, 2), "");
        QCOMPARE(lines[0].mid(10), ToQString(DiceLogLine(expected)).mid(2));
        // The second line is the page's own throw from start-up, logged under the names of all its
        // dice.
        QVERIFY(lines[1].contains(QStringLiteral("4к6, к3, 0-6-12: ")));

        // One case for each kind of error: a dice count far out of range, characters left after
        // the expression, and an empty field.
        const struct {
            const char* typed;
            const char* error;
        } bad[] = {
            {"999999999к999999999", "Число кубиков должно быть от 1 до 100"},
            {"2к6*2", "Лишние знаки в конце: «*2»"},
            {"", "Введите выражение, например 2к6+3"},
        };
        // Each bad expression is typed into a cleared field and sent with the button; the exact
        // message must appear and the log must still hold its two entries.
        for (const auto& c : bad) {
            Page->ExpressionEdit->clear();
            TypeText(Page->ExpressionEdit, QString::fromUtf8(c.typed));
            QTest::mouseClick(Page->ExpressionButton, Qt::LeftButton);
            QCOMPARE(Page->ExpressionError->text(), QString::fromUtf8(c.error));
            QCOMPARE(Page->DiceLog().Entries().size(), size_t(2));
        }

        // setText skips key events; the Latin "d" is accepted and logged in the page's form as
        // "2к20".
        Page->ExpressionEdit->setText(QStringLiteral("2d20"));
        QTest::mouseClick(Page->ExpressionButton, Qt::LeftButton);
        // An accepted expression clears the error message left by the last bad case.
        QCOMPARE(Page->ExpressionError->text(), QString());
        // The throw button adds one more entry on top, so the log now reads, newest first: page
        // throw, 2к20, 3к6+2, start-up throw.
        QTest::mouseClick(Page->ThrowButton, Qt::LeftButton);
        lines = Page->LogView->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].contains(QStringLiteral("4к6, к3, 0-6-12: ")));
        QVERIFY(lines[1].contains(QStringLiteral("2к20: ")));
        QVERIFY(lines[2].contains(QStringLiteral("3к6+2: ")));

        // The clipboard is emptied first so old text cannot pass the checks; the copied text must
        // end with a line break and hold the same lines, in the same order, as the view.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(Page->CopyLogButton, Qt::LeftButton);
        // The button's caption is the same after copying as before.
        QCOMPARE(Page->CopyLogButton->text(), QStringLiteral("Копировать"));
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.endsWith(QLatin1Char('\n')));
        QCOMPARE(copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    }

    // The game's values typed in the field go to the log as the game writes them, with the faces
    // of the dice page's dice in the order thrown; the ellipsis sign is read as three full stops.
    void gameValuesGoToTheLog() {
        // Each typed form of a game value is paired with a pattern for the logged line after its
        // time: the expression as the game writes it, then one value per die in the order thrown,
        // then the sum.
        const struct {
            const char* typed;
            const char* logged;
        } cases[] = {
            {"1…18", "^1\\.\\.\\.18: [1-6], (0|6|12); сумма \\d+$"},
            {"1...8+2", "^1\\.\\.\\.8\\+2: [1-6], [1-3]; сумма \\d+$"},
            {"1...11", "^1\\.\\.\\.11: [1-6], [1-6]; сумма \\d+$"},
            {"3...18", "^3\\.\\.\\.18: [1-6], [1-6], [1-6], [1-6]; сумма \\d+$"},
        };
        for (const auto& c : cases) {
            Page->ExpressionEdit->clear();
            TypeText(Page->ExpressionEdit, QString::fromUtf8(c.typed));
            QTest::keyClick(Page->ExpressionEdit, Qt::Key_Return);
            QCOMPARE(Page->ExpressionError->text(), QString());
            // Section 0 is the first and so newest line, and mid(10) drops its time.
            const QString newest = Page->LogView->toPlainText().section(QLatin1Char('\n'), 0, 0).mid(10);
            QVERIFY2(QRegularExpression(QString::fromUtf8(c.logged)).match(newest).hasMatch(),
                     qPrintable(newest));
        }
    }

    // The expression field holds its whole example caption, and so a typical expression, from the
    // smallest window to a large one; a long error message wraps instead of widening the window.
    void expressionFieldFitsItsCaptionAtEveryWindowSize() {
        QLineEdit* edit = Page->ExpressionEdit;
        // The field must fit its placeholder plus the frame on both sides; the caption is checked
        // to be wider than a long typical expression, so a field that fits the caption also fits
        // that expression.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const QFontMetrics metrics(edit->font());
        const int caption = metrics.horizontalAdvance(edit->placeholderText());
        QVERIFY(caption > metrics.horizontalAdvance(QStringLiteral("10к12+4к6-3")));
        // Resizing to 1 by 1 leaves the window at its minimum size, so the width read after the
        // events are handled is the smallest the layout allows.
        const auto smallestWidth = [this] {
            Form->resize(1, 1); // held at the window's minimum
            QCoreApplication::processEvents();
            return Form->width();
        };
        // The window learns its minimum once the page's layout, made lazily, has been laid out: on
        // a busy machine that may take a few turns of the event loop.
        int smallest = smallestWidth();
        // Polls at most 20 times, 20 ms apart, and stops as soon as two readings in a row agree.
        for (int turn = 0; turn < 20; ++turn) {
            QTest::qWait(20);
            const int again = smallestWidth();
            if (again == smallest)
                break;
            smallest = again;
        }
        // A long bad expression gives a long error message; the smallest width must not change,
        // which holds only if the message wraps.
        edit->setText(QStringLiteral("2к6*2 и ещё много лишних знаков в конце этого выражения"));
        QTest::mouseClick(Page->ExpressionButton, Qt::LeftButton);
        QVERIFY(!Page->ExpressionError->text().isEmpty());
        QCOMPARE(smallestWidth(), smallest);
        // The smallest, a middle and a large window; at each size the field must be at least
        // caption + 2 × frame + 4 px wide, so a 150 px caption with 2 px frames needs 158 px.
        for (const QSize size : {QSize(1, 1), QSize(870, 636), QSize(1600, 1000)}) {
            Form->resize(size);
            QCoreApplication::processEvents();
            const QString at = QStringLiteral(" at %1x%2").arg(Form->width()).arg(Form->height());
            QVERIFY2(edit->width() >= caption + 2 * frame + 4,
                     qPrintable(QStringLiteral("%1 px for %2 px").arg(edit->width()).arg(caption) + at));
            for (QWidget* control : std::initializer_list<QWidget*>{
                     edit, Page->ExpressionButton, Page->ExpressionError, Page->CopyLogButton}) {
                // Each control's rectangle, mapped into the window, must lie wholly inside it, so
                // no control is cut off at any size.
                const QRect placed(control->mapTo(Form.get(), QPoint(0, 0)), control->size());
                QVERIFY2(Form->rect().contains(placed), qPrintable(control->objectName() + at));
            }
        }
    }

    // Six, three and three pictures; each must be a square of kDieFaceSize with an alpha channel,
    // fully transparent at its top-left corner and opaque at its centre.
    void facePicturesAreDistinctAndTransparentAroundTheDie() {
        const struct {
            const char* kind;
            std::vector<QPixmap> faces;
            size_t count;
        } kinds[] = {{"six-sided", SixSidedFaces(), 6},
                     {"three-sided", ThreeSidedFaces(), 3},
                     {"0-6-12", ZeroSixTwelveFaces(), 3}};
        std::vector<QImage> all;
        for (const auto& kind : kinds) {
            QCOMPARE(kind.faces.size(), kind.count);
            for (const QPixmap& face : kind.faces) {
                QCOMPARE(face.size(), QSize(kDieFaceSize, kDieFaceSize));
                const QImage image = face.toImage();
                QVERIFY2(image.hasAlphaChannel(), kind.kind);
                QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
                QCOMPARE(qAlpha(image.pixel(kDieFaceSize / 2, kDieFaceSize / 2)), 255);
                // Each image is compared with every image seen before it, across all three kinds,
                // so no two of the 12 pictures are alike.
                for (const QImage& other : all)
                    QVERIFY2(image != other, kind.kind);
                all.push_back(image);
            }
        }
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TDicePageTest)
#include "DicePageTest.moc"
