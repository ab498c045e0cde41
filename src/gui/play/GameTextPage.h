#pragma once
// The game text page of the module view ("Ход игры"): the text of the current room visit, newest
// part in view, the choices of that part below it as clickable entries, and the play tool bar.
// It only shows what the play engine gives it; its buttons and links go to whoever listens.
#include "core/play/PlayWindow.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QSplitter;
class QToolButton;

namespace ovr {

class THtmlViewer;
class TWndProcList;

class TGameTextPage : public QWidget {
    Q_OBJECT
public:
    // The choice viewers are hooked in `hooks`; a click on one raises ChoiceChosen.
    TGameTextPage(TWndProcList& hooks, QWidget* parent);

    // The game text and its choices; an empty page clears both.
    void ShowGamePage(const TGamePage& page);
    void ClearChoices();
    // The choice viewers in creation order.
    std::vector<THtmlViewer*> ChoiceViewers() const;

    QLabel* GameTextHeader = nullptr;          // "Ход игры"
    QWidget* ToolBar = nullptr;                // the tool bar
    QToolButton* SaveSessionButton = nullptr;  // save a session
    QToolButton* LoadSessionButton = nullptr;  // load a session
    QToolButton* BackButton = nullptr;         // "Назад"
    QToolButton* ForwardButton = nullptr;      // "Вперед"
    QToolButton* ResetButton = nullptr;        // "Сброс"
    QToolButton* NotesButton = nullptr;        // "Заметки"
    QToolButton* DescriptionsButton = nullptr; // "Описания"
    QToolButton* MasterNotesButton = nullptr;  // "Записи"
    THtmlViewer* GameTextViewer = nullptr;     // the game text
    QSplitter* ChoiceSplitter = nullptr;
    QScrollArea* ChoiceScrollBox = nullptr; // the choices

signals:
    // A link of the game text was clicked.
    void HotSpotClick(const QString& link, bool& handled);
    // A choice viewer was clicked: `index` is the choice's tag.
    void ChoiceChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    // A new visit from its top; an added part so that its beginning is in view.
    void ScrollToNewestPart(bool addedPart);
    // Grows the choice pane to show every choice where the page has room.
    void FitChoicePane();
    void AddChoiceViewer(const std::string& baseDir, int index, const std::string& captionHtml);

    TWndProcList& Hooks;
    QWidget* ChoiceBox_ = nullptr; // ChoiceScrollBox's content
};

} // namespace ovr
