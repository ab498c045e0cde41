#include "gui/book/BookPage.h"

#include "core/app/ContentLibrary.h"
#include "core/book/BookPages.h"
#include "core/content/GameInfo.h"
#include "core/text/Folders.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/ListColours.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

namespace ovr {

namespace {

constexpr int kTreeWidth = 261;
constexpr int kToolBarHeight = 41;

// Fills a QTreeWidget for TRuleBook::FillTree; node handles are indexes into Nodes.
class TContentsTreeBuilder : public TBookTreeBuilder {
public:
    explicit TContentsTreeBuilder(QTreeWidget& tree) : Tree(tree) {}

    void BeginUpdate() override { Tree.setUpdatesEnabled(false); }
    void EndUpdate() override { Tree.setUpdatesEnabled(true); }
    void ClearNodes() override {
        Tree.clear();
        Nodes.clear();
    }
    int AddNode(int parent, const std::string& caption, const TRuleBookItem* item) override {
        auto* node = parent == kTopLevel ? new QTreeWidgetItem(&Tree) : new QTreeWidgetItem(Nodes.at(parent));
        node->setText(0, ToQString(caption));
        node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
        node->setIcon(0, NodeIcon(item));
        Nodes.push_back(node);
        return static_cast<int>(Nodes.size()) - 1;
    }
    void SelectNode(int node) override { Tree.setCurrentItem(Nodes.at(node)); }

private:
    QIcon NodeIcon(const TRuleBookItem* item) {
        if (item == nullptr)
            return StandardIcon(QStyle::SP_DirHomeIcon);
        switch (item->Kind) {
        case TRuleBookItemKind::ikMenu:
            return StandardIcon(QStyle::SP_DirIcon);
        case TRuleBookItemKind::ikDoc:
            return StandardIcon(QStyle::SP_FileLinkIcon);
        default:
            return StandardIcon(QStyle::SP_FileIcon);
        }
    }

    // The style makes its icons anew on every request: each is asked for once per filling.
    QIcon StandardIcon(QStyle::StandardPixmap picture) {
        auto found = Icons.find(picture);
        if (found == Icons.end())
            found = Icons.emplace(picture, Tree.style()->standardIcon(picture)).first;
        return found->second;
    }

    QTreeWidget& Tree;
    std::vector<QTreeWidgetItem*> Nodes;
    std::map<QStyle::StandardPixmap, QIcon> Icons;
};

QToolButton* MakeFlatButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(34, 34);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Every node under `node` (itself included), in tree order.
void CollectNodes(QTreeWidgetItem* node, std::vector<QTreeWidgetItem*>& nodes) {
    nodes.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        CollectNodes(node->child(i), nodes);
}

std::vector<QTreeWidgetItem*> AllNodes(const QTreeWidget& tree) {
    std::vector<QTreeWidgetItem*> nodes;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        CollectNodes(tree.topLevelItem(i), nodes);
    return nodes;
}

} // namespace

TBookPage::TBookPage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    CreateControls();
}

void TBookPage::CreateControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel14 = MakeTitleBar(QStringLiteral("Правила Ольверно"), this);
    Panel14->setObjectName(QStringLiteral("Panel14"));
    column->addWidget(Panel14);

    Panel16 = new QFrame(this);
    Panel16->setObjectName(QStringLiteral("Panel16"));
    Panel16->setFixedHeight(kToolBarHeight);
    auto* tools = new QHBoxLayout(Panel16);
    tools->setContentsMargins(4, 3, 4, 3);
    tools->setSpacing(2);
    SpeedButton15 = MakeFlatButton(Panel16, QStyle::SP_ArrowBack, QStringLiteral("Назад"));
    SpeedButton16 = MakeFlatButton(Panel16, QStyle::SP_ArrowForward, QStringLiteral("Вперед"));
    SpeedButton17 = MakeFlatButton(Panel16, QStyle::SP_FileDialogContentsView, QStringLiteral("Содержание"));
    SpeedButton17->setIcon(PageGlyph(TPageGlyph::Contents)); // a list of rows, not the magnifier
    SpeedButton17->setIconSize(QSize(20, 20));
    SpeedButton15->setEnabled(false);
    SpeedButton16->setEnabled(false);
    AddButtonShortcut(SpeedButton15, QKeySequence(Qt::ALT | Qt::Key_Left), this);
    AddButtonShortcut(SpeedButton16, QKeySequence(Qt::ALT | Qt::Key_Right), this);
    AddButtonShortcut(SpeedButton17, QKeySequence(Qt::ALT | Qt::Key_Home), this);
    tools->addWidget(SpeedButton15);
    tools->addWidget(SpeedButton16);
    tools->addSpacing(8);
    tools->addWidget(SpeedButton17);
    tools->addStretch(1);
    column->addWidget(Panel16);

    Splitter2 = new QSplitter(Qt::Horizontal, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    TreeView1 = new QTreeWidget(Splitter2);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setMinimumWidth(120);
    TreeView1->setItemDelegate(new TElidedTipDelegate(TreeView1));
    FrameViewer1 = new TFrameViewer(Splitter2);
    FrameViewer1->setObjectName(QStringLiteral("FrameViewer1"));
    FrameViewer1->SetDefBackground(palette().color(QPalette::Base));
    FrameViewer1->setTextInteractionFlags(Qt::TextBrowserInteraction);
    QFont pageFont(QStringLiteral("Times New Roman"));
    pageFont.setStyleHint(QFont::Serif);
    pageFont.setPointSize(12);
    FrameViewer1->document()->setDefaultFont(pageFont);
    Splitter2->addWidget(TreeView1);
    Splitter2->addWidget(FrameViewer1);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({kTreeWidth, 600});
    column->addWidget(Splitter2, 1);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, GuardedSlot([this] { TreeView1Change(); }));
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, GuardedSlot([this] { TreeView1DblClick(); }));
    connect(SpeedButton15, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton15Click(); }));
    connect(SpeedButton16, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton16Click(); }));
    connect(SpeedButton17, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton17Click(); }));
    connect(FrameViewer1, &TFrameViewer::HistoryChange, this,
            GuardedSlot([this] { FrameViewer1HistoryChange(); }));
    FrameViewer1->SetLinksEncoded(false); // the book's pages write their links as they are
    connect(FrameViewer1, &TFrameViewer::HotSpotClick, this,
            GuardedSlot([this](const QString& link, bool& handled) {
                FrameViewer1HotSpotTargetClick(link, handled);
            }));
    connect(FrameViewer1, &TFrameViewer::LoadFinished, this, GuardedSlot([this] { FrameViewer1Progress(); }));
}

void TBookPage::OnContentLoaded() {
    TRuleBook& book = Main.Library().RuleBook;
    book.OnOpenPage = [this](const std::string& fileName) { OpenBookPage(fileName); };
    book.OnOpenDocument = [this](const std::string& fileName) { OpenBookDocument(fileName); };
    TContentsTreeBuilder builder(*TreeView1);
    // Filling selects the root node; the pages are shown below.
    LockTreeChange();
    book.FillTree(builder, "Правила Ольверно"_cp);
    UnlockTreeChange();
    ShowBlankPage();
    ShowBookEntry(kBookIndexId, false);
    TreeView1->expandAll();
    if (QTreeWidgetItem* selected = TreeView1->currentItem())
        TreeView1->scrollToItem(selected);
}

// --- entries -----------------------------------------------------------------------------------

const TRuleBookItem* TBookPage::NodeEntry(const QTreeWidgetItem* node) {
    if (node == nullptr)
        return nullptr;
    return reinterpret_cast<const TRuleBookItem*>(node->data(0, Qt::UserRole).value<quintptr>());
}

QTreeWidgetItem* TBookPage::FindBookNode(const std::string& id) const {
    for (QTreeWidgetItem* node : AllNodes(*TreeView1)) {
        const TRuleBookItem* entry = NodeEntry(node);
        if (entry != nullptr && entry->Id == id)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* TBookPage::NodeOfEntry(const TRuleBookItem* entry) const {
    for (QTreeWidgetItem* node : AllNodes(*TreeView1)) {
        if (NodeEntry(node) == entry)
            return node;
    }
    return nullptr;
}

std::vector<const TRuleBookItem*> TBookPage::ChildEntries(const QTreeWidgetItem* node) const {
    std::vector<const TRuleBookItem*> entries;
    for (int i = 0; i < node->childCount(); ++i) {
        if (const TRuleBookItem* entry = NodeEntry(node->child(i)))
            entries.push_back(entry);
    }
    return entries;
}

std::vector<const TRuleBookItem*> TBookPage::TreeEntries() const {
    std::vector<const TRuleBookItem*> entries;
    for (QTreeWidgetItem* node : AllNodes(*TreeView1)) {
        if (const TRuleBookItem* entry = NodeEntry(node))
            entries.push_back(entry);
    }
    return entries;
}

void TBookPage::SelectNodeLocked(QTreeWidgetItem* node) {
    LockTreeChange();
    TreeView1->setCurrentItem(node);
    if (node == nullptr)
        TreeView1->clearSelection();
    else
        TreeView1->scrollToItem(node);
    UnlockTreeChange();
}

void TBookPage::ShowBookEntry(const std::string& id, bool switchPage) {
    if (QTreeWidgetItem* node = FindBookNode(id)) {
        TreeView1->setCurrentItem(node);
    } else {
        // A FILE entry (a document reachable only by id) opens its document and leaves no entry
        // selected; an unknown id changes nothing at all.
        LockTreeChange();
        if (Main.Library().RuleBook.OpenById(id)) {
            TreeView1->setCurrentItem(nullptr);
            TreeView1->clearSelection();
        }
        UnlockTreeChange();
    }
    if (switchPage)
        Main.SetPage(kBookPage);
}

// --- pages -------------------------------------------------------------------------------------

void TBookPage::ShowBlankPage() {
    FrameViewer1->SetServerRoot(RulesBookDir());
    if (!FrameViewer1->ShowOutsideHistory(ResolvePath(RulesBookDir(), kBlankBookPage)))
        FrameViewer1->Clear();
}

void TBookPage::OpenBookPage(const std::string& fileName) {
    FrameViewer1->SetServerRoot(RulesBookDir());
    if (!FrameViewer1->LoadFromFile(ResolvePath(RulesBookDir(), fileName)))
        ShowBlankPage();
}

void TBookPage::OpenBookDocument(const std::string& fileName) {
    Main.OpenDocument(fileName);
}

void TBookPage::ShowGeneratedPage(const std::string& html) {
    ShowBlankPage();
    FrameViewer1->ActiveViewer().LoadFromString(html, "");
    FrameViewer1->Relayout();
}

// --- events ------------------------------------------------------------------------------------

void TBookPage::TreeView1Change() {
    if (TreeChangeLock > 0)
        return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    const TRuleBookItem* entry = NodeEntry(node);
    if (entry != nullptr && entry->Kind == TRuleBookItemKind::ikDoc) {
        ShowGeneratedPage(MakeBookDocumentPage(*entry));
        return;
    }
    if (entry == nullptr || !entry->FileName.empty()) {
        const bool page = entry != nullptr && entry->Kind != TRuleBookItemKind::ikFile;
        if (!page || !Main.Library().RuleBook.OpenById(entry->Id))
            ShowBlankPage();
        return;
    }
    ShowGeneratedPage(MakeBookMenuPage(*entry, ChildEntries(node)));
}

void TBookPage::TreeView1DblClick() {
    if (TreeChangeLock > 0)
        return;
    const TRuleBookItem* entry = NodeEntry(TreeView1->currentItem());
    if (entry != nullptr && entry->Kind == TRuleBookItemKind::ikDoc)
        Main.OpenDocument(entry->FileName);
}

void TBookPage::SpeedButton15Click() {
    HistoryMove_ = true;
    FrameViewer1->GoBack();
    HistoryMove_ = false;
}

void TBookPage::SpeedButton16Click() {
    HistoryMove_ = true;
    FrameViewer1->GoForward();
    HistoryMove_ = false;
}

void TBookPage::SpeedButton17Click() {
    ShowBookEntry(kBookIndexId, true);
}

void TBookPage::FrameViewer1HistoryChange() {
    SpeedButton15->setEnabled(FrameViewer1->CanGoBack());
    SpeedButton16->setEnabled(FrameViewer1->CanGoForward());
}

void TBookPage::FrameViewer1HotSpotTargetClick(const QString& link, bool& handled) {
    handled = Main.RouteLink(link, false);
}

void TBookPage::FrameViewer1Progress() {
    const std::string shown = FrameViewer1->CurrentFile();
    if (IsBlankBookPage(shown)) {
        // Whoever loads the blank page has chosen the selection already; going back or forward to
        // it leaves the page without an entry, so the tree is left without a selection.
        if (HistoryMove_)
            SelectNodeLocked(nullptr);
        return;
    }
    const TBookFollow follow = FollowShownFile(TreeEntries(), shown);
    if (follow.Kind == TBookFollowKind::SelectItem)
        SelectNodeLocked(NodeOfEntry(follow.Item));
    else if (follow.Kind == TBookFollowKind::ClearTree)
        SelectNodeLocked(nullptr);
}

} // namespace ovr
