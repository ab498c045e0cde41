#pragma once
// TSearchBox: the search field of the top panel. Ctrl+F (anywhere in the window that does not
// take the keys for itself) puts the cursor in it; as the game master types, the results appear
// in a list over the window below the field, grouped by kind. Up and Down move through them,
// Enter or a click opens one, Escape closes the list.
#include "core/search/ExcerptFiller.h"
#include "core/search/SearchIndex.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QLineEdit;
class QListView;

namespace ovr {

class TSearchResultsModel;

class TSearchBox : public QWidget {
    Q_OBJECT
public:
    // At most this many results of each kind are listed.
    static constexpr int kResultsPerKind = 10;

    explicit TSearchBox(QWidget* parent);
    ~TSearchBox() override;

    // The index to search; null while there is none. Not owned.
    void SetIndex(const TSearchIndex* index);
    // More content has become searchable: a shown list is brought up to date.
    void IndexChanged();
    // Puts the cursor in the field with its text selected (Ctrl+F).
    void Activate();
    // Opens the result of the list row (headings and notes open nothing).
    void OpenRow(int row);
    bool ResultsShown() const;

    QLineEdit* SearchEdit = nullptr;
    // Over the window, below the field; made when results are first shown.
    QPointer<QListView> ResultList;
    TSearchResultsModel* Results = nullptr;
    QAction* FindAction = nullptr; // Ctrl+F

signals:
    // A result was chosen; the list has closed.
    void ResultChosen(const ovr::TSearchResult& result);
    // "Добавить в бой..." was chosen in a creature result's context menu; the list has closed.
    void AddToFightChosen(const ovr::TSearchResult& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search();
    void ShowList();
    void HideList();
    void PlaceList();
    void MoveCurrent(int step);
    // The context menu of the result under `at` (in the list's viewport).
    void ResultMenu(const QPoint& at);
    bool EditKeyPressed(int key);
    // Whether a mouse press on `watched` lies outside the field and the list.
    bool PressedOutside(QObject* watched) const;

    // The excerpts of the results listed, cut from the records' files off this thread.
    void FillExcerptsLater(const TSearchResults& results, const std::string& query1251);
    void ExcerptsFilled(uint64_t ticket, const TSearchResults& filled);

    const TSearchIndex* index_ = nullptr;
    bool windowWatched_ = false;
    std::array<bool, kSearchKindCount> listAll_{};  // kinds whose every result is listed for this query
    std::unique_ptr<TExcerptFiller> excerptFiller_; // stopped whenever the index goes
    uint64_t excerptTicket_ = 0;                    // of the results listed now
};

} // namespace ovr
