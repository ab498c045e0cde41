#pragma once
// The bestiary page: the creatures read at start-up, narrowed by the category filter, searched by
// part of their name, with the selected creature's card; any creature opens in a window of its
// own (TovrViewCreatureForm), listed in the bookmarks menu; the button "В бой" and the list's
// context menu add the selected creature to the fight.
#include "core/content/Bestiary.h"
#include "gui/ui/NameListView.h"

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace ovr {

class TPageHost;
class THtmlViewer;
class TDropCheckListBox;
class TovrViewCreatureForm;

// The creatures in list order with the texts of their rows, built from the records alone, so on
// any thread: start-up builds it on the worker that read the creatures.
struct TBestiaryNames {
    TBestiaryIndex Index;
    std::vector<QString> Texts; // item texts of Index's entries, by Position

    static TBestiaryNames Build(const std::vector<TCreatureInfo*>& creatures);
};

class TBestiaryPage : public QWidget {
    Q_OBJECT
public:
    TBestiaryPage(TPageHost& main, QWidget* parent);

    // Start-up: fill the list (its first creature selected) and show the card. `prepared`, built
    // while the creatures were read, is taken when it holds the creatures the library holds.
    void OnContentLoaded(TBestiaryNames prepared = {});
    // The creatures were read again as their files changed: the list is refilled, the creature
    // shown stays selected (found by its file) and its card is shown again at the same place.
    void ContentChanged();
    // The card of the selected creature, if start-up has left it for a later turn and it has not
    // been shown since.
    void ShowPendingCard();

    void ReadCategoryFilter();
    void FillCreatureList();
    void SelectAllCategories();
    void ShowSelectedCreature();
    // Selects the next (+1) or previous (-1) listed name containing the text of NameSearchEdit.
    void FindCreatureInList(int direction);
    // As the name box is typed in: selects the first listed name containing its text.
    void FindCreatureAsTyped();
    // Opens or brings forward the window of the creature named (Name in any case, or exact Id)
    // among the listed ones; a name that names none (an empty one too) is reported.
    void ShowCreature(const std::string& nameOrId);
    // Opens or brings forward the window of the creature selected in the list, if any.
    void OpenSelectedCreature();
    // Adds the creature selected in the list to the fight, asking how many.
    void AddSelectedToFight();
    // A creature search found: its window, whether or not the category filter lists it. A name
    // that is no creature is reported as a link to it is.
    void ShowFoundCreature(const std::string& nameOrId);

    TCreatureInfo* SelectedCreature() const;
    TCreatureInfo* CreatureAt(int index) const;
    // The first listed creature a link names (Name in any case, or exact Id), or null.
    TCreatureInfo* FindListedCreature(const std::string& nameOrId) const;
    // The open window of the record, or null.
    TovrViewCreatureForm* FindCreatureWindow(const TCreatureInfo* creature) const;

    // Links of the card and of every creature window.
    void CardViewerHotSpotClick(const QString& link, bool& handled);

    TDropCheckListBox* CategoryList = nullptr;
    TCreatureCategories CategoryFilter = kAllCategories;

    QPushButton* FilterButton = nullptr;        // "Фильтр"
    QPushButton* AllCategoriesButton = nullptr; // "Все"
    QPushButton* BookmarkButton = nullptr;      // "В закладки"
    QPushButton* FightButton = nullptr;         // "В бой"
    QLineEdit* NameSearchEdit = nullptr;
    QToolButton* FindPreviousButton = nullptr; // search backward
    QToolButton* FindNextButton = nullptr;     // search forward
    TNameListView* CreatureList = nullptr;     // sorted by name
    THtmlViewer* CardViewer = nullptr;

private:
    void CreateControls();
    void CreateCategoryList();
    // Sorts the creatures once they are read (and again should their list change).
    void UpdateIndex(TBestiaryNames prepared = {});
    // Fills the list as the filter lets creatures through, the selection kept where it can be.
    void FillList();
    void OpenCreatureWindow(TCreatureInfo* creature);
    // Open creature windows whose record was read again show the new one.
    void FollowCreatureWindows();
    // After content was read again: the selected creature's card, at the place it was read, and
    // the open creature windows.
    void ShowChangedCards();
    void FindCreatureFrom(int selected, int direction);

    TPageHost& Main;
    TBestiaryNames Names_;
    std::vector<const TBestiaryIndex::TEntry*> Listed_; // the entries of CreatureList's items, in item order
    bool Filling_ = false;
    bool CardPending_ = false;
    bool ChangedCardsPending_ = false;
    int ChangedCardRow_ = -1; // the row whose card was shown, or -1
    int ChangedCardPosition_ = 0;
};

} // namespace ovr
