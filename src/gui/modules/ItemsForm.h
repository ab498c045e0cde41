#pragma once
// TovrItemsForm: the items that have come up in play since the last reset, each with its page
// (description, picture, where it comes from, where it is used, where it was mentioned).
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace ovr {

class THtmlViewer;
class TItemInfo;

class TovrItemsForm : public QDialog {
    Q_OBJECT
public:
    // Lists the described items; `initialId` is the item to show first (empty: the first).
    TovrItemsForm(const std::string& initialId, QWidget* parent);

    std::vector<TItemInfo*> ListedItems;
    std::string InitialId;

    QListWidget* ListBox1 = nullptr;
    THtmlViewer* HtmlViewer1 = nullptr;
    QPushButton* Button1 = nullptr; // "Закрыть"

    void ShowSelectedItem();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Filled_ = false;
};

} // namespace ovr
