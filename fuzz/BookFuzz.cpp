// The book structure file, and the contents tree built from it.
#include "FuzzSupport.h"

#include "core/book/RuleBook.h"
#include "core/text/FileAccess.h"

#include <cstdlib>

namespace {
// Stands in for the contents tree and only counts the nodes it hands out, so filling the tree
// checks the parent links without building any display.
class CheckingTree : public ovr::TBookTreeBuilder {
public:
    void ClearNodes() override { nodes_ = 0; }
    int AddNode(int parent, const std::string&, const ovr::TRuleBookItem*) override {
        // Accepts only parents from kTopLevel up to the last index returned since ClearNodes, so a
        // child listed before its parent or a stale index aborts the run.
        if (parent < kTopLevel || parent >= nodes_)
            std::abort();
        return nodes_++;
    }
    void SelectNode(int) override {}

private:
    int nodes_ = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    TMemoryFiles files;
    TRuleBook book;
    book.LoadFromFile(fuzz::MemoryContent(files, "RulesBook/RulesBook.info", fuzz::AsText(data, size)));
    // Every item the loader keeps must stay within kMaxDepth, however deep the input nests.
    for (int i = 0; i < book.Count(); ++i)
        if (book.GetItem(i)->Depth > TRuleBook::kMaxDepth)
            std::abort();
    CheckingTree tree;
    book.FillTree(tree, "root");
    return 0;
}
