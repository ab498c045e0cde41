#pragma once
// The rules book's table of contents, read from RulesBook.info: an ordered list of entries that
// fills the contents tree and opens pages and documents by id through two callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace ovr {

// Numbered in the order of the keywords ITEM, FILE, MENU, END, DOC. ikEnd exists only while a
// line is read; no stored entry has it.
enum class TRuleBookItemKind : uint8_t { ikItem = 0, ikFile = 1, ikMenu = 2, ikEnd = 3, ikDoc = 4 };

struct TRuleBookItem {
    TRuleBookItemKind Kind = TRuleBookItemKind::ikItem;
    int32_t Depth = 0;    // menus open when the entry was read; always 0 for FILE entries
    std::string Id;       // unique in the book, compared case-sensitively
    std::string Caption;  // shown in the contents tree
    std::string FileName; // as written in the structure file; empty only for a MENU without one
};

// What FillTree needs of a tree control. Nodes are named by handles the builder chooses.
class TBookTreeBuilder {
public:
    static constexpr int kTopLevel = -1; // the parent of a top-level node

    virtual ~TBookTreeBuilder() = default;
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    virtual void ClearNodes() = 0;
    // Adds a node under `parent` carrying `item` (null for the root caption); returns its handle.
    virtual int AddNode(int parent, const std::string& caption, const TRuleBookItem* item) = 0;
    virtual void SelectNode(int node) = 0;
};

class TRuleBook {
public:
    using TOpenCallback = std::function<void(const std::string& fileName)>;

    // FILE entries first (file order), then every other entry in file order.
    std::vector<std::unique_ptr<TRuleBookItem>> Items;
    TOpenCallback OnOpenPage;     // ITEM and MENU entries
    TOpenCallback OnOpenDocument; // FILE and DOC entries

    // Entries nested deeper than this are refused, so that the contents tree stays shallow.
    static constexpr int kMaxDepth = 64;

    void Clear() {
        Items.clear();
        ids_.clear();
    }
    int Count() const { return static_cast<int>(Items.size()); }
    // Null when the index is out of range.
    TRuleBookItem* GetItem(int index) const;

    // Replaces the entries with those of the structure file; malformed lines are logged and
    // skipped. A relative name is taken from the installation folder. Throws EFileOpenError.
    void LoadFromFile(const std::string& fileName);
    // Index of the first entry whose Id equals `id` exactly, or -1.
    int IndexOfId(const std::string& id) const;
    // Index of the first entry that is not a FILE entry (Count() when there is none).
    int FirstTreeIndex() const;
    // Rebuilds the tree: the root caption (if any) on top, then the entries after the FILE run,
    // nested by depth; selects the first node.
    void FillTree(TBookTreeBuilder& tree, const std::string& rootCaption) const;
    // Hands the entry's file name to the callback for its kind; false when nothing was called.
    bool OpenById(const std::string& id) const;

private:
    struct ReadState;
    void ReadLine(const std::string& line, int lineNumber, ReadState& state);
    std::unordered_set<std::string> ids_; // the Ids of Items
};

} // namespace ovr
