#pragma once
// The spell levels page: the list of the 18 levels and the extended spells, the counts header of
// the selected level, its spells (ordinary first, then the special spells of the elements) and the
// card of the selected spell. spell: links select a spell here.
#include <QColor>
#include <QWidget>
#include <string>

class QLabel;
class QListWidget;
class QPainter;
class QToolButton;

namespace ovr {

class TPageHost;
class THtmlViewer;
class TSpellInfo;

// Background of the special spells of an element (and of the element boxes of the header), a
// pale green by day, a dark one at night.
QColor SpecialSpellColour();

class TSpellLevelsPage : public QWidget {
    Q_OBJECT
public:
    TSpellLevelsPage(TPageHost& main, QWidget* parent);

    // Start-up: the spells are read.
    void OnContentLoaded() { FillLevelList(); }

    void FillLevelList();
    // Level of the selected level item; 0 when none is selected.
    int SelectedLevel() const;
    void RefreshLevel();
    void FillSpellList();
    // The spells were read again as their files changed: the level's list is refilled, the spell
    // shown stays selected (found by its file) and shown again at the same place.
    void ContentChanged();
    TSpellInfo* SelectedSpell() const;
    TSpellInfo* SpellAt(int index) const;
    void ShowSelectedSpell();
    // A spell: link: Name in any letter case or Id exactly.
    void ShowSpell(const std::string& target);

    QLabel* LevelsHeader = nullptr;          // "Уровни заклинаний"
    QToolButton* HelpButton = nullptr;       // "Справка"
    QToolButton* SpellSheetButton = nullptr; // "Подбор"
    QListWidget* LevelList = nullptr;        // levels
    QLabel* SpellsHeader = nullptr;
    QWidget* CountsHeader = nullptr;  // counts header
    QListWidget* SpellList = nullptr; // spells of the level
    QLabel* CardHeader = nullptr;
    THtmlViewer* CardViewer = nullptr;

    // Painting, called by the owner-drawn controls.
    void CountsHeaderPaint(QPainter& painter);
    // The font of a counts box: the header's, made smaller (down to 9 pixels) until the text fits.
    static QFont CountsBoxFont(const QFont& font, const QString& text, int room);
    void SpellListDrawItem(QPainter& painter, int index, const QRect& rect, bool highlighted);

private:
    void CreateControls();
    void LevelListClick() { RefreshLevel(); }
    void SpellListClick() { ShowSelectedSpell(); }
    void HelpClick();
    void SpellSheetClick();
    void CardViewerHotSpotClick(const QString& link, bool& handled);

    TPageHost& Main;
};

} // namespace ovr
