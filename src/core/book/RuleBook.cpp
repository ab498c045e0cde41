/*
 * Reads the rules-book structure file line by line into TRuleBook entries, then builds the
 * contents tree and opens entries by id. Each line holds a keyword (ITEM, FILE, MENU, END, DOC),
 * an id, a quoted caption and a quoted file name. MENU and END move a nesting count kept in a
 * ReadState for the whole load. FILE entries are gathered apart and placed before all others;
 * FirstTreeIndex relies on this to skip them, and FillTree nests the rest by their depth. OpenById
 * sends an entry's file name to the page or document callback according to its kind.
 */
#include "core/book/RuleBook.h"

#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"

#include <algorithm>
#include <cstdint>

namespace ovr {
namespace {

// The word is upper-cased first, so "menu" and "Menu" are accepted too. For an unknown word, known
// is false and the returned kind must be ignored.
TRuleBookItemKind KindOfKeyword(const std::string& word, bool& known) {
    static const struct {
        const char* keyword;
        TRuleBookItemKind kind;
    } kKeywords[] = {{"ITEM", TRuleBookItemKind::ikItem},
                     {"FILE", TRuleBookItemKind::ikFile},
                     {"MENU", TRuleBookItemKind::ikMenu},
                     {"END", TRuleBookItemKind::ikEnd},
                     {"DOC", TRuleBookItemKind::ikDoc}};
    const std::string upper = UpperCase1251(word);
    for (const auto& entry : kKeywords) {
        if (upper == entry.keyword) {
            known = true;
            return entry.kind;
        }
    }
    known = false;
    return TRuleBookItemKind::ikItem;
}

void LogLineError(const char* message, int lineNumber) {
    Log(message + std::to_string(lineNumber));
}

// The program hands in a full file-system path; only a relative name is taken from the
// installation folder.
std::string StructureFilePath(const std::string& fileName) {
    if (!fileName.empty() && fileName.front() == kPathSeparator)
        return fileName;
    return ResolvePath("", fileName);
}

// Whether the file an entry names stays inside the installation (a link leading out is refused
// when the file is read): pages are taken from the
// rules-book folder, documents from the documents folder.
bool NamesFileInside(const TRuleBookItem& item) {
    // An empty name (a MENU without a page) names nothing and passes. FILE and DOC names are
    // resolved against the documents folder, ITEM and MENU names against the rules-book folder.
    if (item.FileName.empty())
        return true;
    const bool document = item.Kind == TRuleBookItemKind::ikDoc || item.Kind == TRuleBookItemKind::ikFile;
    return NamesPlaceInside(ResolvePath(document ? DocumentsDir() : RulesBookDir(), item.FileName));
}

} // namespace

struct TRuleBook::ReadState {
    int openMenus = 0;
    std::vector<std::unique_ptr<TRuleBookItem>> files; // FILE entries, which go first
    std::vector<std::unique_ptr<TRuleBookItem>> others;
};

TRuleBookItem* TRuleBook::GetItem(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return Items[static_cast<size_t>(index)].get();
}

void TRuleBook::LoadFromFile(const std::string& fileName) {
    // Clear also empties ids_, so duplicate ids are checked afresh on each load. If reading the
    // file throws, the book has already been emptied.
    Clear();
    const std::vector<std::string> lines = SplitLines(ReadContentFile(StructureFilePath(fileName)));
    ReadState state;
    for (size_t i = 0; i < lines.size(); ++i)
        ReadLine(Trim(lines[i]), static_cast<int>(std::min<size_t>(i + 1, INT32_MAX)), state);
    // The result is the FILE entries, then the others, each group in file order.
    Items = std::move(state.files);
    Items.reserve(Items.size() + state.others.size());
    for (auto& item : state.others)
        Items.push_back(std::move(item));
}

void TRuleBook::ReadLine(const std::string& line, int lineNumber, ReadState& state) {
    int& openMenus = state.openMenus;
    const char* cursor = line.c_str();
    bool known = false;
    const TRuleBookItemKind kind = KindOfKeyword(ReadIdentifier(cursor), known);
    // Each rejected line is logged with its number and skipped: nothing is stored and ids_ is left
    // unchanged.
    if (!known)
        return LogLineError("Invalid item in line ", lineNumber);
    // END takes no id; it closes one open menu, and an END with no menu open is only logged.
    if (kind == TRuleBookItemKind::ikEnd) {
        if (openMenus > 0)
            --openMenus;
        else
            LogLineError("Misplaced END item in line ", lineNumber);
        return;
    }
    // FILE entries are exempt from the depth limit, as they are always stored at depth 0.
    if (kind != TRuleBookItemKind::ikFile && openMenus >= kMaxDepth) {
        // A refused menu still opens a level, so that its END closes it and not an outer menu.
        if (kind == TRuleBookItemKind::ikMenu)
            ++openMenus;
        return LogLineError("Invalid item in line ", lineNumber);
    }
    auto item = std::make_unique<TRuleBookItem>();
    item->Kind = kind;
    item->Id = ReadIdentifier(cursor);
    if (item->Id.empty())
        return LogLineError("Invalid id in line ", lineNumber);
    if (ids_.contains(item->Id))
        return LogLineError("Duplicated id in line ", lineNumber);
    if (!ReadQuotedString(cursor, item->Caption))
        return LogLineError("Invalid caption in line ", lineNumber);
    // The file name is optional only for MENU; when it is missing, FileName stays empty.
    if (!ReadQuotedString(cursor, item->FileName) && kind != TRuleBookItemKind::ikMenu)
        return LogLineError("Invalid file name in line ", lineNumber);
    if (!NamesFileInside(*item))
        return LogLineError("Invalid file name in line ", lineNumber);

    // The id is recorded only after every check has passed, so the id of a rejected line is still
    // free for a later line.
    ids_.insert(item->Id);
    if (kind == TRuleBookItemKind::ikFile) {
        item->Depth = 0;
        state.files.push_back(std::move(item));
        return;
    }
    // Depth is the number of menus open, so the children of a MENU at depth 2 get depth 3. The
    // menu itself is stored before the count rises.
    item->Depth = openMenus;
    state.others.push_back(std::move(item));
    if (kind == TRuleBookItemKind::ikMenu)
        ++openMenus;
}

int TRuleBook::IndexOfId(const std::string& id) const {
    for (int i = 0; i < Count(); ++i)
        if (Items[static_cast<size_t>(i)]->Id == id)
            return i;
    return -1;
}

int TRuleBook::FirstTreeIndex() const {
    int index = 0;
    // This holds only because LoadFromFile puts every FILE entry before the others.
    while (index < Count() && Items[static_cast<size_t>(index)]->Kind == TRuleBookItemKind::ikFile)
        ++index;
    return index;
}

void TRuleBook::FillTree(TBookTreeBuilder& tree, const std::string& rootCaption) const {
    tree.BeginUpdate();
    tree.ClearNodes();
    // The chain of open parents; its first element is the root node or the top level.
    std::vector<int> parents{TBookTreeBuilder::kTopLevel};
    int firstNode = TBookTreeBuilder::kTopLevel;
    bool anyNode = false;
    if (!rootCaption.empty()) {
        // With a root caption, every entry nests under the root, and the root is the node selected
        // at the end.
        parents.front() = firstNode = tree.AddNode(TBookTreeBuilder::kTopLevel, rootCaption, nullptr);
        anyNode = true;
    }
    const int first = FirstTreeIndex();
    for (int i = first; i < Count(); ++i) {
        const TRuleBookItem& item = *Items[static_cast<size_t>(i)];
        if (i > first) {
            // The depth drop tells how many menus have closed. Example: MENU A (0), ITEM b (1),
            // MENU C (1), ITEM d (2), ITEM e (0): after A and C are pushed, parents holds top, A,
            // C; for e the drop is 2, so both are popped and e lands at the top. The first element
            // is never popped.
            for (int up = Items[static_cast<size_t>(i - 1)]->Depth - item.Depth; up > 0 && parents.size() > 1;
                 --up)
                parents.pop_back();
        }
        const int node = tree.AddNode(parents.back(), item.Caption, &item);
        if (!anyNode) {
            firstNode = node;
            anyNode = true;
        }
        // A menu becomes a parent only when the next entry is deeper. An empty menu pushes
        // nothing, so the depth of the next entry matches and nothing is popped.
        if (item.Kind == TRuleBookItemKind::ikMenu && i + 1 < Count() &&
            Items[static_cast<size_t>(i + 1)]->Depth > item.Depth)
            parents.push_back(node);
    }
    // No node exists only when there is no root caption and no entry after the FILE run; then
    // nothing is selected.
    if (anyNode)
        tree.SelectNode(firstNode);
    tree.EndUpdate();
}

bool TRuleBook::OpenById(const std::string& id) const {
    const TRuleBookItem* item = GetItem(IndexOfId(id));
    // An unknown id (IndexOfId gives -1, GetItem gives null) or an entry without a file name calls
    // nothing.
    if (!item || item->FileName.empty())
        return false;
    const bool document = item->Kind == TRuleBookItemKind::ikDoc || item->Kind == TRuleBookItemKind::ikFile;
    // FILE and DOC go to OnOpenDocument, ITEM and MENU to OnOpenPage; an unset callback also gives
    // false.
    const TOpenCallback& open = document ? OnOpenDocument : OnOpenPage;
    if (!open)
        return false;
    open(item->FileName);
    return true;
}

} // namespace ovr
