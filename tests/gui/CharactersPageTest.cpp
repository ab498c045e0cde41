// The characters page driven as a user drives it: rolling and typing the six parameters (Enter,
// Escape, Up, Down in the edit), "Показать", "Сброс", "Справка", char: links; and the one-line
// edit it types in.
#include "gui/pages/CharactersPage.h"
#include "PagesTestSupport.h"
#include "core/app/ContentLibrary.h"
#include "core/text/TextTools.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/NameListView.h"
#include "gui/ui/QtText.h"
#include "gui/ui/SizableEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace ovr {

using test::TBoxRecorder;
using test::TInstallation;

// init writes four character files and the book, starts the main window and switches to the
// characters page. cleanup destroys the form before the installation, the reverse of the order in
// which they were made.
class TCharactersPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<TovrMainForm> Form;
    TCharactersPage* Page = nullptr;

    // The names shown in the list, top to bottom, as its rows hold them.
    QStringList ListedNames() const {
        QStringList names;
        for (int i = 0; i < Page->CharacterList->count(); ++i)
            names << Page->CharacterList->ItemText(i);
        return names;
    }
    // The character names in the order start-up read them, keeping those in `wanted`.
    QStringList InLibraryOrder(const QStringList& wanted) const {
        // The result follows the order of Library().Characters, not the order of `wanted`, so the
        // expected list matches however start-up sorted the files.
        QStringList names;
        for (const auto& character : Form->Library().Characters)
            if (wanted.contains(ToQString(character->Name)))
                names << ToQString(character->Name);
        return names;
    }
    QString SelectedName() const {
        // Gives an empty string when no row is current (row -1).
        const int row = Page->CharacterList->currentRow();
        return row >= 0 ? Page->CharacterList->ItemText(row) : QString();
    }
    void ClickValue(int index) { QTest::mouseClick(Page->ValueLabels[index], Qt::LeftButton); }
    // ParamEdit is checked for null first, so this can be asked before any edit has ever been
    // opened.
    bool EditOpen() const { return Page->ParamEdit != nullptr && Page->ParamEdit->isVisible(); }
    // Types a value into parameter `index` and ends the edit with `key`.
    void TypeParam(int index, const QString& text, Qt::Key key = Qt::Key_Return) {
        // These checks confirm that the edit opened on the requested parameter before any keys are
        // sent to it.
        ClickValue(index);
        QVERIFY(EditOpen());
        QCOMPARE(Page->ParamEditTag(), index);
        QTest::keyClicks(Page->ParamEdit, text);
        QTest::keyClick(Page->ParamEdit, key);
    }
    void SetAll(const TParamValues& values) {
        // Each value is committed with Return in turn. The whole array is then compared, so a
        // value lost along the way would show.
        for (int i = 0; i < kParamCount; ++i)
            TypeParam(i, QString::number(values[static_cast<size_t>(i)]));
        QCOMPARE(Page->Params, values);
    }
    void ExpectUnset(int index) {
        // An unset parameter holds 0, shows "-" and keeps its roll button visible.
        QCOMPARE(Page->Params[static_cast<size_t>(index)], 0);
        QCOMPARE(Page->ValueLabels[static_cast<size_t>(index)]->text(), QStringLiteral("-"));
        QVERIFY(!Page->RollButtons[static_cast<size_t>(index)]->isHidden());
    }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        const TInstallation& in = *Installation;
        in.Write("Characters/Воин.character"_cp, "[ПАРАМЕТРЫ]\nСила>=12\n[ОПИСАНИЕ]\nМастер меча.\n"_cp);
        in.Write("Characters/Маг.character"_cp,
                 "[ПАРАМЕТРЫ]\nМудрость>=13, Сила<10\n[ОПИСАНИЕ]\nЗнаток заклинаний.\n"_cp);
        in.Write("Characters/Бродяга.character"_cp,
                 "[ПАРАМЕТРЫ]\nЛовкость>=8\n[ОПИСАНИЕ]\nВечный странник.\n"_cp);
        // Only this character has an [ID] section. The char: link tests use this Id as well as the
        // name.
        in.Write("Characters/Паладин.character"_cp,
                 "[ID]\npaladin\n[ПАРАМЕТРЫ]\nСила>=15, Обаяние>=15\n[ОПИСАНИЕ]\nСвятой воин.\n"_cp);
        in.WriteBook();
        Form = test::StartMainWindow(in);
        Page = Form->CharactersPage();
        QVERIFY(Page != nullptr);
        Form->SetPage(kCharactersPage);
    }

    void cleanup() {
        Form.reset();
        Installation.reset();
    }

    // The first row is selected from the start and its card is filled. The show button stays
    // disabled while any parameter is unset.
    void startsWithEveryCharacterAndNothingRolled() {
        QCOMPARE(ListedNames(), InLibraryOrder({"Воин", "Маг", "Бродяга", "Паладин"}));
        QCOMPARE(Page->CharacterList->currentRow(), 0);
        QVERIFY(!Page->CardViewer->toPlainText().trimmed().isEmpty());
        QCOMPARE(Page->ListHeader->text(), QStringLiteral("Персонажи (все)"));
        QVERIFY(!Page->ShowAllowedButton->isEnabled());
        for (int i = 0; i < kParamCount; ++i)
            ExpectUnset(i);
        QVERIFY(!EditOpen());
    }

    void rollingSetsEachParameterOnce() {
        // The show button is checked before each roll, so it stays disabled through five rolls and
        // is enabled only after the sixth.
        for (int i = 0; i < kParamCount; ++i) {
            QVERIFY(!Page->ShowAllowedButton->isEnabled());
            QTest::mouseClick(Page->RollButtons[static_cast<size_t>(i)], Qt::LeftButton);
            const int32_t value = Page->Params[static_cast<size_t>(i)];
            QVERIFY2(value >= 3 && value <= 18, qPrintable(QString::number(value)));
            QCOMPARE(Page->ValueLabels[static_cast<size_t>(i)]->text(), QString::number(value));
            QVERIFY(Page->RollButtons[static_cast<size_t>(i)]->isHidden());
        }
        QVERIFY(Page->ShowAllowedButton->isEnabled());
        // A rolled value can be typed again: its edit opens with the value selected, and Escape
        // leaves it as it was.
        const QString rolled = QString::number(Page->Params[2]);
        // For a value that is already set, the edit opens with that value selected. The typed "17"
        // replaces the selection, but Escape throws it away.
        ClickValue(2);
        QVERIFY(EditOpen());
        QCOMPARE(Page->ParamEdit->selectedText(), rolled);
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("17"));
        QTest::keyClick(Page->ParamEdit, Qt::Key_Escape);
        QVERIFY(!EditOpen());
        QCOMPARE(Page->ValueLabels[2]->text(), rolled);
        TypeParam(2, QStringLiteral("17"));
        QCOMPARE(Page->Params[2], 17);
        QCOMPARE(Page->ValueLabels[2]->text(), QStringLiteral("17"));
    }

    void rollingCancelsAnEditOnTheSameParameter() {
        // The edit on parameter 3 is still open with "5" typed when the roll button is pressed.
        // The roll closes the edit.
        ClickValue(3);
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("5"));
        QTest::mouseClick(Page->RollButtons[3], Qt::LeftButton);
        QVERIFY(!EditOpen());
        QVERIFY(Page->Params[3] >= 3 && Page->Params[3] <= 18);
    }

    void typedValuesEndedByAKey() {
        // A value of 0 means the parameter must stay unset. Spaces around the number are accepted,
        // Return and the keypad Enter both commit, empty text sets nothing, and Escape drops "15".
        struct Case {
            QString typed;
            Qt::Key key;
            int32_t value; // 0: stays unset
        } cases[] = {
            {QStringLiteral("12"), Qt::Key_Return, 12}, {QStringLiteral("3"), Qt::Key_Enter, 3},
            {QStringLiteral("18"), Qt::Key_Return, 18}, {QStringLiteral(" 9 "), Qt::Key_Return, 9},
            {QStringLiteral(""), Qt::Key_Return, 0},    {QStringLiteral("15"), Qt::Key_Escape, 0},
        };
        for (const Case& c : cases) {
            // Reset before each case, so every case starts from an unset parameter 1.
            Page->ResetButton->click();
            TypeParam(1, c.typed, c.key);
            QVERIFY2(!EditOpen(), qPrintable(c.typed));
            if (c.value == 0) {
                ExpectUnset(1);
            } else {
                QCOMPARE(Page->Params[1], c.value);
                QCOMPARE(Page->ValueLabels[1]->text(), QString::number(c.value));
                QVERIFY(Page->RollButtons[1]->isHidden());
            }
        }
    }

    // A text that is no value says so beside the edit, which stays open for another try; Escape
    // then restores what the parameter had.
    void aTypedTextThatIsNoValueSaysSo() {
        // Parameter 1 is set to 11 first, so each rejected text can be seen to leave it unchanged.
        TypeParam(1, QStringLiteral("11"));
        for (const QString& typed : {QStringLiteral("25"), QStringLiteral("2"), QStringLiteral("abc"),
                                     QStringLiteral(" 7x"), QStringLiteral("-5")}) {
            // The tooltip is hidden and the test waits until it is gone, so the later visibility
            // check can only pass if this attempt showed it.
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
            TypeParam(1, typed);
            QVERIFY2(EditOpen(), qPrintable(typed));
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), QStringLiteral("Введите целое число от 3 до 18"));
            // The rejected text stays selected, so the next keys typed replace it.
            QCOMPARE(Page->ParamEdit->selectedText(), typed);
            QCOMPARE(Page->Params[1], 11);
            QTest::keyClick(Page->ParamEdit, Qt::Key_Escape);
            QVERIFY(!EditOpen());
            QCOMPARE(Page->ValueLabels[1]->text(), QStringLiteral("11"));
        }
        // Typed over the selection, a good value is taken at once.
        TypeParam(1, QStringLiteral("25"));
        // "25" was rejected and is still selected, so these keys replace it and Return commits 14.
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("14"));
        QTest::keyClick(Page->ParamEdit, Qt::Key_Return);
        QVERIFY(!EditOpen());
        QCOMPARE(Page->Params[1], 14);
    }

    void editSitsOverTheValueLabel() {
        ClickValue(4);
        QVERIFY(qobject_cast<TSizableEdit*>(Page->ParamEdit) != nullptr);
        QCOMPARE(Page->ParamEdit->parentWidget(), Page->ValuesPanel);
        // The edit sits at x 14 and y = index * 16 + 3. For parameter 4 that is y 67, with a size
        // of 32 by 20. Its text is empty because parameter 4 is unset.
        QCOMPARE(Page->ParamEdit->geometry(), QRect(14, 4 * 16 + 3, 32, 20));
        QVERIFY(Page->ParamEdit->hasFocus());
        QVERIFY(Page->ParamEdit->text().isEmpty());
    }

    void arrowKeysMoveBetweenUnsetParameters() {
        // Setting parameter 2 first gives the arrow keys a set parameter to skip.
        TypeParam(2, QStringLiteral("10"));
        // Down from the last parameter wraps to the first, committing the typed value.
        ClickValue(5);
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("11"));
        QTest::keyClick(Page->ParamEdit, Qt::Key_Down);
        QCOMPARE(Page->Params[5], 11);
        QVERIFY(EditOpen());
        QCOMPARE(Page->ParamEditTag(), 0);
        // Parameter 0 is at top 0 * 16 + 3 = 3, which confirms that the edit moved as well as its
        // tag.
        QCOMPARE(Page->ParamEdit->geometry().top(), 3);
        // A value out of range keeps the edit where it is; cleared, Down skips the set parameter 2.
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("40"));
        QTest::keyClick(Page->ParamEdit, Qt::Key_Down);
        QCOMPARE(Page->ParamEditTag(), 0);
        ExpectUnset(0);
        Page->ParamEdit->clear();
        QTest::keyClick(Page->ParamEdit, Qt::Key_Down);
        QCOMPARE(Page->ParamEditTag(), 1);
        QTest::keyClick(Page->ParamEdit, Qt::Key_Down);
        QCOMPARE(Page->ParamEditTag(), 3);
        // Up goes back over parameter 2 and wraps from 0 to the last unset one.
        QTest::keyClick(Page->ParamEdit, Qt::Key_Up);
        QCOMPARE(Page->ParamEditTag(), 1);
        QTest::keyClick(Page->ParamEdit, Qt::Key_Up);
        QCOMPARE(Page->ParamEditTag(), 0);
        QTest::keyClick(Page->ParamEdit, Qt::Key_Up);
        QCOMPARE(Page->ParamEditTag(), 4);
    }

    void theLastUnsetParameterClosesTheEditOnArrow() {
        // Every parameter except 3 is set, so the show button is still disabled.
        for (int i : {0, 1, 2, 4, 5})
            TypeParam(i, QStringLiteral("9"));
        QVERIFY(!Page->ShowAllowedButton->isEnabled());
        ClickValue(3);
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("14"));
        // Down commits 14. With no unset parameter left, the edit closes and the show button turns
        // on.
        QTest::keyClick(Page->ParamEdit, Qt::Key_Down);
        QCOMPARE(Page->Params[3], 14);
        QVERIFY(!EditOpen());
        QVERIFY(Page->ShowAllowedButton->isEnabled());
    }

    void clickingAnotherValueTakesTheTypedTextAndMovesTheEdit() {
        TypeParam(0, QStringLiteral("13"));
        ClickValue(2);
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("11"));
        // Clicking another value first commits the "11" typed into parameter 2, then opens the
        // edit on parameter 0 with its value 13 selected.
        ClickValue(0); // a set value: its edit opens with it
        QCOMPARE(Page->Params[2], 11);
        QVERIFY(EditOpen());
        QCOMPARE(Page->ParamEditTag(), 0);
        QCOMPARE(Page->ParamEdit->selectedText(), QStringLiteral("13"));
        // A text that is no value keeps the edit where it is.
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("x"));
        ClickValue(4);
        QCOMPARE(Page->ParamEditTag(), 0);
        QCOMPARE(Page->Params[0], 13);
        QTest::keyClick(Page->ParamEdit, Qt::Key_Escape);
        // Clicking another unset value takes the typed text and moves the edit there.
        ClickValue(4);
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("8"));
        ClickValue(5);
        QCOMPARE(Page->Params[4], 8);
        QVERIFY(EditOpen());
        QCOMPARE(Page->ParamEditTag(), 5);
    }

    void valueLabelsLightUpUnderTheMouse() {
        // Enter and Leave are sent straight to the label instead of moving the mouse. The
        // background must change to the fixed highlight colour and then return to its first
        // colour.
        QLabel* label = Page->ValueLabels[2];
        const QColor normal = label->palette().color(label->backgroundRole());
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(label, &enter);
        QCOMPARE(label->palette().color(label->backgroundRole()), QColor(153, 170, 255));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(label, &leave);
        QCOMPARE(label->palette().color(label->backgroundRole()), normal);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    }

    void showNarrowsTheListAndResetBringsEverythingBack() {
        // With these values only Воин and Бродяга pass their requirements. Маг and Паладин drop
        // out of the list.
        SetAll({12, 10, 10, 10, 10, 10});
        QVERIFY(Page->ShowAllowedButton->isEnabled());
        // Nothing changes before "Показать".
        QCOMPARE(ListedNames().size(), 4);
        Page->CharacterList->setCurrentRow(ListedNames().indexOf(QStringLiteral("Маг")));
        const int magRow = Page->CharacterList->currentRow();
        QTest::mouseClick(Page->ShowAllowedButton, Qt::LeftButton);
        QCOMPARE(Page->ListHeader->text(), QStringLiteral("Персонажи (при данных параметрах)"));
        QVERIFY(Page->ParamFilterOn);
        QCOMPARE(ListedNames(), InLibraryOrder({"Воин", "Бродяга"}));
        // Маг is gone: the selection keeps its place, or falls to the last item.
        QCOMPARE(Page->CharacterList->currentRow(), std::min(magRow, 1));
        QVERIFY(Page->SelectedCharacter() != nullptr);

        // "Сброс" brings back the full list and the "all" header, turns the filter off and unsets
        // every parameter.
        QTest::mouseClick(Page->ResetButton, Qt::LeftButton); // "Сброс"
        QCOMPARE(ListedNames().size(), 4);
        QCOMPARE(Page->ListHeader->text(), QStringLiteral("Персонажи (все)"));
        QVERIFY(!Page->ParamFilterOn);
        QVERIFY(!Page->ShowAllowedButton->isEnabled());
        for (int i = 0; i < kParamCount; ++i)
            ExpectUnset(i);

        // Values nobody meets: an empty list and an empty card.
        SetAll({3, 3, 3, 3, 3, 3});
        QTest::mouseClick(Page->ShowAllowedButton, Qt::LeftButton);
        QCOMPARE(Page->CharacterList->count(), 0);
        QVERIFY(Page->SelectedCharacter() == nullptr);
        QVERIFY(Page->CardViewer->toPlainText().trimmed().isEmpty());
    }

    void resetClosesAnOpenEdit() {
        ClickValue(1);
        QTest::keyClicks(Page->ParamEdit, QStringLiteral("12"));
        // Reset closes the open edit without committing the "12" typed into it.
        QTest::mouseClick(Page->ResetButton, Qt::LeftButton);
        QVERIFY(!EditOpen());
        ExpectUnset(1);
    }

    void charLinksSelectTheCharacter() {
        // TBoxRecorder collects message box requests instead of showing them. The test starts on
        // the dice page, so the link must also switch pages. The link text is "char:" followed by
        // the target's bytes in hex.
        TBoxRecorder boxes;
        Form->SetPage(kDicePage);
        auto link = [](const std::string& target) {
            return QStringLiteral("char:") + QString::fromLatin1(HexEncode(target));
        };
        // The upper-case name still finds Паладин. The link also checks the top panel button.
        QVERIFY(Form->RouteLink(link("ПАЛАДИН"_cp), true));
        QCOMPARE(SelectedName(), QStringLiteral("Паладин"));
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kCharactersPage));
        QVERIFY(Form->TopPanel->CharactersButton->isChecked());
        QVERIFY(Page->CardViewer->toPlainText().contains(QStringLiteral("Святой воин")));

        // Hidden by the filter: the parameters are reset and the full list is shown.
        SetAll({12, 10, 10, 10, 10, 10});
        QTest::mouseClick(Page->ShowAllowedButton, Qt::LeftButton);
        QVERIFY(!ListedNames().contains(QStringLiteral("Паладин")));
        // The Id reaches a character hidden by the filter. It resets the parameters, shows the
        // full list, and raises no message box.
        QVERIFY(Form->RouteLink(link("paladin"), true));
        QCOMPARE(SelectedName(), QStringLiteral("Паладин"));
        QCOMPARE(ListedNames().size(), 4);
        for (int i = 0; i < kParamCount; ++i)
            ExpectUnset(i);
        QVERIFY(boxes.Boxes.empty());

        // Unknown names, and an Id in another letter case, are reported; nothing else changes.
        for (const std::string& target : {std::string("Эльф"_cp), std::string("PALADIN")}) {
            QVERIFY(Form->RouteLink(link(target), true));
            QVERIFY(Installation->LogHas("Not found character link: " + target));
        }
        QCOMPARE(boxes.Boxes.size(), size_t(2));
        for (const TMessageBoxRequest& box : boxes.Boxes) {
            QCOMPARE(box.Text, QStringLiteral("Описание для такого персонажа не найдено"));
            QCOMPARE(box.Caption, QStringLiteral("Ошибка"));
            QVERIFY(box.Icon == TMessageIcon::Error);
        }
        QCOMPARE(SelectedName(), QStringLiteral("Паладин"));
    }

    void cardLinksAreRouted() {
        TBoxRecorder boxes;
        // A link activated inside the card goes through the same routing and selects Маг.
        QVERIFY(Page->CardViewer->ActivateLink(QStringLiteral("char:") +
                                               QString::fromLatin1(HexEncode("Маг"_cp))));
        QCOMPARE(SelectedName(), QStringLiteral("Маг"));
        QVERIFY(boxes.Boxes.empty());
    }

    void helpOpensTheParametersPageOfTheBook() {
        Form->SetPage(kCharactersPage);
        // The help button leaves the characters page for the book page.
        QTest::mouseClick(Page->HelpButton, Qt::LeftButton);
        QCOMPARE(Form->CurrentPage(), static_cast<int>(kBookPage));
    }

    // The one-line edit on its own.
    void sizableEditKeepsOneLine() {
        TSizableEdit edit;
        // Only the text before the first line break is kept. This holds for "\n" and "\r\n" in
        // setText, and for text pasted from the clipboard.
        edit.setText(QStringLiteral("ab\ncd"));
        QCOMPARE(edit.text(), QStringLiteral("ab"));
        edit.setText(QStringLiteral("x\r\ny"));
        QCOMPARE(edit.text(), QStringLiteral("x"));
        edit.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("ab\ncd"));
        edit.paste();
        QCOMPARE(edit.text(), QStringLiteral("ab"));
    }

    void sizableEditCentresItsLine() {
        TSizableEdit edit;
        QFont font = edit.font();
        font.setPixelSize(11);
        edit.setFont(font);
        struct Case {
            int height;
            int top;
        } cases[] = {{30, 9}, {20, 4}, {11, 0}, {41, 15}};
        edit.show();
        for (const Case& c : cases) {
            edit.resize(60, c.height);
            // TextTop is read only after the grab has laid the line out at the new height.
            edit.grab(); // lays the line out
            QCOMPARE(edit.TextTop(), c.top);
            // The text cursor spans the line of text: its top is where the line starts.
            QCOMPARE(edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().top(), c.top);
        }
    }
};

} // namespace ovr

// Creates the application and runs every private slot in order, with init and cleanup around each
// one.
QTEST_MAIN(ovr::TCharactersPageTest)
#include "CharactersPageTest.moc"
