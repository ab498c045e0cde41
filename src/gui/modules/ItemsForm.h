#pragma once
// TovrItemsForm: the items that have come up in play since the last reset, each with its page
// (description, picture, where it comes from, where it is used, where it was mentioned).
#include <QDialog>
#include <memory>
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
    // `unmetItem`, an item play has not met (a record apart from the registry's, see
    // ReadItemApart), is listed after them and shown first instead.
    TovrItemsForm(const std::string& initialId, QWidget* parent,
                  std::unique_ptr<TItemInfo> unmetItem = nullptr);
    ~TovrItemsForm() override;

    std::vector<TItemInfo*> ListedItems;
    std::string InitialId;

    QListWidget* ItemList = nullptr;
    THtmlViewer* ItemViewer = nullptr;
    QPushButton* CloseButton = nullptr; // "Закрыть"

    void ShowSelectedItem();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Filled_ = false;
    std::unique_ptr<TItemInfo> UnmetItem_;
};

} // namespace ovr
