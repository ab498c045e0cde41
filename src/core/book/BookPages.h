#pragma once
// The book page without its window: the small pages generated for document entries and for menus
// without a page of their own, and the lookup that keeps the contents tree in step with the page
// the viewer shows.
#include "core/book/RuleBook.h"

#include <string>
#include <vector>

namespace ovr {

// The page shown when there is nothing else to show, in the rules-book folder.
inline constexpr const char* kBlankBookPage = "rbBlank.html";
// The contents entry the contents button and start-up show.
inline constexpr const char* kBookIndexId = "index";

// The head every generated page starts with, linking the game-text style sheet.
std::string BookPageHead();
// A DOC entry: one line that opens the document.
std::string MakeBookDocumentPage(const TRuleBookItem& document);
// A MENU entry without a file: its caption as heading and one indented link per direct child
// (documents from the documents folder, everything else from the rules-book folder).
std::string MakeBookMenuPage(const TRuleBookItem& menu, const std::vector<const TRuleBookItem*>& children);

// True when both names, taken from the rules-book folder, name the same file (letter case and
// the kind of separator ignored). A name that already is a path inside the folder is taken as is.
bool SameBookFile(const std::string& a, const std::string& b);
// True when the shown file (anything from its first "#" on ignored) is the blank page.
bool IsBlankBookPage(const std::string& shownFile);

// What the contents tree does once the viewer has finished loading `shownFile`.
enum class TBookFollowKind {
    Nothing,    // the blank page, an empty name or text loaded from a string ("source:...")
    SelectItem, // select the node of Item
    ClearTree,  // a page no entry names
};
struct TBookFollow {
    TBookFollowKind Kind = TBookFollowKind::Nothing;
    const TRuleBookItem* Item = nullptr;
};
// `treeEntries` are the entries of the tree's nodes in tree order.
TBookFollow FollowShownFile(const std::vector<const TRuleBookItem*>& treeEntries,
                            const std::string& shownFile);

} // namespace ovr
