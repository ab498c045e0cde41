/*
 * Shows the rule book: a contents tree on the left and a TFrameViewer with back, forward and
 * contents buttons on the right. The book fills the tree through TContentsTreeBuilder, and each
 * node keeps a pointer to its TRuleBookItem in its UserRole data; the lookups walk all nodes in
 * tree order. Selecting a node shows the entry's file page, a generated document page or a
 * generated menu page. A finished load in the viewer goes the other way and selects the node
 * matching the shown file. TreeChangeLock keeps selections made in code from triggering a reload,
 * and HistoryMove_ marks loads caused by back or forward.
 */
#include "gui/book/BookPage.h"

#include "core/app/ContentLibrary.h"
#include "core/book/BookPages.h"
#include "core/content/GameInfo.h"
#include "core/text/Folders.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/LayoutKeys.h"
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

// The tree's starting width in the splitter; the viewer's starting width is 600, and the viewer
// takes any extra width.
constexpr int kTreeWidth = 261;
constexpr int kToolBarHeight = 41;

// Fills a QTreeWidget for TRuleBook::FillTree; node handles are indexes into Nodes.
class TContentsTreeBuilder : public TBookTreeBuilder {
public:
    explicit TContentsTreeBuilder(QTreeWidget& tree) : Tree(tree) {}

    void BeginUpdate() override { Tree.setUpdatesEnabled(false); }
    void EndUpdate() override { Tree.setUpdatesEnabled(true); }
    // Clearing also empties Nodes, so handles restart at 0 for the next filling.
    void ClearNodes() override {
        Tree.clear();
        Nodes.clear();
    }
    // A node handle is its index in Nodes, so the first added node is 0. A parent handle must be
    // kTopLevel or a handle returned earlier in this filling, since at() throws for an unknown
    // index.
    int AddNode(int parent, const std::string& caption, const TRuleBookItem* item) override {
        auto* node = parent == kTopLevel ? new QTreeWidgetItem(&Tree) : new QTreeWidgetItem(Nodes.at(parent));
        node->setText(0, ToQString(caption));
        // The item's address is kept as an integer, and NodeEntry turns it back into a pointer.
        // The tree node does not own the item.
        node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
        node->setIcon(0, NodeIcon(item));
        Nodes.push_back(node);
        return static_cast<int>(Nodes.size()) - 1;
    }
    void SelectNode(int node) override { Tree.setCurrentItem(Nodes.at(node)); }

private:
    // A node with no item (the root) gets the home icon. Menus get a folder, documents a link, and
    // any other kind a plain file icon.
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
    // Lives as long as the builder, which is made for one filling, so each icon is requested from
    // the style at most once per filling.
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

    TitleBar = MakeTitleBar(QStringLiteral("Правила Ольверно"), this);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    column->addWidget(TitleBar);

    ToolBar = new QFrame(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(kToolBarHeight);
    auto* tools = new QHBoxLayout(ToolBar);
    tools->setContentsMargins(4, 3, 4, 3);
    tools->setSpacing(2);
    BackButton = MakeFlatButton(ToolBar, QStyle::SP_ArrowBack, QStringLiteral("Назад"));
    ForwardButton = MakeFlatButton(ToolBar, QStyle::SP_ArrowForward, QStringLiteral("Вперед"));
    ContentsButton = MakeFlatButton(ToolBar, QStyle::SP_FileDialogContentsView, QStringLiteral("Содержание"));
    ContentsButton->setIcon(PageGlyph(TPageGlyph::Contents)); // a list of rows, not the magnifier
    ContentsButton->setIconSize(QSize(20, 20));
    // Both stay disabled until the viewer's history change reports somewhere to go.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    // The shortcuts are registered with this page, so Alt+Left, Alt+Right and Alt+Home work on the
    // book page.
    AddButtonShortcut(BackButton, QKeySequence(Qt::ALT | Qt::Key_Left), this);
    AddButtonShortcut(ForwardButton, QKeySequence(Qt::ALT | Qt::Key_Right), this);
    AddButtonShortcut(ContentsButton, QKeySequence(Qt::ALT | Qt::Key_Home), this);
    tools->addWidget(BackButton);
    tools->addWidget(ForwardButton);
    tools->addSpacing(8);
    tools->addWidget(ContentsButton);
    tools->addStretch(1);
    column->addWidget(ToolBar);

    ContentsSplitter = new QSplitter(Qt::Horizontal, this);
    ContentsSplitter->setObjectName(QStringLiteral("ContentsSplitter"));
    KeepLayoutKey(*ContentsSplitter, "Splitter2"); // the key its layout was saved under
    // Neither pane can be dragged to zero width; the tree also keeps at least 120 pixels.
    ContentsSplitter->setChildrenCollapsible(false);
    ContentsTree = new QTreeWidget(ContentsSplitter);
    ContentsTree->setObjectName(QStringLiteral("ContentsTree"));
    ContentsTree->setHeaderHidden(true);
    ContentsTree->setIndentation(19);
    ContentsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ContentsTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ContentsTree->setMinimumWidth(120);
    ContentsTree->setItemDelegate(new TElidedTipDelegate(ContentsTree));
    PageViewer = new TFrameViewer(ContentsSplitter);
    PageViewer->setObjectName(QStringLiteral("PageViewer"));
    PageViewer->SetDefBackground(palette().color(QPalette::Base));
    PageViewer->setTextInteractionFlags(Qt::TextBrowserInteraction);
    QFont pageFont(QStringLiteral("Times New Roman"));
    pageFont.setStyleHint(QFont::Serif);
    pageFont.setPointSize(12);
    PageViewer->document()->setDefaultFont(pageFont);
    ContentsSplitter->addWidget(ContentsTree);
    ContentsSplitter->addWidget(PageViewer);
    ContentsSplitter->setStretchFactor(0, 0);
    ContentsSplitter->setStretchFactor(1, 1);
    ContentsSplitter->setSizes({kTreeWidth, 600});
    column->addWidget(ContentsSplitter, 1);

    connect(ContentsTree, &QTreeWidget::currentItemChanged, this,
            GuardedSlot([this] { ContentsTreeChange(); }));
    connect(ContentsTree, &QTreeWidget::itemDoubleClicked, this,
            GuardedSlot([this] { ContentsTreeDblClick(); }));
    connect(BackButton, &QToolButton::clicked, this, GuardedSlot([this] { BackClick(); }));
    connect(ForwardButton, &QToolButton::clicked, this, GuardedSlot([this] { ForwardClick(); }));
    connect(ContentsButton, &QToolButton::clicked, this, GuardedSlot([this] { ContentsClick(); }));
    connect(PageViewer, &TFrameViewer::HistoryChange, this,
            GuardedSlot([this] { PageViewerHistoryChange(); }));
    PageViewer->SetLinksEncoded(false); // the book's pages write their links as they are
    // Sets handled from RouteLink, so a link it does not route is left to the viewer.
    connect(PageViewer, &TFrameViewer::HotSpotClick, this,
            GuardedSlot(
                [this](const QString& link, bool& handled) { PageViewerHotSpotTargetClick(link, handled); }));
    connect(PageViewer, &TFrameViewer::LoadFinished, this, GuardedSlot([this] { PageViewerProgress(); }));
}

void TBookPage::OnContentLoaded() {
    TRuleBook& book = Main.Library().RuleBook;
    // The book opens pages and documents through these callbacks, so they are set before anything
    // asks it to open an entry.
    book.OnOpenPage = [this](const std::string& fileName) { OpenBookPage(fileName); };
    book.OnOpenDocument = [this](const std::string& fileName) { OpenBookDocument(fileName); };
    TContentsTreeBuilder builder(*ContentsTree);
    // Filling selects the root node; the pages are shown below.
    LockTreeChange();
    book.FillTree(builder, "Правила Ольверно"_cp);
    UnlockTreeChange();
    // ShowBookEntry then selects the index entry outside the lock, so ContentsTreeChange shows its
    // page. false keeps the window's current page.
    ShowBlankPage();
    ShowBookEntry(kBookIndexId, false);
    ContentsTree->expandAll();
    if (QTreeWidgetItem* selected = ContentsTree->currentItem())
        ContentsTree->scrollToItem(selected);
}

void TBookPage::StructureChanged() {
    // Filling replaces every node, so the shown entry is remembered by id and the scroll position
    // by value, and both are restored afterwards. An id no longer in the tree leaves whatever
    // selection the filling made.
    const TRuleBookItem* shown = NodeEntry(ContentsTree->currentItem());
    const std::string id = shown != nullptr ? shown->Id : std::string(kBookIndexId);
    const int position = PageViewer->Position();
    TContentsTreeBuilder builder(*ContentsTree);
    LockTreeChange();
    Main.Library().RuleBook.FillTree(builder, "Правила Ольверно"_cp);
    UnlockTreeChange();
    ContentsTree->expandAll();
    if (QTreeWidgetItem* node = FindBookNode(id)) {
        SelectNodeLocked(node);
        ContentsTree->scrollToItem(node);
    }
    PageViewer->SetPosition(position);
}

void TBookPage::PageChanged() {
    // Shows the current file again.
    PageViewer->ShowAgain();
}

// --- entries -----------------------------------------------------------------------------------

const TRuleBookItem* TBookPage::NodeEntry(const QTreeWidgetItem* node) {
    if (node == nullptr)
        return nullptr;
    // The reverse of the cast in AddNode; a node without data gives null.
    return reinterpret_cast<const TRuleBookItem*>(node->data(0, Qt::UserRole).value<quintptr>());
}

QTreeWidgetItem* TBookPage::FindBookNode(const std::string& id) const {
    // The first node in tree order whose entry has this id; the search is linear over all nodes.
    for (QTreeWidgetItem* node : AllNodes(*ContentsTree)) {
        const TRuleBookItem* entry = NodeEntry(node);
        if (entry != nullptr && entry->Id == id)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* TBookPage::NodeOfEntry(const TRuleBookItem* entry) const {
    for (QTreeWidgetItem* node : AllNodes(*ContentsTree)) {
        if (NodeEntry(node) == entry)
            return node;
    }
    return nullptr;
}

std::vector<const TRuleBookItem*> TBookPage::ChildEntries(const QTreeWidgetItem* node) const {
    std::vector<const TRuleBookItem*> entries;
    // Direct children only; children without an entry are left out of the menu.
    for (int i = 0; i < node->childCount(); ++i) {
        if (const TRuleBookItem* entry = NodeEntry(node->child(i)))
            entries.push_back(entry);
    }
    return entries;
}

std::vector<const TRuleBookItem*> TBookPage::TreeEntries() const {
    std::vector<const TRuleBookItem*> entries;
    for (QTreeWidgetItem* node : AllNodes(*ContentsTree)) {
        if (const TRuleBookItem* entry = NodeEntry(node))
            entries.push_back(entry);
    }
    return entries;
}

// Locked so that setting the current node does not make ContentsTreeChange load its page again. A
// null node also clears any selection left behind.
void TBookPage::SelectNodeLocked(QTreeWidgetItem* node) {
    LockTreeChange();
    ContentsTree->setCurrentItem(node);
    if (node == nullptr)
        ContentsTree->clearSelection();
    else
        ContentsTree->scrollToItem(node);
    UnlockTreeChange();
}

void TBookPage::ShowBookEntry(const std::string& id, bool switchPage) {
    if (QTreeWidgetItem* node = FindBookNode(id)) {
        // Not locked, so the change of current node makes ContentsTreeChange show the entry. If
        // the node is already current, nothing changes and nothing is reloaded.
        ContentsTree->setCurrentItem(node);
    } else {
        // A FILE entry (a document reachable only by id) opens its document and leaves no entry
        // selected; an unknown id changes nothing at all.
        LockTreeChange();
        if (Main.Library().RuleBook.OpenById(id)) {
            ContentsTree->setCurrentItem(nullptr);
            ContentsTree->clearSelection();
        }
        UnlockTreeChange();
    }
    if (switchPage)
        Main.SetPage(kBookPage);
}

// --- pages -------------------------------------------------------------------------------------

void TBookPage::ShowBlankPage() {
    // The rules folder is set as the root for the page's relative links before the blank page
    // loads. If it cannot be shown, the viewer is cleared instead.
    PageViewer->SetServerRoot(RulesBookDir());
    if (!PageViewer->ShowOutsideHistory(ResolvePath(RulesBookDir(), kBlankBookPage)))
        PageViewer->Clear();
}

void TBookPage::OpenBookPage(const std::string& fileName) {
    PageViewer->SetServerRoot(RulesBookDir());
    // A file that does not load falls back to the blank page.
    if (!PageViewer->LoadFromFile(ResolvePath(RulesBookDir(), fileName)))
        ShowBlankPage();
}

void TBookPage::OpenBookDocument(const std::string& fileName) {
    Main.OpenDocument(fileName);
}

void TBookPage::ShowGeneratedPage(const std::string& html) {
    // The blank page first sets the rules folder as the root; the generated HTML then goes into
    // the active viewer with an empty base.
    ShowBlankPage();
    PageViewer->ActiveViewer().LoadFromString(html, "");
    PageViewer->Relayout();
}

// --- events ------------------------------------------------------------------------------------

void TBookPage::ContentsTreeChange() {
    if (TreeChangeLock > 0)
        return;
    QTreeWidgetItem* node = ContentsTree->currentItem();
    const TRuleBookItem* entry = NodeEntry(node);
    // Document entries always get a generated page, even when they have a file name.
    if (entry != nullptr && entry->Kind == TRuleBookItemKind::ikDoc) {
        ShowGeneratedPage(MakeBookDocumentPage(*entry));
        return;
    }
    // For a null entry or an entry with a file, page is false when the entry is null or of kind
    // ikFile, and then the blank page is shown. The short-circuit keeps entry->Id from being read
    // when entry is null. Other entries open through the book by id, with the blank page when that
    // fails. Entries with no file name get a menu page built from their children.
    if (entry == nullptr || !entry->FileName.empty()) {
        const bool page = entry != nullptr && entry->Kind != TRuleBookItemKind::ikFile;
        if (!page || !Main.Library().RuleBook.OpenById(entry->Id))
            ShowBlankPage();
        return;
    }
    ShowGeneratedPage(MakeBookMenuPage(*entry, ChildEntries(node)));
}

// Ignored while locked; otherwise a double-click on a document entry opens that document.
void TBookPage::ContentsTreeDblClick() {
    if (TreeChangeLock > 0)
        return;
    const TRuleBookItem* entry = NodeEntry(ContentsTree->currentItem());
    if (entry != nullptr && entry->Kind == TRuleBookItemKind::ikDoc)
        Main.OpenDocument(entry->FileName);
}

void TBookPage::BackClick() {
    // The flag is true only during GoBack, so PageViewerProgress sees it only for a LoadFinished
    // signal emitted within that call.
    HistoryMove_ = true;
    PageViewer->GoBack();
    HistoryMove_ = false;
}

void TBookPage::ForwardClick() {
    HistoryMove_ = true;
    PageViewer->GoForward();
    HistoryMove_ = false;
}

void TBookPage::ContentsClick() {
    ShowBookEntry(kBookIndexId, true);
}

void TBookPage::PageViewerHistoryChange() {
    // Both buttons follow the viewer's own history after every change.
    BackButton->setEnabled(PageViewer->CanGoBack());
    ForwardButton->setEnabled(PageViewer->CanGoForward());
}

void TBookPage::PageViewerHotSpotTargetClick(const QString& link, bool& handled) {
    handled = Main.RouteLink(link, false);
}

void TBookPage::PageViewerProgress() {
    // The file now shown decides which tree node is selected.
    const std::string shown = PageViewer->CurrentFile();
    if (IsBlankBookPage(shown)) {
        // Whoever loads the blank page has chosen the selection already; going back or forward to
        // it leaves the page without an entry, so the tree is left without a selection.
        if (HistoryMove_)
            SelectNodeLocked(nullptr);
        return;
    }
    // FollowShownFile picks the outcome: SelectItem selects the entry's node, ClearTree clears the
    // selection, and any other kind leaves the tree as it is.
    const TBookFollow follow = FollowShownFile(TreeEntries(), shown);
    if (follow.Kind == TBookFollowKind::SelectItem)
        SelectNodeLocked(NodeOfEntry(follow.Item));
    else if (follow.Kind == TBookFollowKind::ClearTree)
        SelectNodeLocked(nullptr);
}

} // namespace ovr
