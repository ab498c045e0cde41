#pragma once
// The rules book page: the contents tree on the left, the pages on the right with back, forward
// and contents buttons. Pages come from the rules-book folder; menus without a page of their own
// and document entries get small generated pages. Other pages jump in by entry id.
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QFrame;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovr {

class TPageHost;
class TFrameViewer;
struct TRuleBookItem;

class TBookPage : public QWidget {
    Q_OBJECT
public:
    TBookPage(TPageHost& main, QWidget* parent);

    // Start-up: callbacks of the book, the contents tree, the blank page, then "index".
    void OnContentLoaded();

    // The book structure was read again: the contents are refilled and the entry shown stays.
    void StructureChanged();
    // A page's file changed: the page on screen is read again at the same scroll position.
    void PageChanged();
    // Shows the entry with that id (a node of the tree, or a document reachable only by id).
    void ShowBookEntry(const std::string& id, bool switchPage);
    void ShowBlankPage();
    // The book's callbacks: a page of the rules-book folder, a document of the documents folder.
    void OpenBookPage(const std::string& fileName);
    void OpenBookDocument(const std::string& fileName);
    // The first node (tree order) whose entry has exactly this id; null if none.
    QTreeWidgetItem* FindBookNode(const std::string& id) const;
    // The entry a node shows (null for the root node).
    static const TRuleBookItem* NodeEntry(const QTreeWidgetItem* node);

    // While locked, selection changes of the tree load nothing (selections made by the program).
    void LockTreeChange() { ++TreeChangeLock; }
    void UnlockTreeChange() {
        if (TreeChangeLock > 0)
            --TreeChangeLock;
    }
    int TreeChangeLock = 0;

    QLabel* TitleBar = nullptr;            // "Правила Ольверно"
    QFrame* ToolBar = nullptr;             // tool bar
    QToolButton* BackButton = nullptr;     // back
    QToolButton* ForwardButton = nullptr;  // forward
    QToolButton* ContentsButton = nullptr; // contents
    QTreeWidget* ContentsTree = nullptr;
    QSplitter* ContentsSplitter = nullptr;
    TFrameViewer* PageViewer = nullptr;

private:
    void CreateControls();
    void ContentsTreeChange();
    void ContentsTreeDblClick();
    void BackClick();
    void ForwardClick();
    void ContentsClick();
    void PageViewerHistoryChange();
    void PageViewerHotSpotTargetClick(const QString& link, bool& handled);
    void PageViewerProgress();

    void ShowGeneratedPage(const std::string& html);
    void SelectNodeLocked(QTreeWidgetItem* node);
    std::vector<const TRuleBookItem*> ChildEntries(const QTreeWidgetItem* node) const;
    std::vector<const TRuleBookItem*> TreeEntries() const;
    QTreeWidgetItem* NodeOfEntry(const TRuleBookItem* entry) const;

    TPageHost& Main;
    bool HistoryMove_ = false; // the viewer is loading a page by back or forward
};

} // namespace ovr
