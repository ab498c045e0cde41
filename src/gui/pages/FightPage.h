#pragma once
// The fight page ("Бой"): the fighters of the party and their foes with life, numbers, attacks
// and marks; rounds, damage and healing, attacks, morale, undo and redo. The fight is kept in the
// user's data folder after every change and read back at start.
#include "core/combat/Fight.h"
#include "core/content/DiceLog.h"

#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;

namespace ovr {

class TFighterList;
class TFightPane;
class THtmlViewer;
class TPageHost;

class TFightPage : public QWidget {
    Q_OBJECT
public:
    TFightPage(TPageHost& main, QWidget* parent);

    // The fight file in the user's data folder.
    static std::string FightFilePath();

    TFight& Fight() { return Fight_; }
    // Adds `count` creatures of the bestiary named `nameOrId` to the foes; `count` 0 asks how
    // many. Their life is thrown from the card's life dice, or asked for when it has none.
    void AddCreatures(const std::string& nameOrId, int count);

    void NewRound();
    void ApplyLifeChange();
    void AddCharacter();
    void AddMark();
    void RemoveSelected(); // the current mark, else the selected fighters
    void NextFighter();
    void Undo();
    void Redo();
    void NewFight();
    void SwapWithPrevious();
    void CheckMorale();
    void OpenAttack();

    QPushButton* NewRoundButton = nullptr;
    QLabel* RoundLabel = nullptr;
    QCheckBox* PerFighterCheck = nullptr;
    QPushButton* UndoButton = nullptr;
    QPushButton* RedoButton = nullptr;
    QPushButton* NewFightButton = nullptr;
    QPushButton* PreviousFightButton = nullptr;
    QPushButton* AttackButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    TFighterList* FighterList = nullptr;
    QLineEdit* LifeEdit = nullptr;
    QPushButton* ApplyButton = nullptr;
    QLabel* MessageLabel = nullptr;
    QComboBox* MarkBox = nullptr;
    QSpinBox* MarkRoundsSpin = nullptr;
    QPushButton* AddMarkButton = nullptr;
    QLabel* MoraleLabel = nullptr;
    QPushButton* MoraleButton = nullptr;
    QLabel* MoraleResultLabel = nullptr; // who flees and who holds, under the morale row
    QLineEdit* PartyNameEdit = nullptr;
    QSpinBox* PartyLifeSpin = nullptr;
    QPushButton* AddPartyButton = nullptr;
    QLabel* NoteLabel = nullptr; // the fight file could not be read
    THtmlViewer* FightViewer = nullptr;
    QSplitter* Splitter = nullptr;
    TFightPane* Pane = nullptr; // keeps FightViewer showing the fight

private:
    void CreateControls();
    void CreateKeys();
    void LoadFromFile();
    // Shows the fight after a change: the list (selection kept), the page, the buttons.
    void Refresh(std::vector<int32_t> selected, int32_t current);
    void Refresh();
    void ShowMessage(const std::string& text1251, bool error);
    // The labels' colours for the theme in place.
    void ShowInks();
    // A change's outcome: an error is shown, else the fight is shown anew; false on error.
    bool Done(const std::string& error);
    // The fight's throws not yet in the dice page's log go there.
    void ForwardThrows();
    void ViewerLinkClicked(const QString& link, bool& handled);
    void ThrowAttack(int32_t fighter, int32_t attack);
    void OpenCard(int32_t fighter);

    TPageHost& Main;
    TFight Fight_;
    TDiceLog Throws_;
    size_t Forwarded_ = 0;
    std::vector<std::string> ShownMarks_; // what the mark box offers
    bool MessageError_ = false, MoraleAlert_ = false;
};

} // namespace ovr
