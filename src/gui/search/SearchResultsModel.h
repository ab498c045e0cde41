#pragma once
// The rows of the search result list: a heading per kind of result with its count, the results of
// that kind below it and, when more of that kind matched, a row that lists them all; or a single
// note when there is nothing to list.
#include "core/search/SearchIndex.h"

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace ovr {

class TSearchResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TRowType { HeadingRow, ResultRow, NoteRow, MoreRow };
    enum TRole {
        RowTypeRole = Qt::UserRole + 1,
        ContextRole,    // the note beside a result's title
        ExcerptRole,    // the excerpt before the hit, the hit, the rest: a list of three strings
        ResultIndexRole // the index into Results().Items
    };

    explicit TSearchResultsModel(QObject* parent = nullptr);

    // Replaces the rows; `note` is shown when there is no result (empty: no row at all).
    void SetResults(TSearchResults results, const QString& note);
    const TSearchResults& Results() const { return results_; }
    // The excerpts worked out later for the same results (FillExcerpts): rows and selection stay.
    void SetExcerpts(const TSearchResults& filled);
    // The result a row shows, or null for a heading, a note or a "more" row.
    const TSearchResult* ResultAt(int row) const;
    // The kind whose other results a "more" row lists, or -1 for any other row.
    int MoreKindAt(int row) const;
    // The next row that can be chosen (a result or a "more" row) from `row` in the direction (+1 or
    // -1), or -1 when there is none.
    int NextResultRow(int row, int step) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The heading of a kind of results ("Существа").
    static QString KindCaption(TSearchKind kind);

private:
    struct TRow {
        TRowType Type;
        int Index; // the result's index, or the kind of a heading or a "more" row
    };
    // How many results of the kind are listed.
    int ListedOfKind(int kind) const;
    void AddMoreRow(int kind);

    TSearchResults results_;
    QString note_;
    std::vector<TRow> rows_;
};

} // namespace ovr
