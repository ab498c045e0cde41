/*
 * Builds the HTML of the generated book pages and compares file names so that the contents tree
 * can follow the page the viewer shows. Every generated page starts with BookPageHead, then holds
 * either one document link or a menu heading with one indented link per child. Names are compared
 * through PathKey, which turns every separator into '/', collapses runs of them and upper-cases
 * the rest; BookFileKey first places a bare name inside the rules-book folder. FollowShownFile
 * uses that comparison, ignoring any anchor, to find the tree entry for the shown page.
 */
#include "core/book/BookPages.h"

#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/TextTools.h"

namespace ovr {
namespace {

constexpr const char* kHeadStart =
    "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"";
constexpr const char* kHeadEnd = "\"></head><body>";
constexpr const char* kIndentedDocumentLine = "<p style=\"padding-left: 24px;\">";
constexpr const char* kIndentedLink = "<p style=\"padding-left: 24px;\"><a href=\"";
constexpr const char* kLinkMiddle = "\">";
constexpr const char* kLinkEnd = "</a>";
constexpr const char* kIndentedLinkEnd = "</a></p>";
constexpr const char* kPageEnd = "</body></html>";
constexpr const char* kSourcePrefix = "source:";

const char* DocumentLine() {
    return "Открыть документ: <a href=\"doc:"_cp;
}

// A comparable form of a path: one kind of separator, no doubled separators, upper case.
std::string PathKey(const std::string& path) {
    // Example: "book//Page.html" becomes "BOOK/PAGE.HTML".
    TStringAccumulator key;
    char previous = '\0';
    for (const char c : path) {
        const char normal = IsPathSeparator(c) ? '/' : c;
        // The test is made after mapping, so a run of mixed separators also collapses to one; a
        // single leading separator is kept.
        if (normal == '/' && previous == '/')
            continue;
        key.AppendChar(normal);
        previous = normal;
    }
    return UpperCase1251(key.TakeString());
}

std::string BookFileKey(const std::string& name) {
    const std::string folderKey = PathKey(RulesBookDir());
    const std::string nameKey = PathKey(name);
    // A name whose key already starts with the folder's key is kept as it is; any other name is
    // resolved against the folder first, so a bare "Page.html" and its full path in the folder
    // give the same key. An empty folder key would match every name, so it is excluded here.
    if (!folderKey.empty() && nameKey.compare(0, folderKey.size(), folderKey) == 0)
        return nameKey;
    return PathKey(ResolvePath(RulesBookDir(), name));
}

} // namespace

std::string BookPageHead() {
    // The style sheet path is resolved from the installation folder, not from the rules-book
    // folder.
    return std::string(kHeadStart) + ResolvePath("", "/styles/gametext.css") + kHeadEnd;
}

std::string MakeBookDocumentPage(const TRuleBookItem& document) {
    TStringAccumulator html;
    html.AppendString(BookPageHead());
    // DocumentLine opens an anchor with the "doc:" scheme, so the file name follows it as stored
    // and kLinkMiddle closes the href.
    html.AppendString(DocumentLine());
    html.AppendString(document.FileName);
    html.AppendString(kLinkMiddle);
    html.AppendString(document.Caption);
    html.AppendString(kLinkEnd);
    html.AppendString(kPageEnd);
    return html.TakeString();
}

std::string MakeBookMenuPage(const TRuleBookItem& menu, const std::vector<const TRuleBookItem*>& children) {
    TStringAccumulator html;
    html.AppendString(BookPageHead());
    html.AppendString("<h1>");
    html.AppendString(menu.Caption);
    html.AppendString("</h1>");
    // Children keep the order given; null entries are skipped.
    for (const TRuleBookItem* child : children) {
        if (child == nullptr)
            continue;
        // Only DOC children get a "doc:" link to a path in the documents folder; every other kind
        // links to a page in the rules-book folder.
        if (child->Kind == TRuleBookItemKind::ikDoc) {
            html.AppendString(kIndentedDocumentLine);
            html.AppendString(DocumentLine());
            html.AppendString(ResolvePath(DocumentsDir(), child->FileName));
        } else {
            html.AppendString(kIndentedLink);
            html.AppendString(ResolvePath(RulesBookDir(), child->FileName));
        }
        html.AppendString(kLinkMiddle);
        html.AppendString(child->Caption);
        html.AppendString(kIndentedLinkEnd);
    }
    html.AppendString(kPageEnd);
    return html.TakeString();
}

bool SameBookFile(const std::string& a, const std::string& b) {
    return BookFileKey(a) == BookFileKey(b);
}

bool IsBlankBookPage(const std::string& shownFile) {
    // Everything from the first '#' on is cut; with no '#', find gives npos and substr keeps the
    // whole name.
    return SameBookFile(shownFile.substr(0, shownFile.find('#')), kBlankBookPage);
}

TBookFollow FollowShownFile(const std::vector<const TRuleBookItem*>& treeEntries,
                            const std::string& shownFile) {
    // Each of these three cases returns the default TBookFollow, whose Kind is Nothing.
    if (IsBlankBookPage(shownFile) || shownFile.empty() || shownFile.starts_with(kSourcePrefix))
        return {};
    // A jump to an anchor shows the same page; a menu without a page of its own names no file.
    const std::string page = shownFile.substr(0, shownFile.find('#'));
    // The first entry in tree order whose file matches wins. Entries with an empty file name
    // cannot match.
    for (const TRuleBookItem* entry : treeEntries) {
        if (entry != nullptr && !entry->FileName.empty() && SameBookFile(page, entry->FileName))
            return {TBookFollowKind::SelectItem, entry};
    }
    return {TBookFollowKind::ClearTree, nullptr};
}

} // namespace ovr
