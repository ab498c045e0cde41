#pragma once
// A list box of names filled from one list of texts handed over at once: a model without an item
// object per row, so that refilling it with thousands of names costs one reset instead of
// thousands of items. It offers the calls of a list widget that the pages use.
#include <QListView>
#include <QStringList>

class QStringListModel;

namespace ovr {

class TNameListView : public QListView {
    Q_OBJECT
public:
    explicit TNameListView(QWidget* parent = nullptr);

    // Shows these texts, one row each, without a current row.
    void SetTexts(const QStringList& texts);
    int count() const;
    // The text of a row ("" outside the list).
    QString ItemText(int row) const;
    // The current row (the selected one: the list selects one row at most), -1 for none.
    int currentRow() const;
    // Makes the row current and selected; -1 clears both.
    void setCurrentRow(int row);
    // The rectangle of a row in the viewport.
    QRect RowRect(int row) const;

signals:
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);

private:
    QStringListModel* Texts_;
};

} // namespace ovr
