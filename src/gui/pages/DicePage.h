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
    void SpeedButton4Click() { ThrowDice(); }
    // Throws the expression typed in ExpressionEdit, or shows what is wrong with it.
    void ThrowExpression();
    // Puts the log's text on the clipboard.
    void CopyLog();
    const TDiceLog& DiceLog() const { return Log_; }

    // The hint text of Label7.
    static QString HintText();

    QLabel* Panel3 = nullptr; // page title
    QLabel* Panel5 = nullptr; // "Выброшенные значения"
    QLabel* Panel6 = nullptr; // "Подсказка"
    // Faces: Image1, Image2, Image5, Image6 six-sided a, b, c, d; Image3 three-sided; Image4 0-6-12.
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* Image6 = nullptr;
    QToolButton* SpeedButton4 = nullptr; // "Бросить"
    // Label1 ... Label6: the six values; Label8 ... Label11: the derived values; Label7: the hint.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;

    QLabel* LogHeader = nullptr;             // "Журнал бросков"
    QLineEdit* ExpressionEdit = nullptr;     // a dice expression
    QToolButton* ExpressionButton = nullptr; // throws it
    QLabel* ExpressionError = nullptr;       // what is wrong with the expression
    QPlainTextEdit* LogView = nullptr;       // the log, newest first
    QToolButton* CopyLogButton = nullptr;    // "Копировать"

    std::vector<QPixmap> ImageList1; // 0-6-12 faces, picture k for 6k
    std::vector<QPixmap> ImageList2; // six-sided faces, picture n - 1 for n
    std::vector<QPixmap> ImageList3; // three-sided faces, picture n - 1 for n

private:
    void CreateControls();
    QWidget* CreateLogGroup(QWidget* parent);
    void AddToLog(TDiceLogEntry entry);

    TPageHost& Main;
    TDiceLog Log_;
};

} // namespace ovr
