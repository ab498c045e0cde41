/*
 * Shows content pages in a QTextBrowser and lets the reader follow, zoom, find in, print and throw
 * dice from them. DisplayPage runs the page source through the display pass, sets it, recolours it
 * for the theme and zooms it. Every resource the document asks for comes back through
 * loadResource, which resolves the name against the base folder or the server root, caches style
 * sheets by file stamp and remembers names it could not find. Clicks store the pressed and
 * released anchor so that AnchorActivated can pass the link as written to ActivateLink. Zooming_
 * marks the viewer's own document changes, so that the contentsChange handler skips them.
 * TFrameViewer adds loading from files and a history of files with scroll positions.
 */
#include "gui/ui/HtmlViewer.h"

#include "core/content/DiceLog.h"
#include "core/content/GameInfo.h"
#include "core/content/UrlStream.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/FilePaths.h"
#include "core/text/NameMatching.h"
#include "gui/ui/ContainedPictures.h"
#include "gui/ui/DocumentZoom.h"
#include "gui/ui/FindBar.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlCompat.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/PageColours.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/PagePrinter.h"
#include "gui/ui/QtText.h"
#include "gui/ui/StyleSheetCache.h"
#include "gui/ui/ViewerZoom.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>

namespace ovr {

namespace {

// Shared by every viewer; while it is null, no link opens in a window of its own and the menu
// offers no such action.
TApartLinkOpener* ApartOpener = nullptr;
// Shared by every viewer; while it is null, a thrown dice result is shown as a tool tip but not
// logged.
TPageHost* DiceHost = nullptr;

// Ctrl with the left button, or the middle button: the link opens in a window of its own.
bool IsApartClick(const QMouseEvent& event) {
    return event.button() == Qt::MiddleButton ||
           (event.button() == Qt::LeftButton && (event.modifiers() & Qt::ControlModifier));
}

// A name that starts with a separator is rooted: it is used as it stands if that file exists,
// otherwise it is taken from the server root.
bool StartsWithSeparator(const std::string& name) {
    return !name.empty() && IsPathSeparator(name[0]);
}

std::string TrimLeadingSeparators(const std::string& name) {
    // Counts the leading separators to drop, for example "//img/a.png" gives "img/a.png"; a name
    // made only of separators gives an empty string.
    size_t skip = 0;
    while (skip < name.size() && IsPathSeparator(name[skip]))
        ++skip;
    return name.substr(skip);
}

// The bytes of `name` taken from `base` the way the viewers' stream requests do: leading
// separators dropped, the rest relative to the folder.
std::optional<std::string> ReadRequested(const std::string& base, const std::string& name) {
    // A null pointer means the stream found nothing; otherwise the bytes are copied into the
    // optional.
    const std::string* bytes = LoadUrlToStream(base, TrimLeadingSeparators(name));
    if (bytes == nullptr)
        return std::nullopt;
    return *bytes;
}

// The name a page wrote, back from the URL the document made of it.
QString RequestedName(const QUrl& url) {
    // A file URL gives back its local path, a URL with no scheme gives its path with escapes
    // decoded ("a%20b.png" gives "a b.png"), and any other scheme keeps the whole URL in readable
    // form.
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme().isEmpty())
        return url.path(QUrl::FullyDecoded);
    return url.toString(QUrl::PrettyDecoded);
}

// The answer for a name the page may not have: empty, but not null. Given a null answer, the
// document reads the file itself, straight from the disk, past the installation's checks (and
// blocking on a pipe).
QVariant NothingFound(int type) {
    // An image request expects bytes and every other request expects text, so the empty answer has
    // the type the request expects.
    if (type == QTextDocument::ImageResource)
        return QByteArray();
    return QString();
}

bool IsHtmlFile(const std::string& path) {
    // Comparing in upper case makes "page.Htm" count as HTML too.
    const std::string ext = UpperCase1251(ExtractFileExt(path));
    return ext == ".HTM" || ext == ".HTML";
}

// Wraps text in a pre block and escapes only the three characters that markup could misread, so
// "a<b" becomes "a&lt;b".
std::string PlainTextPage(const std::string& text) {
    std::string html = "<html><body><pre>";
    for (char c : text) {
        switch (c) {
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '&':
            html += "&amp;";
            break;
        default:
            html += c;
        }
    }
    html += "</pre></body></html>";
    return html;
}

// "scheme:" with a scheme of two characters or more (a drive letter is one).
bool HasUrlScheme(const QString& link) {
    // A colon at index 0 or 1, or no colon at all (index -1), is no scheme, so "C:\\x" stays a
    // path.
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    if (colon < 2)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = link[i];
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    }
    // The scheme has to begin with a letter, so "1x:" is not a scheme.
    return link[0].isLetter();
}

enum class TViewerKey {
    None,
    Find,
    FindNext,
    FindPrevious,
    CloseFind,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Print,
    Pdf
};

// Drops the keypad flag so that the keypad's plus and minus zoom like the main keys. Find is
// checked first, through the platform's own sequence. F3 finds backwards only with Shift alone;
// with any other modifiers it finds forwards.
TViewerKey ViewerKeyOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.matches(QKeySequence::Find))
        return TViewerKey::Find;
    if (key.key() == Qt::Key_F3)
        return modifiers == Qt::ShiftModifier ? TViewerKey::FindPrevious : TViewerKey::FindNext;
    if (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        return TViewerKey::CloseFind;
    // Every remaining key needs Ctrl. Ctrl+Shift+P saves a PDF and Ctrl+P prints; Ctrl+= zooms in
    // just as Ctrl++ does.
    if (!(modifiers & Qt::ControlModifier))
        return TViewerKey::None;
    switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return TViewerKey::ZoomIn;
    case Qt::Key_Minus:
        return TViewerKey::ZoomOut;
    case Qt::Key_0:
        return TViewerKey::ZoomReset;
    case Qt::Key_P:
        return modifiers & Qt::ShiftModifier ? TViewerKey::Pdf : TViewerKey::Print;
    default:
        return TViewerKey::None;
    }
}

} // namespace

// --- THtmlViewer -------------------------------------------------------------------------------

THtmlViewer::THtmlViewer(QWidget* parent) : QTextBrowser(parent) {
    // The browser itself opens no link; every click reaches AnchorActivated, which decides what
    // the link does.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // Go links look like links where the page's style sheet says nothing of them.
    // Dice links are underlined as links are, in a colour of their own (the renderer draws no
    // dotted underline from a style sheet).
    document()->setDefaultStyleSheet(TNightTheme::LinkCss(NightShown()));
    document()->setUndoRedoEnabled(false); // pages are shown, not edited: changes keep no history
    TContainedPictures::Install(*document());
    connect(this, &QTextBrowser::anchorClicked, this, GuardedSlot(this, &THtmlViewer::AnchorActivated));
    connect(&TViewerZoom::Instance(), &TViewerZoom::LevelChanged, this,
            GuardedSlot(this, &THtmlViewer::ApplyZoom));
    // Text inserted later, such as pieces filled in, gets the current zoom and readable colours.
    // The viewer's own changes set Zooming_, so both handlers pass them by.
    connect(document(), &QTextDocument::contentsChange, this,
            GuardedSlot([this](int position, int, int added) {
                ZoomInsertedText(position, added);
                ReadableInsertedText(position, added);
            }));
    // A theme change calls Restyle with the palette that was in force before it.
    connect(&TNightTheme::Instance(), &TNightTheme::Changed, this, GuardedSlot(this, &THtmlViewer::Restyle));
}

bool THtmlViewer::NightShown() const {
    // DayOnly_ keeps the twin page built for printing in day colours while the window is in night
    // mode.
    return !DayOnly_ && TNightTheme::Instance().IsNight();
}

void THtmlViewer::ShowReadableColours(int from, int to) {
    // The old flag is restored rather than cleared, so a call made from inside DisplayPage, where
    // the flag is already set, leaves it set.
    const bool zooming = Zooming_;
    Zooming_ = true; // the colours change, not the text
    MakePageReadable(*document(), NightShown(), DefBackground(), TextColour(), from, to);
    Zooming_ = zooming;
}

void THtmlViewer::ReadableInsertedText(int position, int added) {
    // Skips the viewer's own changes and removals; only the inserted range is recoloured.
    if (Zooming_ || added <= 0)
        return;
    ShowReadableColours(position, position + added);
}

void THtmlViewer::Restyle(const QPalette& previous) {
    // A viewer on the window's ground keeps to it; one with a ground of its own keeps that.
    if (DefBackground() == previous.color(QPalette::Base))
        SetDefBackground(QApplication::palette().color(QPalette::Base));
    if (TextColour() == previous.color(QPalette::Text)) {
        QPalette shades = palette();
        shades.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
        setPalette(shades);
    }
    document()->setDefaultStyleSheet(TNightTheme::LinkCss(NightShown()));
    // With no source to rebuild from, the page shown is only recoloured in place.
    if (Source_.empty()) {
        ShowReadableColours(0, -1);
        return;
    }
    // The page is built again because style sheets are read, night rules included, only while the
    // page loads. The layout and height come first, so that the scroll range is right when the old
    // position is set back.
    const int position = Position();
    DisplayPage(Source_, BaseFolder_);
    Relayout();
    DocumentHeight();
    SetPosition(position);
}

void THtmlViewer::LoadFromString(const std::string& html1251, const std::string& location1251) {
    // The "source:" prefix marks a page given as a string; LoadPiecesFromString and
    // TFrameViewer::FollowLink test for it.
    CurrentFile_ = "source:" + location1251;
    DisplayPage(html1251, ExtractFileDir(location1251));
}

void THtmlViewer::DisplayPage(const std::string& html1251, const std::string& baseFolder1251) {
    Source_ = html1251;
    BaseFolder_ = baseFolder1251;
    // The flag stays set while the page is replaced, so the contentsChange handler does not zoom
    // or recolour it piece by piece. Missing_ is cleared because a new base folder may hold names
    // that the last page could not find.
    Zooming_ = true;
    Missing_.clear();
    Pieces_.Forget();
    document()->clear();
    setHtml(ToQString(MakeDisplayHtml(html1251)));
    ShowReadableColours(0, -1);
    Zooming_ = false;
    // Runs after the flag is cleared, because ZoomPage sets and clears the flag itself.
    ZoomPage();
}

void THtmlViewer::LoadPiecesFromString(const std::string& html1251, const std::vector<size_t>& pieceStarts,
                                       size_t piecesEnd, const std::string& location1251) {
    // The same location whose pieces can be updated in place keeps its document and scroll
    // position; only the source is replaced.
    if ("source:" + location1251 == CurrentFile_ &&
        Pieces_.Update(*document(), html1251, pieceStarts, piecesEnd)) {
        Source_ = html1251;
        return;
    }
    // A page that fits its piece starts and has more than kPiecesShownFirst pieces shows only the
    // last ones at first. With 25 pieces and a limit of 10, first is 15.
    const size_t first =
        TPiecedPage::Fits(html1251, pieceStarts, piecesEnd) && pieceStarts.size() > kPiecesShownFirst
            ? pieceStarts.size() - kPiecesShownFirst
            : 0;
    LoadFromString(TPiecedPage::PageFrom(html1251, pieceStarts, first), location1251);
    // LoadFromString stored the partial page, so the full source is stored again for restyling and
    // printing.
    Source_ = html1251;
    Pieces_.Shown(html1251, pieceStarts, piecesEnd, first);
    // The earlier pieces are filled in on later turns of the event loop, so the newest pieces show
    // at once.
    if (Pieces_.Pending() > 0)
        QTimer::singleShot(0, this, GuardedSlot(this, &THtmlViewer::FillEarlierPieces));
}

void THtmlViewer::FillEarlierPieces() {
    if (Pieces_.Pending() == 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    // Pieces are inserted above the view, so the distance from the bottom is kept. With a maximum
    // of 1000 and a value of 900 it is 100; if the maximum grows to 1600, the value becomes 1500.
    const int fromBottom = bar->maximum() - bar->value();
    Pieces_.FillEarlier(*document(), kPiecesFilledPerTurn);
    Relayout();
    DocumentHeight(); // laid out, so that the scroll bar knows the new height
    bar->setValue(bar->maximum() - fromBottom);
    if (Pieces_.Pending() > 0)
        QTimer::singleShot(0, this, GuardedSlot(this, &THtmlViewer::FillEarlierPieces));
}

void THtmlViewer::Clear() {
    Source_.clear();
    CurrentFile_.clear();
    Missing_.clear();
    Pieces_.Forget();
    clear();
}

void THtmlViewer::SetDefBackground(const QColor& colour) {
    QPalette shades = palette();
    shades.setColor(QPalette::Base, colour);
    setPalette(shades);
}

QColor THtmlViewer::DefBackground() const {
    return palette().color(QPalette::Base);
}

QColor THtmlViewer::TextColour() const {
    return palette().color(QPalette::Text);
}

int THtmlViewer::DocumentHeight() {
    // Lays the page out at the current width first, then rounds the fractional height up.
    Relayout();
    return static_cast<int>(std::ceil(document()->documentLayout()->documentSize().height()));
}

void THtmlViewer::Relayout() {
    // A hidden viewer has not sized its viewport yet: take the width it will have. At the width
    // it has, the layout follows every change already: laying a long page out again costs.
    const int width = isVisible() ? viewport()->width() : contentsRect().width();
    // The width is set only when it changes, because setting it lays the whole document out again.
    if (document()->textWidth() != width)
        document()->setTextWidth(width);
    viewport()->update();
}

int THtmlViewer::Position() const {
    return verticalScrollBar()->value();
}

void THtmlViewer::SetPosition(int y) {
    verticalScrollBar()->setValue(y);
}

// An empty name finds nothing. A rooted name that exists is read as it stands; if that read fails,
// it is tried under the server root like any other rooted name. Other names are relative to the
// base folder.
std::optional<std::string> THtmlViewer::RequestFile(const std::string& name1251) const {
    if (name1251.empty())
        return std::nullopt;
    // A path made absolute by the page's generator (a picture of the content) is used as it is.
    if (StartsWithSeparator(name1251) && FileExists(name1251)) {
        try {
            return ReadFileBytes(name1251);
        } catch (const EFileOpenError&) {
        }
    }
    if (StartsWithSeparator(name1251))
        return ReadRequested(ServerRoot_, name1251);
    return ReadRequested(BaseFolder_, name1251);
}

// Chooses the same place as RequestFile, so the style sheet cache is keyed by the file that is
// actually read.
std::string THtmlViewer::RequestedPath(const std::string& name1251) const {
    if (StartsWithSeparator(name1251) && FileExists(name1251))
        return name1251;
    return UrlStreamPath(StartsWithSeparator(name1251) ? ServerRoot_ : BaseFolder_,
                         TrimLeadingSeparators(name1251));
}

// The cache is keyed by path and file stamp. An unreadable sheet gives an invalid QVariant, which
// loadResource records as missing.
QVariant THtmlViewer::LoadDayStyleSheet(const std::string& name1251) {
    const std::string path = RequestedPath(name1251);
    const TFileStamp stamp = StampFile(path); // before reading: a later change shows next time
    if (std::optional<QString> kept = DisplayStyleSheets().Find(path, stamp))
        return *kept;
    const std::optional<std::string> bytes = RequestFile(name1251);
    if (!bytes)
        return {};
    const QString css = ToQString(MakeDisplayCss(ContentBytesTo1251(*bytes)));
    DisplayStyleSheets().Keep(path, stamp, css);
    return css;
}

QVariant THtmlViewer::LoadStyleSheet(const std::string& name1251) {
    // The night sheet follows the day sheet, so its rules come later in the cascade and win over
    // day rules of equal specificity. If the content's night file cannot be read, the program's
    // night sheet is used.
    QVariant css = LoadDayStyleSheet(name1251);
    if (!css.isValid() || !NightShown())
        return css;
    // The night sheet the content brings beside the page's own (styles/night/NAME.css), else the program's.
    const std::string own = RequestedPath(name1251);
    const std::string night = ExtractFileDir(own) + "night" + kPathSeparator + ExtractFileName(own);
    QString nightCss = TNightTheme::NightCss();
    if (FileExists(night)) {
        const TFileStamp stamp = StampFile(night);
        if (std::optional<QString> kept = DisplayStyleSheets().Find(night, stamp)) {
            nightCss = *kept;
        } else {
            try {
                nightCss = ToQString(MakeDisplayCss(ContentBytesTo1251(ReadFileBytes(night))));
                DisplayStyleSheets().Keep(night, stamp, nightCss);
            } catch (const EFileOpenError&) {
            }
        }
    }
    return css.toString() + QLatin1Char('\n') + nightCss;
}

// Names that failed once on this page are answered at once, without asking the disk again.
// Missing_ is emptied by DisplayPage and Clear.
QVariant THtmlViewer::loadResource(int type, const QUrl& name) {
    const QString requested = RequestedName(name);
    if (Missing_.contains(requested))
        return NothingFound(type);
    QVariant resource;
    if (type == QTextDocument::StyleSheetResource)
        resource = LoadStyleSheet(FromQString(requested));
    else
        resource = LoadPageResource(type, FromQString(requested));
    if (!resource.isValid()) {
        Missing_.insert(requested);
        return NothingFound(type);
    }
    return resource;
}

// A linked HTML page goes through the same display pass as the main page; every other resource is
// handed over as raw bytes.
QVariant THtmlViewer::LoadPageResource(int type, const std::string& name1251) {
    const std::optional<std::string> bytes = RequestFile(name1251);
    if (!bytes)
        return {};
    if (type == QTextDocument::HtmlResource)
        return ToQString(MakeDisplayHtml(ContentBytesTo1251(*bytes)));
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

// Dice links come first. Other links go to the HotSpotClick receivers, and only a link that no
// receiver handled reaches FollowLink. The result is true for dice links and for handled links.
bool THtmlViewer::ActivateLink(const QString& link) {
    if (ThrowDiceLink(link))
        return true;
    bool handled = false;
    emit HotSpotClick(link, handled);
    if (!handled)
        FollowLink(link);
    return handled;
}

bool THtmlViewer::ThrowDiceLink(const QString& link) {
    // The comparison is case-sensitive, so "DICE:2к6" is not a dice link.
    const QLatin1StringView scheme(kDiceLinkScheme.data(), static_cast<qsizetype>(kDiceLinkScheme.size()));
    if (!link.startsWith(scheme, Qt::CaseSensitive))
        return false;
    TDiceExpression expression;
    if (!ParseDiceExpression(FromQString(link.mid(scheme.size())), expression).empty())
        return true; // a dice link written by hand that throws nothing
    TDiceLogEntry entry =
        ExpressionEntry(expression, ThrowExpression(expression),
                        FromQString(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    // The tool tip shows the result without the time; the logged entry keeps the time.
    TDiceLogEntry shown = entry;
    shown.Time.clear();
    // A click: where the link was clicked; a key: where the text cursor is.
    const bool clicked = !ReleasedAnchor_.isEmpty();
    const QPoint point = clicked ? ReleasedPoint_ : cursorRect().bottomRight();
    QToolTip::showText(viewport()->mapToGlobal(point), ToQString(DiceLogLine(shown)).trimmed(), this, QRect(),
                       kDiceResultShownMs);
    // The page name is taken where the link was, and the logged expression becomes "Name:
    // expression". An empty name leaves the expression as it is.
    const QString page =
        PageNameAt(clicked ? cursorForPosition(ReleasedPoint_).position() : textCursor().position());
    if (!page.isEmpty())
        entry.Dice = FromQString(page) + ": " + entry.Dice;
    if (DiceHost != nullptr)
        DiceHost->LogDiceThrow(std::move(entry));
    return true;
}

void THtmlViewer::SetDiceLogHost(TPageHost* host) {
    DiceHost = host;
}

TPageHost* THtmlViewer::DiceLogHost() {
    return DiceHost;
}

void THtmlViewer::SetApartLinkOpener(TApartLinkOpener* opener) {
    ApartOpener = opener;
}

TApartLinkOpener* THtmlViewer::ApartLinkOpener() {
    return ApartOpener;
}

// Returns false when there is no opener, the link is empty or the opener refuses it; the viewer's
// LinksEncoded_ goes along with the link.
bool THtmlViewer::OpenLinkApart(const QString& link) {
    if (ApartOpener == nullptr || link.isEmpty() || !ApartOpener->CanOpenApart(link))
        return false;
    ApartOpener->OpenApart(link, LinksEncoded_);
    return true;
}

// The base viewer follows only in-page anchors; every other link is ignored here.
void THtmlViewer::FollowLink(const QString& link) {
    if (link.startsWith(QLatin1Char('#')))
        scrollToAnchor(link.mid(1));
}

void THtmlViewer::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        // Kept so that the release can tell whether it ended on the same link.
        PressedAnchor_ = anchorAt(event->position().toPoint());
        if (IsApartClick(*event) && ApartOpener != nullptr && ApartOpener->CanOpenApart(PressedAnchor_)) {
            event->accept(); // no selection, no paste: the release opens the window
            return;
        }
        QTextBrowser::mousePressEvent(event);
    });
}

void THtmlViewer::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        // The link as the page wrote it: the URL form would change its letter case and escapes.
        const QString anchor = anchorAt(event->position().toPoint());
        // A link counts as clicked only if the button is pressed and released on the same anchor;
        // dragging from one link to another gives an empty anchor.
        ReleasedAnchor_ = anchor == PressedAnchor_ ? anchor : QString();
        ReleasedPoint_ = event->position().toPoint();
        if (IsApartClick(*event) && ApartOpener != nullptr && ApartOpener->CanOpenApart(PressedAnchor_)) {
            event->accept();
            const QString link = ReleasedAnchor_;
            // Both fields are cleared before the window opens, so no stale anchor is left for the
            // next click.
            ReleasedAnchor_.clear();
            PressedAnchor_.clear();
            OpenLinkApart(link);
            return;
        }
        // The base release emits anchorClicked while it runs, so AnchorActivated reads
        // ReleasedAnchor_ as set above; the fields are cleared only after that.
        QTextBrowser::mouseReleaseEvent(event);
        // A link followed by a click keeps no text cursor on it, so no focus frame is drawn
        // around it.
        if (!anchor.isEmpty() && textCursor().hasSelection()) {
            QTextCursor cursor = textCursor();
            cursor.clearSelection();
            setTextCursor(cursor);
        }
        ReleasedAnchor_.clear();
        PressedAnchor_.clear();
    });
}

void THtmlViewer::AnchorActivated(const QUrl& url) {
    // Falls back from the clicked anchor, to the link under the text cursor, to the URL's readable
    // form.
    QString link = ReleasedAnchor_;
    if (link.isEmpty()) // from the keyboard: the link under the text cursor
        link = textCursor().charFormat().anchorHref();
    if (link.isEmpty())
        link = url.toString(QUrl::PrettyDecoded);
    ActivateLink(link);
}

// --- zoom, find, print ------------------------------------------------------------------------

void THtmlViewer::SetZoomable(bool zoomable) {
    Zoomable_ = zoomable;
    ApplyZoom();
}

bool THtmlViewer::ZoomPage() {
    // A viewer that does not zoom is brought back to factor 1; the result tells whether the
    // document changed.
    const double factor = Zoomable_ ? TViewerZoom::Instance().Factor() : 1.0;
    Zooming_ = true;
    const bool changed = ZoomDocument(*document(), factor);
    Zooming_ = false;
    return changed;
}

void THtmlViewer::ApplyZoom() {
    // The reader keeps the same part of the page in view.
    QScrollBar* bar = verticalScrollBar();
    // The position is kept as a share of the range: a value of 300 out of 1200 is 0.25, and after
    // zooming to a range of 2400 the value becomes 600.
    const double part = bar->maximum() > 0 ? static_cast<double>(bar->value()) / bar->maximum() : 0.0;
    if (!ZoomPage())
        return;
    Relayout();
    bar->setValue(static_cast<int>(std::lround(part * bar->maximum())));
}

void THtmlViewer::ZoomInsertedText(int position, int added) {
    // At factor 1 inserted text needs nothing; otherwise only the inserted range gets the
    // document's current factor.
    if (Zooming_ || added <= 0 || DocumentZoomFactor(*document()) == 1.0)
        return;
    Zooming_ = true;
    ZoomDocumentRange(*document(), position, position + added, DocumentZoomFactor(*document()));
    Zooming_ = false;
}

void THtmlViewer::OpenFindBar() {
    // The find bar is made on first use; its Closed signal frees the strip it took.
    if (FindBar_ == nullptr) {
        FindBar_ = new TFindBar(*this);
        connect(FindBar_, &TFindBar::Closed, this, GuardedSlot(this, &THtmlViewer::PlaceFindBar));
    }
    FindBar_->Open();
    PlaceFindBar();
}

void THtmlViewer::PlaceFindBar() {
    const bool shown = FindBar_ != nullptr && !FindBar_->isHidden();
    const int height = shown ? FindBar_->sizeHint().height() : 0;
    // The bottom viewport margin matches the bar's height, so text does not run under the bar, and
    // the bar fills that strip.
    setViewportMargins(0, 0, 0, height);
    if (shown) {
        const QRect area = contentsRect();
        FindBar_->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    }
}

// The page's own title: its <title>, else its first line of text (a card's or a room's heading),
// else the window's caption.
QString THtmlViewer::PrintTitle() const {
    constexpr int kLongestTitle = 80;
    QString title = documentTitle().trimmed();
    // Takes the first block with any text, with embedded objects such as images removed, white
    // space collapsed and the length cut to 80.
    for (QTextBlock block = document()->begin(); title.isEmpty() && block.isValid(); block = block.next())
        title = block.text().remove(QChar::ObjectReplacementCharacter).simplified().left(kLongestTitle);
    return title.isEmpty() ? window()->windowTitle() : title;
}

// Walks back from the block at the position, remembering the nearest heading of any level, and
// returns the first level-1 heading it reaches. Text under "Cave" (level 1) and then "Entrance"
// (level 2) gives "Cave"; "Entrance" is used only if no level-1 heading lies above. With no
// heading, the print title is used.
QString THtmlViewer::PageNameAt(int position) const {
    QString nearest;
    for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.previous()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0)
            continue;
        constexpr int kLongestName = 80;
        const QString heading =
            block.text().remove(QChar::ObjectReplacementCharacter).simplified().left(kLongestName);
        if (heading.isEmpty())
            continue;
        if (nearest.isEmpty())
            nearest = heading;
        if (level == 1)
            return heading;
    }
    return nearest.isEmpty() ? PrintTitle() : nearest;
}

void THtmlViewer::WithPrintedPage(const std::function<void(QTextDocument&)>& use) {
    // In day mode, or with no source to rebuild, the page is printed as it is shown.
    if (!NightShown() || Source_.empty()) {
        use(*document());
        return;
    }
    // Paper is white: a twin of the page in the day's styles is printed.
    THtmlViewer day;
    day.DayOnly_ = true;
    day.document()->setDefaultStyleSheet(TNightTheme::LinkCss(false));
    day.ServerRoot_ = ServerRoot_;
    day.LinksEncoded_ = LinksEncoded_;
    day.DisplayPage(Source_, BaseFolder_);
    use(*day.document());
}

void THtmlViewer::PrintPage() {
    const QString title = PrintTitle();
    WithPrintedPage([&](QTextDocument& page) { ovr::PrintPage(this, page, title); });
}

void THtmlViewer::SavePageAsPdf() {
    const QString title = PrintTitle();
    WithPrintedPage([&](QTextDocument& page) { ovr::SavePageAsPdf(this, page, title); });
}

THtmlViewer* THtmlViewer::FocusedViewer(const QWidget* window) {
    // Climbs from the focused widget to the first viewer above it, and gives that viewer only if
    // it sits in the given window.
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* viewer = qobject_cast<THtmlViewer*>(widget))
            return viewer->window() == window ? viewer : nullptr;
    }
    return nullptr;
}

bool THtmlViewer::IsViewerKey(const QKeyEvent& key) const {
    const TViewerKey action = ViewerKeyOf(key);
    if (action == TViewerKey::CloseFind) // otherwise Escape is the window's
        return FindBar_ != nullptr && !FindBar_->isHidden();
    return action != TViewerKey::None;
}

bool THtmlViewer::HandleViewerKey(const QKeyEvent& key) {
    // The key is decoded again below. CloseFind gets this far only while the find bar is shown, so
    // FindBar_ is not null there.
    if (!IsViewerKey(key))
        return false;
    switch (ViewerKeyOf(key)) {
    case TViewerKey::Find:
        OpenFindBar();
        break;
    case TViewerKey::FindNext:
    case TViewerKey::FindPrevious:
        // With no bar shown or an empty query, F3 opens the bar instead of searching.
        if (FindBar_ == nullptr || FindBar_->isHidden() || FindBar_->Edit->text().isEmpty())
            OpenFindBar();
        else if (ViewerKeyOf(key) == TViewerKey::FindNext)
            FindBar_->FindNext();
        else
            FindBar_->FindPrevious();
        break;
    case TViewerKey::CloseFind:
        FindBar_->Close();
        break;
    case TViewerKey::ZoomIn:
        TViewerZoom::Instance().ZoomIn();
        break;
    case TViewerKey::ZoomOut:
        TViewerZoom::Instance().ZoomOut();
        break;
    case TViewerKey::ZoomReset:
        TViewerZoom::Instance().Reset();
        break;
    case TViewerKey::Print:
        PrintPage();
        break;
    case TViewerKey::Pdf:
        SavePageAsPdf();
        break;
    case TViewerKey::None:
        return false;
    }
    return true;
}

bool THtmlViewer::event(QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        // The viewer's keys go ahead of the window's shortcuts (Ctrl+F of the window is its search).
        if (event->type() == QEvent::ShortcutOverride && IsViewerKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return QTextBrowser::event(event);
    });
}

void THtmlViewer::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        if (HandleViewerKey(*event)) {
            event->accept();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    });
}

void THtmlViewer::wheelEvent(QWheelEvent* event) {
    Guarded([&] {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            QTextBrowser::wheelEvent(event);
            return;
        }
        // One notch (120) is one zoom step; small steps of touch pads add up.
        WheelZoom_ += event->angleDelta().y();
        for (; WheelZoom_ >= 120; WheelZoom_ -= 120)
            TViewerZoom::Instance().ZoomIn();
        for (; WheelZoom_ <= -120; WheelZoom_ += 120)
            TViewerZoom::Instance().ZoomOut();
        event->accept();
    });
}

void THtmlViewer::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        // The bar is placed after the base resize, so contentsRect already has the new size.
        QTextBrowser::resizeEvent(event);
        PlaceFindBar();
    });
}

namespace {
THtmlViewer::TLinkMenuHook& LinkMenuHook() {
    // One hook shared by all viewers, empty until SetLinkMenuHook sets it.
    static THtmlViewer::TLinkMenuHook hook;
    return hook;
}
} // namespace

void THtmlViewer::SetLinkMenuHook(TLinkMenuHook hook) {
    LinkMenuHook() = std::move(hook);
}

void THtmlViewer::contextMenuEvent(QContextMenuEvent* event) {
    Guarded([&] {
        // The unique_ptr owns the menu; the added actions are its children and are deleted with
        // it.
        std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
        const QString anchor = anchorAt(event->pos());
        if (ApartOpener != nullptr && ApartOpener->CanOpenApart(anchor)) {
            QAction* apart = new QAction(QStringLiteral("Открыть в отдельном окне"), menu.get());
            apart->setObjectName(QStringLiteral("OpenApartAction"));
            connect(apart, &QAction::triggered, GuardedSlot([this, anchor] { OpenLinkApart(anchor); }));
            // The action goes at the top with a separator under it; in an empty menu, a null first
            // action means it is appended.
            QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
            menu->insertAction(first, apart);
            menu->insertSeparator(first);
        }
        // The hook is called only when the menu opens over a link.
        if (LinkMenuHook() && !anchor.isEmpty())
            LinkMenuHook()(*menu, anchor, LinksEncoded_);
        menu->addSeparator();
        auto add = [&menu](const QString& caption, const QKeySequence& keys, auto action) {
            QAction* entry = menu->addAction(caption);
            entry->setShortcut(keys);
            entry->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the viewer takes the keys
            connect(entry, &QAction::triggered, GuardedSlot(action));
        };
        add(QStringLiteral("Найти на странице..."), QKeySequence::Find, [this] { OpenFindBar(); });
        add(QStringLiteral("Крупнее"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
            [] { TViewerZoom::Instance().ZoomIn(); });
        add(QStringLiteral("Мельче"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
            [] { TViewerZoom::Instance().ZoomOut(); });
        add(QStringLiteral("Обычный размер"), QKeySequence(Qt::CTRL | Qt::Key_0),
            [] { TViewerZoom::Instance().Reset(); });
        menu->addSeparator();
        add(QStringLiteral("Печать..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintPage(); });
        add(QStringLiteral("Сохранить в PDF..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
            [this] { SavePageAsPdf(); });
        menu->exec(event->globalPos());
    });
}

// --- TFrameViewer ------------------------------------------------------------------------------

TFrameViewer::TFrameViewer(QWidget* parent) : THtmlViewer(parent) {}

bool TFrameViewer::ShowFile(const std::string& file1251) {
    // Splits at the first '#': "a.htm#x" reads "a.htm" and then scrolls to "x". A failed read
    // returns false and leaves the page shown unchanged. A file that is not HTML is shown as
    // preformatted text.
    const size_t hash = file1251.find('#');
    const std::string path = file1251.substr(0, hash);
    std::string text;
    try {
        text = ContentBytesTo1251(ReadFileBytes(path));
    } catch (const EFileOpenError&) {
        return false;
    }
    DisplayPage(IsHtmlFile(path) ? text : PlainTextPage(text), ExtractFileDir(path));
    SetCurrentFile(file1251);
    if (hash != std::string::npos)
        scrollToAnchor(ToQString(file1251.substr(hash + 1)));
    return true;
}

bool TFrameViewer::LeaveForFile(const std::string& path1251) {
    // The position is taken before the new file replaces the page. It is saved to the current
    // entry only if the file showed and that entry is the one displayed.
    const int leaving = Position();
    if (!ShowFile(path1251))
        return false;
    if (HistoryIndex_ >= 0 && !outsideHistory_)
        History_[static_cast<size_t>(HistoryIndex_)].Position = leaving;
    return true;
}

bool TFrameViewer::LoadFromFile(const std::string& path1251) {
    if (!LeaveForFile(path1251))
        return false;
    outsideHistory_ = false;
    // Drops the forward entries: with [a, b, c] at index 1, the history becomes [a, b] and then
    // [a, b, d]. Past kMaxHistory the oldest entry goes, and the index points at the last entry.
    History_.resize(static_cast<size_t>(HistoryIndex_ + 1));
    History_.push_back({path1251, Position()});
    if (History_.size() > static_cast<size_t>(kMaxHistory))
        History_.erase(History_.begin());
    HistoryIndex_ = static_cast<int>(History_.size()) - 1;
    emit HistoryChange();
    emit LoadFinished();
    return true;
}

bool TFrameViewer::ShowOutsideHistory(const std::string& path1251) {
    if (!LeaveForFile(path1251))
        return false;
    // Shown without an entry; the index stays on the entry that was left, which GoBack returns to.
    outsideHistory_ = true;
    emit HistoryChange();
    emit LoadFinished();
    return true;
}

void TFrameViewer::GoTo(int index) {
    // Out-of-range indexes are ignored. The current index is ignored too, unless an outside page
    // is shown, in which case its entry is loaded again.
    if (index < 0 || index >= static_cast<int>(History_.size()) ||
        (index == HistoryIndex_ && !outsideHistory_))
        return;
    if (HistoryIndex_ >= 0 && !outsideHistory_)
        History_[static_cast<size_t>(HistoryIndex_)].Position = Position();
    outsideHistory_ = false;
    HistoryIndex_ = index;
    const THistoryEntry& entry = History_[static_cast<size_t>(index)];
    // A file that can no longer be read leaves an empty viewer, but the index still moves.
    if (ShowFile(entry.File))
        SetPosition(entry.Position);
    else
        Clear();
    emit HistoryChange();
    emit LoadFinished();
}

void TFrameViewer::ShowAgain() {
    if (HistoryIndex_ < 0 || outsideHistory_)
        return;
    // Reloads the current entry's file and keeps the scroll position; outside pages and an empty
    // history are left alone.
    const int position = Position();
    if (ShowFile(History_[static_cast<size_t>(HistoryIndex_)].File))
        SetPosition(position);
}

void TFrameViewer::GoBack() {
    GoTo(outsideHistory_ ? HistoryIndex_ : HistoryIndex_ - 1);
}

void TFrameViewer::GoForward() {
    GoTo(HistoryIndex_ + 1);
}

void TFrameViewer::ClearAll() {
    Clear();
    History_.clear();
    HistoryIndex_ = -1;
    outsideHistory_ = false;
    emit HistoryChange();
}

void TFrameViewer::FollowLink(const QString& link) {
    // A link with a scheme does nothing. target[0] is safe below because the link is not empty.
    if (link.isEmpty() || HasUrlScheme(link))
        return; // no network, no other programs
    const std::string target = FromQString(link);
    const std::string current = CurrentFile();
    if (target[0] == '#') {
        // A page shown from a string, or no page at all, is scrolled in place. A file is loaded
        // again with the new anchor, which makes a new history entry.
        if (current.empty() || current.rfind("source:", 0) == 0) {
            THtmlViewer::FollowLink(link);
            return;
        }
        LoadFromFile(current.substr(0, current.find('#')) + target);
        return;
    }
    const size_t hash = target.find('#');
    const std::string name = target.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : target.substr(hash);
    std::string path;
    // The path is resolved the same way RequestFile resolves names: a rooted name that exists is
    // used as it stands, other rooted names are taken from the server root, and the rest from the
    // base folder.
    if (StartsWithSeparator(name) && FileExists(name))
        path = name;
    else if (StartsWithSeparator(name))
        path = ResolvePath(ServerRoot(), TrimLeadingSeparators(name));
    else
        path = ResolvePath(BaseFolder(), name);
    LoadFromFile(path + anchor);
}

} // namespace ovr
