#pragma once
// The dice page: one press of "Бросить" throws four six-sided dice, a three-sided die and the
// 0-6-12 die, and shows each face as a picture and a number together with the four values the
// rules derive from them; typed dice expressions ("2к6+3") are thrown too, and every throw of
// this run goes to a log, newest first.
#include "core/content/DiceLog.h"
#include "core/content/Rolling.h"

#include <QPixmap>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace ovr {

class TPageHost;

class TDicePage : public QWidget {
    Q_OBJECT
public:
    TDicePage(TPageHost& main, QWidget* parent);

    // Start-up: the hint text and a first throw.
    void OnContentLoaded();
    // One throw with display.
    void ThrowDice();
    // Shows a throw: the value labels, the derived values and the faces.
    void ShowThrow(const TDiceThrow& dice);
    void ThrowClick() { ThrowDice(); }
    // Throws the expression typed in ExpressionEdit, or shows what is wrong with it.
    void ThrowExpression();
    // Puts the log's text on the clipboard.
    void CopyLog();
    const TDiceLog& DiceLog() const { return Log_; }
    // Adds a throw to the log, newest on top.
    void AddToLog(TDiceLogEntry entry);

    // The hint text of HintLabel.
    static QString HintText();

    QLabel* TitleBar = nullptr;     // page title
    QLabel* ValuesHeader = nullptr; // "Выброшенные значения"
    QLabel* HintHeader = nullptr;   // "Подсказка"
    // The faces of the dice: the six-sided a, b, c, d, the three-sided and the 0-6-12 die.
    QLabel* FaceA = nullptr;
    QLabel* FaceB = nullptr;
    QLabel* ThreeSidedFace = nullptr;
    QLabel* ZeroSixTwelveFace = nullptr;
    QLabel* FaceC = nullptr;
    QLabel* FaceD = nullptr;
    QToolButton* ThrowButton = nullptr; // "Бросить"
    // The six values thrown, the four values derived from them, and the hint.
    QLabel* ValueA = nullptr;
    QLabel* ValueB = nullptr;
    QLabel* ValueC = nullptr;
    QLabel* ValueD = nullptr;
    QLabel* ThreeSidedValue = nullptr;
    QLabel* ZeroSixTwelveValue = nullptr;
    QLabel* HintLabel = nullptr;
    QLabel* Derived1To11 = nullptr;
    QLabel* Derived1To8 = nullptr;
    QLabel* Derived1To18 = nullptr;
    QLabel* Derived3To18 = nullptr;

    QLabel* LogHeader = nullptr;             // "Журнал бросков"
    QLineEdit* ExpressionEdit = nullptr;     // a dice expression
    QToolButton* ExpressionButton = nullptr; // throws it
    QLabel* ExpressionError = nullptr;       // what is wrong with the expression
    QPlainTextEdit* LogView = nullptr;       // the log, newest first
    QToolButton* CopyLogButton = nullptr;    // "Копировать"

    std::vector<QPixmap> ZeroSixTwelvePictures; // 0-6-12 faces, picture k for 6k
    std::vector<QPixmap> SixSidedPictures;      // six-sided faces, picture n - 1 for n
    std::vector<QPixmap> ThreeSidedPictures;    // three-sided faces, picture n - 1 for n

private:
    void CreateControls();
    QWidget* CreateLogGroup(QWidget* parent);

    TPageHost& Main;
    TDiceLog Log_;
};

} // namespace ovr
