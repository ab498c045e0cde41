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
    QString SpellTableData(int row) const;
    void SpellTableDrawItem(QPainter& painter, int row, const QRect& rect, bool highlighted);
    // The two toggle boxes.
    void PaintToggles(QPainter& painter, QWidget* box, const std::array<bool, kElementCount>& flags);
    void ToggleBoxMouseDown(QWidget* box, Qt::MouseButton button, int y);

    // State.
    const TSpellList* SpellList = nullptr;
    std::vector<int32_t> View;
    std::string BaseDir;
    TSpellSheetFilter Filter; // MaxLevel, DifficultyLimit, ElementOn, SpecialOn and the mode

    // Controls.
    QToolButton* ByLevelButton = nullptr; // "По уровню"
    QToolButton* ShowAllButton = nullptr; // "Показать все"
    QLabel* LevelLabel = nullptr;
    QLineEdit* MaxLevelEdit = nullptr;                      // MaxLevel
    QToolButton* LowerLevelButton = nullptr;                // MaxLevel - 1
    QToolButton* RaiseLevelButton = nullptr;                // MaxLevel + 1
    std::array<QLabel*, kElementCount> LimitLabels{};       // <Element>LimitLabel
    std::array<QLineEdit*, kElementCount> LimitEdits{};     // <Element>LimitEdit
    std::array<QToolButton*, kElementCount> MinusButtons{}; // <Element>MinusButton
    std::array<QToolButton*, kElementCount> PlusButtons{};  // <Element>PlusButton
    QLabel* ElementFilterLabel = nullptr;                   // "Фильтр по стихиям"
    QWidget* ElementToggles = nullptr;                      // ElementOn
    QLabel* SpecialLabel = nullptr;                         // "Специализация"
    QWidget* SpecialToggles = nullptr;                      // SpecialOn
    QHeaderView* ColumnHeader = nullptr;
    QListView* SpellTable = nullptr;
    QLabel* CardHeader = nullptr;
    THtmlViewer* CardViewer = nullptr;
    QPushButton* CloseButton = nullptr; // "Закрыть"
    QTimer* FilterTimer = nullptr;
    QPixmap CheckMark; // the check mark of the toggle boxes

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* CreateSettings();
    QWidget* CreateTable();
    void ModeClick();
    void LowerLevelClick();
    void RaiseLevelClick();
    void FilterTimerTimer();
    void SpellTableClick();
    void ColumnHeaderSized();
    void CloseClick();
    // Typed values of the level and limit fields.
    void MaxLevelTyped();
    void LimitTyped(int element);
    // F1: the magic chapter of the rules book.
    void ShowHelp();
    void CardViewerHotSpotClick(const QString& link, bool& handled);
    void ShowLimit(int element);

    TPageHost& Main;
    std::unique_ptr<TSpellSheetOrder> Order_; // of SpellList
    TSheetRows* Rows_ = nullptr;
    bool Filtering_ = false; // selection changes made by ApplyFilter show no card on their own
};

} // namespace ovr
