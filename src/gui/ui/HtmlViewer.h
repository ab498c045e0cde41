#pragma once
// The HTML viewers of the pages. THtmlViewer shows a page given as Windows-1251 text; names the
// page asks for (style sheets, pictures) are read through the content file lookup. A click on a
// link is first offered to HotSpotClick; only an unhandled link is followed by the viewer.
// TFrameViewer adds loading files and a history with back and forward.
// Every viewer follows the zoom of all viewers (Ctrl+plus, Ctrl+minus, Ctrl+0, Ctrl+wheel), finds
// text in its page (Ctrl+F, F3, Shift+F3), prints its page (Ctrl+P) and writes it to a PDF file
// (Ctrl+Shift+P); its context menu offers the same.
#include "gui/ui/PiecedPage.h"

#include <QColor>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace ovr {

class TFindBar;
class TPageHost;

// Opens the target of a link in a window of its own (a card of a creature, spell or character
// class). The main window sets one for every viewer.
class TApartLinkOpener {
public:
    virtual ~TApartLinkOpener() = default;
    // Whether the link names something that has a window of its own.
    virtual bool CanOpenApart(const QString& link) const = 0;
    // `encoded`: the argument is hex-encoded, as in the pages made from content records.
    virtual void OpenApart(const QString& link, bool encoded) = 0;
};

class THtmlViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit THtmlViewer(QWidget* parent = nullptr);

    // Shows a page. `location` is where the page counts as coming from (a folder ending with a
    // separator, or a file): relative names resolve against its folder. CurrentFile becomes
    // "source:" + location.
    void LoadFromString(const std::string& html1251, const std::string& location1251 = {});
    // The page shown was changed in place by its owner and is now this one: a new theme and the
    // printout read it again from here.
    void KeepSource(const std::string& html1251) { Source_ = html1251; }
    // Shows a page made of pieces (see TPiecedPage). When the page shown came from the same
    // location with the same head and end, the pieces it begins with as before stay as they are
    // laid out and only the rest is read and laid out again; otherwise the whole page is read.
    // A long page read anew shows its last kPiecesShownFirst pieces at once; the ones before them
    // are put in above, kPiecesFilledPerTurn at a time on later turns of the event loop, with the
    // view kept where it is.
    static constexpr size_t kPiecesShownFirst = 40;
    static constexpr size_t kPiecesFilledPerTurn = 20;
    void LoadPiecesFromString(const std::string& html1251, const std::vector<size_t>& pieceStarts,
                              size_t piecesEnd, const std::string& location1251 = {});
    // Empties the viewer (no page, no current file).
    void Clear();

    // The folder that names beginning with "/" are taken from.
    void SetServerRoot(const std::string& dir1251) { ServerRoot_ = dir1251; }
    const std::string& ServerRoot() const { return ServerRoot_; }
    // The folder relative names resolve against.
    const std::string& BaseFolder() const { return BaseFolder_; }
    // Pieces of the page shown that are still to be put in (see LoadPiecesFromString).
    size_t PendingPieces() const { return Pieces_.Pending(); }
    // The page as it was handed over, before the display pass.
    const std::string& DocumentSource() const { return Source_; }
    // The file shown, "source:..." for a page loaded from text, empty when clear.
    const std::string& CurrentFile() const { return CurrentFile_; }

    // Background where the page sets none.
    void SetDefBackground(const QColor& colour);
    QColor DefBackground() const;
    // The colour of text where the page sets none.
    QColor TextColour() const;

    // The height of the laid-out page at the current client width.
    int DocumentHeight();
    // Lays the page out again at the current client size.
    void Relayout();
    // Vertical scroll position in pixels.
    int Position() const;
    void SetPosition(int y);

    // The bytes of a file the page names (style sheet, picture), or none when it cannot be read.
    std::optional<std::string> RequestFile(const std::string& name1251) const;
    // The path of the file RequestFile reads for a name.
    std::string RequestedPath(const std::string& name1251) const;

    // What a click on a link does: offer it to HotSpotClick and follow it when nobody handled
    // it. True when it was handled.
    bool ActivateLink(const QString& link);
    // Ctrl+click, a middle click and the context menu's "Открыть в отдельном окне" open a card
    // link in a window of its own, through the opener set here (none: they do not).
    static void SetApartLinkOpener(TApartLinkOpener* opener);
    static TApartLinkOpener* ApartLinkOpener();
    // A click on a dice link throws its expression: the throw goes into the dice log of the host set
    // here (the main window; none: the throw is only shown), named after the page (PageNameAt), and
    // its result shows beside the pointer for a moment.
    static void SetDiceLogHost(TPageHost* host);
    static TPageHost* DiceLogHost();
    static constexpr int kDiceResultShownMs = 2500;
    // Lets a higher layer add entries for the link under the pointer to the context menu (an
    // empty function adds none). `encoded`: the link's argument is hex-encoded.
    using TLinkMenuHook = std::function<void(QMenu& menu, const QString& link, bool encoded)>;
    static void SetLinkMenuHook(TLinkMenuHook hook);
    // Whether the page's link arguments are hex-encoded (all pages but the rules book's).
    void SetLinksEncoded(bool encoded) { LinksEncoded_ = encoded; }
    // Opens the link in a window of its own; false when it has none.
    bool OpenLinkApart(const QString& link);

    // Small viewers that size themselves to their page (the entrances and choices) stay at the
    // normal size; every other viewer follows the zoom.
    void SetZoomable(bool zoomable);
    // The find bar, created on first use (null before).
    TFindBar* FindBar() const { return FindBar_; }
    void OpenFindBar();
    // The page through the print dialog, and into a PDF file chosen in a save dialog.
    void PrintPage();
    void SavePageAsPdf();
    // Hands the page as it is printed to `use`: in the day's styles whatever the theme (the page
    // itself by day).
    void WithPrintedPage(const std::function<void(QTextDocument&)>& use);
    // The title printouts and PDF files get: the page's own title, else its window's caption.
    QString PrintTitle() const;
    // The name of the page at a position: the heading above it (a room of the game text, a chapter
    // of a book page; the nearest first-level one when there is one), else PrintTitle.
    QString PageNameAt(int position) const;
    // The viewer the keyboard is in within `window` (the find bar counts as its viewer), or null.
    static THtmlViewer* FocusedViewer(const QWidget* window);

signals:
    // A link was clicked; set `handled` to keep the viewer from following it.
    void HotSpotClick(const QString& link, bool& handled);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // An unhandled link: a link into the page scrolls to its anchor; others are left alone.
    virtual void FollowLink(const QString& link);
    // Puts a page (already 1251) on screen with the display pass, without touching CurrentFile.
    void DisplayPage(const std::string& html1251, const std::string& baseFolder1251);
    void SetCurrentFile(const std::string& name1251) { CurrentFile_ = name1251; }

private:
    void AnchorActivated(const QUrl& url);
    // Throws the expression of a dice link; false when the link is none.
    bool ThrowDiceLink(const QString& link);
    // The keys the viewer handles itself, ahead of the window's shortcuts; true when handled.
    bool HandleViewerKey(const QKeyEvent& key);
    bool IsViewerKey(const QKeyEvent& key) const;
    // Zooms the page to the level of all viewers; false when that changed nothing.
    bool ZoomPage();
    void ApplyZoom();
    void ZoomInsertedText(int position, int added);
    void PlaceFindBar();
    // Puts the next pieces of the page shown in above the others, keeping the view in place.
    void FillEarlierPieces();
    // A style sheet the page links; at night the night sheet follows the page's own.
    QVariant LoadStyleSheet(const std::string& name1251);
    QVariant LoadDayStyleSheet(const std::string& name1251);
    // Whether the page shows in the night's colours (the theme is night, the viewer no print twin).
    bool NightShown() const;
    // Text that reads poorly on its ground takes a readable colour (see MakePageReadable).
    void ShowReadableColours(int from, int to);
    void ReadableInsertedText(int position, int added);
    // The theme changed: the page is shown again in its colours, at the same scroll position.
    void Restyle(const QPalette& previous);

    QVariant LoadPageResource(int type, const std::string& name1251);

    std::string ServerRoot_;
    std::string BaseFolder_;
    std::string Source_;
    std::string CurrentFile_;
    QString PressedAnchor_;
    QString ReleasedAnchor_;
    QPoint ReleasedPoint_; // where ReleasedAnchor_ was clicked, in viewport coordinates
    bool LinksEncoded_ = true;
    TFindBar* FindBar_ = nullptr;
    bool Zoomable_ = true;
    bool DayOnly_ = false; // shows the day's styles whatever the theme (a page being printed)
    bool Zooming_ = false; // the viewer is changing the page itself: no zoom of inserted text
    int WheelZoom_ = 0;    // wheel turn with Ctrl held, not yet a whole notch
    // What the page shown asked for and did not get: the document asks again at every layout and
    // paint, and the answer does not change while the page is shown.
    QSet<QString> Missing_;
    TPiecedPage Pieces_;
};

// A viewer of files with a history of at most 100 pages. Back and forward reload the files.
class TFrameViewer : public THtmlViewer {
    Q_OBJECT
public:
    static constexpr int kMaxHistory = 100;

    explicit TFrameViewer(QWidget* parent = nullptr);

    // Loads a file (a "#anchor" at the end scrolls to it) and makes it the newest history entry;
    // the entries ahead of the current one are dropped. False when the file cannot be read:
    // nothing changes then.
    bool LoadFromFile(const std::string& path1251);
    // Shows a file that is no step of the history (a blank page): Back returns to the page shown
    // before it, Forward goes on from there. False when the file cannot be read.
    bool ShowOutsideHistory(const std::string& path1251);
    // The viewer HTML text goes into (this viewer: pages have no frames here).
    THtmlViewer& ActiveViewer() { return *this; }

    bool CanGoBack() const { return HistoryIndex_ > (outsideHistory_ ? -1 : 0); }
    bool CanGoForward() const { return HistoryIndex_ + 1 < static_cast<int>(History_.size()); }
    void GoBack();
    void GoForward();
    int HistoryCount() const { return static_cast<int>(History_.size()); }
    int HistoryIndex() const { return HistoryIndex_; }
    // The file of a history entry (0 is the oldest).
    const std::string& HistoryFile(int index) const { return History_[static_cast<size_t>(index)].File; }
    // Clears the page and the history.
    void ClearAll();
    // Reads the history page on screen again from its file, at the same scroll position.
    void ShowAgain();

signals:
    void HistoryChange();
    // A document has finished loading (the last progress stage).
    void LoadFinished();

protected:
    // A link to another file loads it into this viewer.
    void FollowLink(const QString& link) override;

private:
    struct THistoryEntry {
        std::string File; // with its "#anchor", if any
        int Position = 0;
    };
    bool ShowFile(const std::string& file1251);
    // Shows the file, the page left keeping its scroll position in the history; false when the
    // file cannot be read (nothing changes then).
    bool LeaveForFile(const std::string& path1251);
    void GoTo(int index);

    std::vector<THistoryEntry> History_;
    int HistoryIndex_ = -1;
    bool outsideHistory_ = false; // the page shown is not History_[HistoryIndex_]
};

} // namespace ovr
