#pragma once
// The characters page: the six character parameters, rolled (three best of four) or typed in
// place, the list of character classes (all of them, or those the parameters allow after
// "Показать") and the selected class's card.
#include "core/content/Rolling.h"
#include "gui/ui/NameListView.h"

#include <QWidget>
#include <array>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace ovr {

class TPageHost;
class THtmlViewer;
class TSizableEdit;

class TCharactersPage : public QWidget {
    Q_OBJECT
public:
    TCharactersPage(TPageHost& main, QWidget* parent);

    // Start-up: fill the list (its first class selected) and show the card.
    void OnContentLoaded();

    void SetParam(int index, int32_t value);
    void ResetParams();
    void FillCharacterList();
    // The character classes were read again as their files changed: the list is refilled, the
    // class shown stays selected (found by its file) and shown again at the same place.
    void ContentChanged();
    TCharacterInfo* SelectedCharacter() const;
    TCharacterInfo* CharacterAt(int index) const;
    void ShowSelectedCharacter();

    void OpenParamEdit(int index);
    bool CommitParamEdit();
    void HideParamEdit();
    void SetParamButtonVisible(int index, bool visible);
    bool AnyParamUnset() const { return ovr::AnyParamUnset(Params); }
    int NextUnsetParam(int index) const { return ovr::NextUnsetParam(Params, index); }
    int PrevUnsetParam(int index) const { return ovr::PrevUnsetParam(Params, index); }
    // The parameter ParamEdit is open on (its tag).
    int ParamEditTag() const { return ParamEditTag_; }

    // The target of a char: link: Name in any case, or exact Id.
    void ShowCharacter(const std::string& target);

    // Event handlers, by control.
    void RollParameterClick(int index);
    void ValueLabelClick(int index);
    void ValueLabelMouseEnter(int index);
    void ValueLabelMouseLeave(int index);
    // True when the key was consumed.
    bool ParamEditKeyDown(int key);
    void ShowAllowedClick();
    void ResetClick();
    void HelpClick();
    void CardViewerHotSpotClick(const QString& link, bool& handled);

    TParamValues Params{};
    bool ParamFilterOn = false;
    TSizableEdit* ParamEdit = nullptr; // created on first use

    QLabel* TitleBar = nullptr;                         // "Игровые персонажи"
    QLabel* ParamsHeader = nullptr;                     // "Набросать параметры"
    std::array<QLabel*, kParamCount> ParamNameLabels{}; // ParamNameLabel<i>
    QWidget* ValuesPanel = nullptr;
    std::array<QLabel*, kParamCount> ValueLabels{};      // ValueLabel<i>, value of parameter i
    std::array<QToolButton*, kParamCount> RollButtons{}; // RollButton<i>, rolls parameter i
    QToolButton* ShowAllowedButton = nullptr;            // "Показать"
    QToolButton* ResetButton = nullptr;                  // "Сброс"
    QToolButton* HelpButton = nullptr;                   // "Справка"
    QLabel* ListHeader = nullptr;                        // list header
    TNameListView* CharacterList = nullptr;
    THtmlViewer* CardViewer = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateParamBlock(QWidget* parent);
    void CreateControls();
    int ValueLabelIndex(QObject* object) const;

    TPageHost& Main;
    std::vector<TCharacterInfo*> Listed_; // the records of CharacterList's items, in item order
    int ParamEditTag_ = -1;
    bool Filling_ = false;
};

} // namespace ovr
