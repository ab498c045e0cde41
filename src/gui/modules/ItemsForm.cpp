/*
 * A dialog that lists the described items in a list on the left and shows the selected one's HTML
 * page on the right. The constructor collects item pointers, and appends the optional unmet item
 * last. The list itself is filled on the first show. Changing the current row renders that item.
 * The first row shown is the unmet item when there is one, else the first item whose Id equals
 * InitialId, else row 0.
 */
#include "gui/modules/ItemsForm.h"

#include "core/modules/ItemInfo.h"
#include "core/text/Folders.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/QtText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace ovr {

TovrItemsForm::TovrItemsForm(const std::string& initialId, QWidget* parent,
                             std::unique_ptr<TItemInfo> unmetItem)
    : QDialog(parent), InitialId(initialId), UnmetItem_(std::move(unmetItem)) {
    setObjectName(QStringLiteral("ovrItemsForm"));
    setWindowTitle(QStringLiteral("Описания вещей и прочего (информация для ведущего)"));
    resize(716, 342);
    {
        // The count and the items are read under one hold of the lock. Only items with Described
        // set are taken, so list row i always maps to ListedItems[i].
        const auto lock = LockItems();
        for (int i = 0; i < ItemCount(); ++i)
            if (TItemInfo* item = ItemByIndex(i); item->Described)
                ListedItems.push_back(item);
    }
    // The unmet item stays owned by UnmetItem_, so its pointer in ListedItems lives exactly as
    // long as the dialog.
    if (UnmetItem_)
        ListedItems.push_back(UnmetItem_.get());

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    ItemList = new QListWidget(splitter);
    ItemList->setObjectName(QStringLiteral("ItemList"));
    ItemList->setUniformItemSizes(true);
    ItemViewer = new THtmlViewer(splitter);
    ItemViewer->setObjectName(QStringLiteral("ItemViewer"));
    ItemViewer->setFrameShape(QFrame::NoFrame);
    ItemViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ItemViewer->SetServerRoot(AppDir());
    ItemViewer->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    splitter->addWidget(ItemList);
    splitter->addWidget(ItemViewer);
    // 185 + 531 = 716, the dialog's starting width. The stretch factor gives any extra width to
    // the viewer only.
    splitter->setSizes({185, 531});
    splitter->setStretchFactor(1, 1);

    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    AddPageKeys(this, [this] { return ItemViewer; });

    // Centred on the primary screen's usable area; with no primary screen the position is left as
    // it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject); // also Escape
    // Filling in showEvent blocks this signal, so during filling the page is rendered by the
    // explicit call there and not through this connection.
    connect(ItemList, &QListWidget::currentRowChanged, this, GuardedSlot([this] { ShowSelectedItem(); }));
}

TovrItemsForm::~TovrItemsForm() = default;

void TovrItemsForm::showEvent(QShowEvent* event) {
    Guarded([&] {
        QDialog::showEvent(event);
        // Filled_ makes the fill run only on the first show; later shows keep the list and the
        // current row.
        if (Filled_)
            return;
        Filled_ = true;
        const QSignalBlocker quiet(ItemList);
        int selected = -1;
        QStringList titles;
        {
            const auto lock = LockItems();
            for (size_t i = 0; i < ListedItems.size(); ++i) {
                titles.append(ToQString(ListedItems[i]->Title));
                // Example: with InitialId "x" and items at rows 2 and 5 both having Id "x", row 2
                // is chosen, because selected is set only while still negative.
                const bool wanted = UnmetItem_ ? ListedItems[i] == UnmetItem_.get()
                                               : !InitialId.empty() && ListedItems[i]->Id == InitialId;
                if (wanted && selected < 0)
                    selected = static_cast<int>(i);
            }
        }
        ItemList->addItems(titles);
        // No match leaves selected at -1, and max turns it into row 0; an empty list sets no row,
        // and ShowSelectedItem then clears the viewer.
        if (!ListedItems.empty())
            ItemList->setCurrentRow(std::max(selected, 0));
        ShowSelectedItem();
    });
}

void TovrItemsForm::ShowSelectedItem() {
    const int row = ItemList->currentRow();
    // Row -1 (no current row) and rows past the end both clear the page.
    if (row < 0 || row >= static_cast<int>(ListedItems.size())) {
        ItemViewer->Clear();
        return;
    }
    TItemInfo* item = ListedItems[static_cast<size_t>(row)];
    // The HTML and the folder are copied out so that the viewer loads and lays out after the lock
    // is released.
    std::string html, dir;
    {
        const auto lock = LockItems(); // only while the record is read: loading threads wait for it
        html = item->MakeHtml(item->Dir);
        dir = item->Dir;
    }
    ItemViewer->LoadFromString(html, dir);
    ItemViewer->Relayout();
}

} // namespace ovr
