/*
 * Turns a flat list of search results into list-view rows: for each kind a heading, its results,
 * and a "more" row when the kind's total exceeds the results held. Each row records its type and
 * an index. For headings and "more" rows the index is a kind; for result rows it is a position in
 * the results. Data, flags and the row lookups read the rows through that index. A single note row
 * stands in for an empty result set, and excerpts that arrive later are copied in without
 * rebuilding the rows.
 */
#include "gui/search/SearchResultsModel.h"

#include "gui/ui/QtText.h"

#include <QStringList>

#include <algorithm>

namespace ovr {

TSearchResultsModel::TSearchResultsModel(QObject* parent) : QAbstractListModel(parent) {}

QString TSearchResultsModel::KindCaption(TSearchKind kind) {
    switch (kind) {
    case TSearchKind::Creature:
        return QStringLiteral("Существа");
    case TSearchKind::Spell:
        return QStringLiteral("Заклинания");
    case TSearchKind::Character:
        return QStringLiteral("Персонажи");
    case TSearchKind::BookPage:
        return QStringLiteral("Книга правил");
    case TSearchKind::Room:
        return QStringLiteral("Комнаты и сектора");
    case TSearchKind::Item:
        return QStringLiteral("Вещи");
    }
    // Reached only for a value outside the listed kinds; the caption is then empty.
    return {};
}

void TSearchResultsModel::SetResults(TSearchResults results, const QString& note) {
    beginResetModel();
    results_ = std::move(results);
    note_ = note;
    rows_.clear();
    int lastKind = -1;
    // Results must come grouped by kind: a kind that appears again after another kind gets a
    // second heading.
    for (size_t i = 0; i < results_.Items.size(); ++i) {
        const int kind = static_cast<int>(results_.Items[i].Kind);
        if (kind != lastKind) {
            // Closes the previous kind's group before the next heading; at the start lastKind is
            // -1, so nothing is added.
            AddMoreRow(lastKind);
            rows_.push_back({HeadingRow, kind});
        }
        lastKind = kind;
        rows_.push_back({ResultRow, static_cast<int>(i)});
    }
    // The last group's "more" row; with no results lastKind is still -1 and nothing is added.
    AddMoreRow(lastKind);
    // For example, two creature results out of a total of twelve and one spell out of one give:
    // heading, creature, creature, more, heading, spell. No results with a non-empty note give a
    // single note row.
    if (rows_.empty() && !note_.isEmpty())
        rows_.push_back({NoteRow, 0});
    endResetModel();
}

void TSearchResultsModel::SetExcerpts(const TSearchResults& filled) {
    // The filled results must line up one to one with those held; a reply of another length is
    // dropped.
    if (filled.Items.size() != results_.Items.size() || rows_.empty())
        return;
    for (size_t i = 0; i < filled.Items.size(); ++i) {
        results_.Items[i].Excerpt = filled.Items[i].Excerpt;
        results_.Items[i].PendingText = nullptr;
    }
    // Every row is reported changed for the excerpt role only; data ignores that role for headings
    // and the other rows that are not results.
    emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1), {ExcerptRole});
}

int TSearchResultsModel::ListedOfKind(int kind) const {
    return static_cast<int>(
        std::count_if(results_.Items.begin(), results_.Items.end(),
                      [kind](const auto& result) { return static_cast<int>(result.Kind) == kind; }));
}

void TSearchResultsModel::AddMoreRow(int kind) {
    if (kind >= 0 && results_.Totals[static_cast<size_t>(kind)] > ListedOfKind(kind))
        rows_.push_back({MoreRow, kind});
}

int TSearchResultsModel::MoreKindAt(int row) const {
    if (row < 0 || row >= rowCount() || rows_[static_cast<size_t>(row)].Type != MoreRow)
        return -1;
    return rows_[static_cast<size_t>(row)].Index;
}

const TSearchResult* TSearchResultsModel::ResultAt(int row) const {
    if (row < 0 || row >= rowCount() || rows_[static_cast<size_t>(row)].Type != ResultRow)
        return nullptr;
    return &results_.Items[static_cast<size_t>(rows_[static_cast<size_t>(row)].Index)];
}

int TSearchResultsModel::NextResultRow(int row, int step) const {
    // Walks from the row by step, skipping headings and the note row; step 1 from -1 gives the
    // first selectable row.
    for (int next = row + step; next >= 0 && next < rowCount(); next += step) {
        const TRowType type = rows_[static_cast<size_t>(next)].Type;
        if (type == ResultRow || type == MoreRow)
            return next;
    }
    return -1;
}

int TSearchResultsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TSearchResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TRow& row = rows_[static_cast<size_t>(index.row())];
    if (role == RowTypeRole)
        return row.Type;
    if (row.Type == NoteRow)
        return role == Qt::DisplayRole ? QVariant(note_) : QVariant();
    if (row.Type == HeadingRow) {
        if (role != Qt::DisplayRole)
            return {};
        const int total = results_.Totals[static_cast<size_t>(row.Index)];
        return QStringLiteral("%1 (%2)").arg(KindCaption(static_cast<TSearchKind>(row.Index))).arg(total);
    }
    if (row.Type == MoreRow) {
        if (role != Qt::DisplayRole)
            return {};
        // For example, a total of 25 with 10 listed shows "Показать ещё 15…".
        const int more = results_.Totals[static_cast<size_t>(row.Index)] - ListedOfKind(row.Index);
        return QStringLiteral("Показать ещё %1…").arg(more);
    }
    const TSearchResult& result = results_.Items[static_cast<size_t>(row.Index)];
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(result.Title);
    case ContextRole:
        return ToQString(result.Context);
    case ExcerptRole: {
        const std::string& text = result.Excerpt.Text;
        const size_t start = result.Excerpt.HitStart;
        const size_t length = result.Excerpt.HitLength;
        // The excerpt is split at the hit into the text before, the hit and the text after; the
        // offsets count bytes of the std::string before conversion.
        return QStringList{ToQString(text.substr(0, start)), ToQString(text.substr(start, length)),
                           ToQString(text.substr(start + length))};
    }
    case ResultIndexRole:
        return row.Index;
    default:
        return {};
    }
}

Qt::ItemFlags TSearchResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const TRowType type = rows_[static_cast<size_t>(index.row())].Type;
    // Headings and the note row can be neither selected nor clicked; only results and "more" rows
    // can.
    if (type != ResultRow && type != MoreRow)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace ovr
