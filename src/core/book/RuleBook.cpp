#include "RuleBook.h"

#include "text/Log.h"
#include "content/GameInfo.h"
#include "text/Cp1251.h"
#include "text/FileAccess.h"
#include "text/TextTools.h"

namespace ovr {
namespace {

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

} // namespace

TRuleBookItem* TRuleBook::GetItem(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return Items[static_cast<size_t>(index)].get();
}

void TRuleBook::LoadFromFile(const std::string& fileName) {
    Clear();
    const std::vector<std::string> lines = SplitLines(ReadContentFile(StructureFilePath(fileName)));
    int openMenus = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        ReadLine(Trim(lines[i]), static_cast<int>(i + 1), openMenus);
}

void TRuleBook::ReadLine(const std::string& line, int lineNumber, int& openMenus) {
    const char* cursor = line.c_str();
    bool known = false;
    const TRuleBookItemKind kind = KindOfKeyword(ReadIdentifier(cursor), known);
    if (!known)
        return LogLineError("Invalid item in line ", lineNumber);
    if (kind == TRuleBookItemKind::ikEnd) {
        if (openMenus > 0)
            --openMenus;
        else
            LogLineError("Misplaced END item in line ", lineNumber);
        return;
    }
    auto item = std::make_unique<TRuleBookItem>();
    item->Kind = kind;
    item->Id = ReadIdentifier(cursor);
    if (item->Id.empty())
        return LogLineError("Invalid id in line ", lineNumber);
    if (IndexOfId(item->Id) >= 0)
        return LogLineError("Duplicated id in line ", lineNumber);
    if (!ReadQuotedString(cursor, item->Caption))
        return LogLineError("Invalid caption in line ", lineNumber);
    if (!ReadQuotedString(cursor, item->FileName) && kind != TRuleBookItemKind::ikMenu)
        return LogLineError("Invalid file name in line ", lineNumber);

    if (kind == TRuleBookItemKind::ikFile) {
        item->Depth = 0;
        Items.insert(Items.begin() + FirstTreeIndex(), std::move(item));
        return;
    }
    item->Depth = openMenus;
    Items.push_back(std::move(item));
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
        parents.front() = firstNode = tree.AddNode(TBookTreeBuilder::kTopLevel, rootCaption, nullptr);
        anyNode = true;
    }
    const int first = FirstTreeIndex();
    for (int i = first; i < Count(); ++i) {
        const TRuleBookItem& item = *Items[static_cast<size_t>(i)];
        if (i > first) {
            for (int up = Items[static_cast<size_t>(i - 1)]->Depth - item.Depth; up > 0 && parents.size() > 1;
                 --up)
                parents.pop_back();
        }
        const int node = tree.AddNode(parents.back(), item.Caption, &item);
        if (!anyNode) {
            firstNode = node;
            anyNode = true;
        }
        if (item.Kind == TRuleBookItemKind::ikMenu && i + 1 < Count() &&
            Items[static_cast<size_t>(i + 1)]->Depth > item.Depth)
            parents.push_back(node);
    }
    if (anyNode)
        tree.SelectNode(firstNode);
    tree.EndUpdate();
}

bool TRuleBook::OpenById(const std::string& id) const {
    const TRuleBookItem* item = GetItem(IndexOfId(id));
    if (!item || item->FileName.empty())
        return false;
    const bool document = item->Kind == TRuleBookItemKind::ikDoc || item->Kind == TRuleBookItemKind::ikFile;
    const TOpenCallback& open = document ? OnOpenDocument : OnOpenPage;
    if (!open)
        return false;
    open(item->FileName);
    return true;
}

} // namespace ovr
