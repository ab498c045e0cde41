/*
 * Runs the search field. Each edit of the query searches the index and shows the results in a list
 * view that belongs to the top-level window and is placed under the field. An event filter on the
 * field intercepts its key presses, so Up, Down, Enter and Escape steer the list while focus stays
 * in the field. While the list shows, an application-wide filter closes it on a press anywhere
 * else. Excerpts are filled on another thread and come back through a queued call tagged with a
 * ticket, so replies for an older query are dropped.
 */
#include "gui/search/SearchBox.h"

#include "gui/search/SearchResultDelegate.h"
#include "gui/search/SearchResultsModel.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/QtText.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>

#include <algorithm>
#include <limits>

namespace ovr {
namespace {

constexpr int kFieldWidth = 210;
constexpr int kNarrowestField = 150; // when the window is narrow
// The widest the result list gets; PlaceList narrows it when the window leaves less room between
// the margins.
constexpr int kListWidth = 460;
constexpr int kListMargin = 6; // kept free below the list and beside it

} // namespace

TSearchBox::TSearchBox(QWidget* parent) : QWidget(parent), Results(new TSearchResultsModel(this)) {
    setObjectName(QStringLiteral("SearchBox"));
    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(QStringLiteral("Поиск"));
    SearchEdit->setToolTip(QStringLiteral("Поиск существ, заклинаний, персонажей, страниц книги правил, "
                                          "комнат и вещей модулей (Ctrl+F)"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->setMinimumWidth(kNarrowestField);
    SearchEdit->setMaximumWidth(kFieldWidth);
    // The box filters the field's own events: EditKeyPressed gets its keys, and losing focus
    // closes the list.
    SearchEdit->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(SearchEdit, 0, Qt::AlignVCenter);

    // A window shortcut: a control that takes Ctrl+F for itself (a page viewer finding text in its
    // page) gets the keys first.
    FindAction = new QAction(QStringLiteral("Поиск"), this);
    FindAction->setShortcut(QKeySequence::Find);
    FindAction->setShortcutContext(Qt::WindowShortcut);
    addAction(FindAction);
    connect(FindAction, &QAction::triggered, this, GuardedSlot(this, &TSearchBox::Activate));
    connect(SearchEdit, &QLineEdit::textChanged, this, GuardedSlot([this] {
                listAll_.fill(false); // a new query lists a few of each kind again
                Search();
            }));
}

TSearchBox::~TSearchBox() {
    // The excerpt filler is reset first, since its callback captures this box.
    excerptFiller_.reset();
    // The list is a child of the window, not of this box, so it is deleted here; the QPointer is
    // null if the window has already deleted it.
    delete ResultList.data();
}

void TSearchBox::SetIndex(const TSearchIndex* index) {
    excerptFiller_.reset(); // its pending texts read the records the index was made from
    // Zero matches no ticket, so ExcerptsFilled ignores any reply still queued for the old index.
    excerptTicket_ = 0;
    index_ = index;
    if (ResultsShown())
        Search();
}

void TSearchBox::IndexChanged() {
    if (!ResultsShown())
        return;
    // The result the game master has moved to stays current when it is still listed.
    const QModelIndex current = ResultList->currentIndex();
    // ResultAt gives null for row -1, a heading, a note or a "more" row; in those cases nothing is
    // restored after the search.
    const TSearchResult* chosen = Results->ResultAt(current.row());
    // Copied because Search resets the model, and the pointer then refers to storage that is gone;
    // afterwards it is only tested for null.
    const TSearchResult kept = chosen ? *chosen : TSearchResult{};
    Search();
    if (chosen == nullptr)
        return;
    for (int row = 0; row < Results->rowCount(); ++row) {
        const TSearchResult* result = Results->ResultAt(row);
        // A result counts as the same one when its kind, key and module all match. The first match
        // becomes current; without one, Search's choice of the first selectable row stays.
        if (result && result->Kind == kept.Kind && result->Key == kept.Key && result->Module == kept.Module) {
            ResultList->setCurrentIndex(Results->index(row));
            return;
        }
    }
}

void TSearchBox::Activate() {
    SearchEdit->setFocus(Qt::ShortcutFocusReason);
    SearchEdit->selectAll();
    // A blank query only focuses the field; otherwise the list is rebuilt, which also reopens it
    // if it was closed.
    if (!SearchEdit->text().trimmed().isEmpty())
        Search();
}

bool TSearchBox::ResultsShown() const {
    // The QPointer makes this false both before the list is made and after it is deleted.
    return ResultList && ResultList->isVisible();
}

void TSearchBox::Search() {
    const QString query = SearchEdit->text();
    // A query of only whitespace counts as none: the list closes and the index is not asked.
    if (query.trimmed().isEmpty()) {
        HideList();
        return;
    }
    TSearchResults results;
    // The converted query goes both to the index and to the excerpt filler, so the excerpts cut
    // match the hits found.
    const std::string query1251 = FromQString(query);
    std::array<int, kSearchKindCount> limits;
    // Each kind gets kResultsPerKind results, or no limit once its "more" row was opened for this
    // query.
    for (size_t kind = 0; kind < limits.size(); ++kind)
        limits[kind] = listAll_[kind] ? std::numeric_limits<int>::max() : kResultsPerKind;
    if (index_ != nullptr)
        results = index_->Find(query1251, limits, TExcerpts::Later);
    FillExcerptsLater(results, query1251);
    // An empty list reads "still reading" while there is no index or the index is busy, and
    // "nothing found" only once it is idle.
    const bool reading = index_ == nullptr || !index_->Idle();
    Results->SetResults(std::move(results), reading ? QStringLiteral("Содержимое ещё читается...")
                                                    : QStringLiteral("Ничего не найдено"));
    ShowList();
    // Starting at row -1 with step 1 finds the first result or "more" row and skips headings and
    // the note; with none, the current index is cleared.
    const int first = Results->NextResultRow(-1, 1);
    ResultList->setCurrentIndex(first >= 0 ? Results->index(first) : QModelIndex());
    ResultList->scrollToTop();
}

void TSearchBox::FillExcerptsLater(const TSearchResults& results, const std::string& query1251) {
    // Cleared first, so excerpts still coming for the previous results are dropped even when these
    // results need none.
    excerptTicket_ = 0;
    const bool pending = std::any_of(results.Items.begin(), results.Items.end(),
                                     [](const TSearchResult& result) { return bool(result.PendingText); });
    if (!pending)
        return;
    if (!excerptFiller_) {
        // Made once and kept across queries. Its callback runs off the GUI thread, so it only
        // queues the work onto this object's thread.
        excerptFiller_ = std::make_unique<TExcerptFiller>([this](uint64_t ticket, TSearchResults filled) {
            QMetaObject::invokeMethod(
                this,
                [this, ticket, filled = std::move(filled)] {
                    // Runs on the GUI thread; the moved-in results reach the model only if their
                    // ticket is still the latest.
                    Guarded([&] { ExcerptsFilled(ticket, filled); });
                },
                Qt::QueuedConnection);
        });
    }
    // The filler's ticket for these results; ExcerptsFilled compares every reply with it.
    excerptTicket_ = excerptFiller_->Fill(results, query1251);
}

void TSearchBox::ExcerptsFilled(uint64_t ticket, const TSearchResults& filled) {
    // If one query's results got ticket A and the next query's results got B, then A's late reply
    // no longer equals excerptTicket_ and is dropped.
    if (ticket != 0 && ticket == excerptTicket_)
        Results->SetExcerpts(filled);
}

void TSearchBox::ShowList() {
    if (!ResultList) {
        // Parented to the top-level window, so it can lie over the window's other content below
        // the field; PlaceList positions it in that window's coordinates.
        ResultList = new QListView(window());
        ResultList->setObjectName(QStringLiteral("SearchResults"));
        ResultList->setModel(Results);
        ResultList->setItemDelegate(new TSearchResultDelegate(ResultList));
        ResultList->setFocusPolicy(Qt::NoFocus); // the keys stay in the field
        ResultList->setSelectionMode(QAbstractItemView::SingleSelection);
        ResultList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ResultList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        ResultList->setFrameShape(QFrame::StyledPanel);
        ResultList->setAutoFillBackground(true);
        connect(ResultList, &QListView::clicked, this,
                GuardedSlot([this](const QModelIndex& index) { OpenRow(index.row()); }));
        ResultList->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(ResultList, &QWidget::customContextMenuRequested, this,
                GuardedSlot(this, &TSearchBox::ResultMenu));
    }
    // The window is watched for resizes so the list can be re-placed; the flag keeps the filter
    // from being installed again on every show.
    if (!windowWatched_) {
        window()->installEventFilter(this);
        windowWatched_ = true;
    }
    PlaceList();
    ResultList->show();
    ResultList->raise();
    // A press anywhere else closes the list, also on controls that take no focus (tool buttons).
    qApp->installEventFilter(this);
}

void TSearchBox::ResultMenu(const QPoint& at) {
    const TSearchResult* result = Results->ResultAt(ResultList->indexAt(at).row());
    // Only creature results get a context menu; empty space, headings and other kinds show
    // nothing.
    if (result == nullptr || result->Kind != TSearchKind::Creature)
        return;
    // Copied so the action keeps its result even if the model is reset while the menu is open.
    const TSearchResult chosen = *result;
    QMenu menu(ResultList);
    QAction* fight = menu.addAction(QStringLiteral("Добавить в бой..."));
    fight->setObjectName(QStringLiteral("AddToFightAction"));
    connect(fight, &QAction::triggered, this, GuardedSlot([this, chosen] {
                HideList();
                emit AddToFightChosen(chosen);
            }));
    menu.exec(ResultList->viewport()->mapToGlobal(at));
}

void TSearchBox::HideList() {
    // Removes the application filter installed in ShowList; the window's resize filter stays.
    qApp->removeEventFilter(this);
    if (ResultList)
        ResultList->hide();
}

bool TSearchBox::PressedOutside(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Objects that are not widgets never count. The list is dereferenced here, so this is called
    // only while it is shown.
    return widget != nullptr && widget != SearchEdit && !SearchEdit->isAncestorOf(widget) &&
           widget != ResultList && !ResultList->isAncestorOf(widget);
}

void TSearchBox::PlaceList() {
    QWidget* host = ResultList->parentWidget();
    const QPoint fieldBottomRight = SearchEdit->mapTo(host, SearchEdit->rect().bottomRight());
    // For example, a 400-pixel-wide window gives a width of min(460, 388) = 388. The clamp range
    // below is then 6 to 6, so the list spans the window between the margins.
    const int width = std::min(kListWidth, host->width() - 2 * kListMargin);
    // The list's right edge lines up with the field's right edge, clamped so the list stays within
    // the side margins.
    const int left =
        std::clamp(fieldBottomRight.x() - width + 1, kListMargin, host->width() - width - kListMargin);
    const int top = fieldBottomRight.y() + 3;
    // The height is the frame plus every row's size hint, so a short list shrinks to its rows. It
    // is cut to the room above the bottom margin and never goes negative.
    int height = 2 * ResultList->frameWidth();
    for (int row = 0; row < Results->rowCount(); ++row)
        height += ResultList->sizeHintForRow(row);
    height = std::min(height, host->height() - top - kListMargin);
    ResultList->setGeometry(left, top, width, std::max(height, 0));
}

void TSearchBox::MoveCurrent(int step) {
    // From row -1 (no current row), step 1 finds the first selectable row; past either end there
    // is no next row and the current row stays.
    const int next = Results->NextResultRow(ResultList->currentIndex().row(), step);
    if (next >= 0)
        ResultList->setCurrentIndex(Results->index(next));
}

void TSearchBox::OpenRow(int row) {
    // A "more" row: its kind is listed in full and searched again.
    if (const int kind = Results->MoreKindAt(row); kind >= 0) {
        // Every result of the kind, the one after those listed so far current.
        listAll_[static_cast<size_t>(kind)] = true;
        Search();
        // The same row number now holds the first result past those listed before, because the
        // "more" row sat right after them.
        ResultList->setCurrentIndex(Results->index(row));
        ResultList->scrollTo(Results->index(row));
        return;
    }
    const TSearchResult* result = Results->ResultAt(row);
    if (result == nullptr)
        return;
    const TSearchResult chosen = *result; // opening may change what the list holds
    HideList();
    emit ResultChosen(chosen);
}

bool TSearchBox::EditKeyPressed(int key) {
    if (!ResultsShown()) {
        // A closed list takes only Down, and only when there is a query; other keys go to the
        // field as usual.
        if (key != Qt::Key_Down || SearchEdit->text().trimmed().isEmpty())
            return false;
        Search(); // Down opens the list again
        return true;
    }
    switch (key) {
    case Qt::Key_Down:
        MoveCurrent(1);
        return true;
    case Qt::Key_Up:
        MoveCurrent(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a heading, or with no current row, opens nothing, because OpenRow ignores such
        // rows.
        OpenRow(ResultList->currentIndex().row());
        return true;
    case Qt::Key_Escape:
        HideList();
        return true;
    default:
        return false;
    }
}

bool TSearchBox::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        // A press on any watched object closes the list when it lands outside both the field and
        // the list; the event still goes on.
        if (event->type() == QEvent::MouseButtonPress && ResultsShown() && PressedOutside(watched))
            HideList();
        if (watched == SearchEdit) {
            if (event->type() == QEvent::KeyPress)
                return EditKeyPressed(static_cast<QKeyEvent*>(event)->key());
            if (event->type() == QEvent::FocusOut)
                HideList();
        } else if (watched == window() && event->type() == QEvent::Resize && ResultsShown()) {
            // On a resize, the list follows the field and refits its width and height.
            PlaceList();
        }
        return QWidget::eventFilter(watched, event);
    });
}

} // namespace ovr
