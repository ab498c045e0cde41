#pragma once
// The spell selection sheet: a window of its own that shows the spells up to a chosen level (or
// all of them), filtered by element, by the highest difficulty per element and by the special
// spells wanted, as a table with the card of the selected spell beside it. Closing or minimising
// only hides it; it keeps its settings.
#include "core/content/SpellLists.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QHeaderView;
class QLabel;
class QLineEdit;
class QListView;
class QPainter;
class QPushButton;
class QTimer;
class QToolButton;

namespace ovr {

class TPageHost;
class THtmlViewer;
class TSheetRows;

class TSpellSheetForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFilterDelayMs = 300;

    TSpellSheetForm(TPageHost& main, QWidget* parent);
    ~TSpellSheetForm() override;

    void InitSheet(const TSpellList& spells, const std::string& folder);
    void ApplyFilter();
    void RestartFilterTimer();
    // SpellList index of the selected row, or -1.
    int SelectedSpellIndex() const;
    // The row showing a SpellList index, or -1.
    int ViewPosition(int spellIndex) const;
    void ShowSheetSpell();
    void IncreaseLimit(int element);
    void DecreaseLimit(int element);
    // A column of a row as the header's sections lay it out.
    QRect ColumnRect(int column, const QRect& itemRect) const;

    // The table's row texts and painting, called by the list.
    QString ListBox1Data(int row) const;
    void ListBox1DrawItem(QPainter& painter, int row, const QRect& rect, bool highlighted);
    // The two toggle boxes.
    void PaintToggles(QPainter& painter, QWidget* box, const std::array<bool, kElementCount>& flags);
    void ToggleBoxMouseDown(QWidget* box, Qt::MouseButton button, int y);

    // State.
    const TSpellList* SpellList = nullptr;
    std::vector<int32_t> View;
    std::string BaseDir;
    TSpellSheetFilter Filter; // MaxLevel, DifficultyLimit, ElementOn, SpecialOn and the mode

    // Controls, by the names of the window's description.
    QToolButton* SpeedButton13 = nullptr; // "По уровню"
    QToolButton* SpeedButton14 = nullptr; // "Показать все"
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;                             // MaxLevel
    QToolButton* SpeedButton1 = nullptr;                    // MaxLevel - 1
    QToolButton* SpeedButton2 = nullptr;                    // MaxLevel + 1
    std::array<QLabel*, kElementCount> LimitLabels{};       // Label4 ... Label8
    std::array<QLineEdit*, kElementCount> LimitEdits{};     // Edit2 ... Edit6
    std::array<QToolButton*, kElementCount> MinusButtons{}; // SpeedButton3, 5, 7, 9, 11
    std::array<QToolButton*, kElementCount> PlusButtons{};  // SpeedButton4, 6, 8, 10, 12
    QLabel* Label2 = nullptr;                               // "Фильтр по стихиям"
    QWidget* PaintBox1 = nullptr;                           // ElementOn
    QLabel* Label3 = nullptr;                               // "Специализация"
    QWidget* PaintBox2 = nullptr;                           // SpecialOn
    QHeaderView* Header1 = nullptr;
    QListView* ListBox1 = nullptr;
    QLabel* Panel22 = nullptr;
    THtmlViewer* HtmlViewer1 = nullptr;
    QPushButton* Button1 = nullptr; // "Закрыть"
    QTimer* Timer1 = nullptr;
    QPixmap ImageList1; // the check mark of the toggle boxes

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* CreateSettings();
    QWidget* CreateTable();
    void SpeedButton13Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Timer1Timer();
    void ListBox1Click();
    void Header1Sized();
    void Button1Click();
    // Typed values of the level and limit fields.
    void Edit1Typed();
    void LimitTyped(int element);
    // F1: the magic chapter of the rules book.
    void ShowHelp();
    void HtmlViewer1HotSpotClick(const QString& link, bool& handled);
    void ShowLimit(int element);

    TPageHost& Main;
    std::unique_ptr<TSpellSheetOrder> Order_; // of SpellList
    TSheetRows* Rows_ = nullptr;
    bool Filtering_ = false; // selection changes made by ApplyFilter show no card on their own
};

} // namespace ovr
