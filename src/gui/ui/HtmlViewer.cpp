#include "ui/HtmlViewer.h"

#include "content/GameInfo.h"
#include "text/Cp1251.h"
#include "text/FileAccess.h"
#include "content/UrlStream.h"
#include "ui/HtmlCompat.h"
#include "ui/QtText.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

namespace ovr {

namespace {

bool StartsWithSeparator(const std::string& name) {
    return !name.empty() && IsPathSeparator(name[0]);
}

std::string TrimLeadingSeparators(const std::string& name) {
    size_t skip = 0;
    while (skip < name.size() && IsPathSeparator(name[skip]))
        ++skip;
    return name.substr(skip);
}

// The bytes of `name` taken from `base` the way the viewers' stream requests do: leading
// separators dropped, the rest relative to the folder.
std::optional<std::string> ReadRequested(const std::string& base, const std::string& name) {
    const std::string* bytes = LoadUrlToStream(base, TrimLeadingSeparators(name));
    if (bytes == nullptr)
        return std::nullopt;
    return *bytes;
}

// The name a page wrote, back from the URL the document made of it.
QString RequestedName(const QUrl& url) {
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme().isEmpty())
        return url.path(QUrl::FullyDecoded);
    return url.toString(QUrl::PrettyDecoded);
}

bool IsHtmlFile(const std::string& path) {
    const std::string ext = UpperCase1251(ExtractFileExt(path));
    return ext == ".HTM" || ext == ".HTML";
}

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
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    if (colon < 2)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = link[i];
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    }
    return link[0].isLetter();
}

} // namespace

// --- THtmlViewer -------------------------------------------------------------------------------

THtmlViewer::THtmlViewer(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, &THtmlViewer::AnchorActivated);
}

void THtmlViewer::LoadFromString(const std::string& html1251, const std::string& location1251) {
    CurrentFile_ = "source:" + location1251;
    DisplayPage(html1251, ExtractFileDir(location1251));
}

void THtmlViewer::DisplayPage(const std::string& html1251, const std::string& baseFolder1251) {
    Source_ = html1251;
    BaseFolder_ = baseFolder1251;
    document()->clear();
    setHtml(ToQString(MakeDisplayHtml(html1251)));
}

void THtmlViewer::Clear() {
    Source_.clear();
    CurrentFile_.clear();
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

int THtmlViewer::DocumentHeight() {
    Relayout();
    return static_cast<int>(std::ceil(document()->documentLayout()->documentSize().height()));
}

void THtmlViewer::Relayout() {
    // A hidden viewer has not sized its viewport yet: take the width it will have.
    const int width = isVisible() ? viewport()->width() : contentsRect().width();
    document()->setTextWidth(width);
    viewport()->update();
}

int THtmlViewer::Position() const {
    return verticalScrollBar()->value();
}

void THtmlViewer::SetPosition(int y) {
    verticalScrollBar()->setValue(y);
}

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

QVariant THtmlViewer::loadResource(int type, const QUrl& name) {
    const std::optional<std::string> bytes = RequestFile(FromQString(RequestedName(name)));
    if (!bytes)
        return {};
    if (type == QTextDocument::StyleSheetResource)
        return ToQString(MakeDisplayCss(ContentBytesTo1251(*bytes)));
    if (type == QTextDocument::HtmlResource)
        return ToQString(MakeDisplayHtml(ContentBytesTo1251(*bytes)));
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

bool THtmlViewer::ActivateLink(const QString& link) {
    bool handled = false;
    emit HotSpotClick(link, handled);
    if (!handled)
        FollowLink(link);
    return handled;
}

void THtmlViewer::FollowLink(const QString& link) {
    if (link.startsWith(QLatin1Char('#')))
        scrollToAnchor(link.mid(1));
}

void THtmlViewer::mousePressEvent(QMouseEvent* event) {
    PressedAnchor_ = anchorAt(event->position().toPoint());
    QTextBrowser::mousePressEvent(event);
}

void THtmlViewer::mouseReleaseEvent(QMouseEvent* event) {
    // The link as the page wrote it: the URL form would change its letter case and escapes.
    const QString anchor = anchorAt(event->position().toPoint());
    ReleasedAnchor_ = anchor == PressedAnchor_ ? anchor : QString();
    QTextBrowser::mouseReleaseEvent(event);
    ReleasedAnchor_.clear();
    PressedAnchor_.clear();
}

void THtmlViewer::AnchorActivated(const QUrl& url) {
    QString link = ReleasedAnchor_;
    if (link.isEmpty()) // from the keyboard: the link under the text cursor
        link = textCursor().charFormat().anchorHref();
    if (link.isEmpty())
        link = url.toString(QUrl::PrettyDecoded);
    ActivateLink(link);
}

// --- TFrameViewer ------------------------------------------------------------------------------

TFrameViewer::TFrameViewer(QWidget* parent) : THtmlViewer(parent) {}

bool TFrameViewer::ShowFile(const std::string& file1251) {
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

bool TFrameViewer::LoadFromFile(const std::string& path1251) {
    const int leaving = Position();
    if (!ShowFile(path1251))
        return false;
    if (HistoryIndex_ >= 0)
        History_[static_cast<size_t>(HistoryIndex_)].Position = leaving;
    History_.resize(static_cast<size_t>(HistoryIndex_ + 1));
    History_.push_back({path1251, Position()});
    if (History_.size() > static_cast<size_t>(kMaxHistory))
        History_.erase(History_.begin());
    HistoryIndex_ = static_cast<int>(History_.size()) - 1;
    emit HistoryChange();
    emit LoadFinished();
    return true;
}

void TFrameViewer::GoTo(int index) {
    if (index < 0 || index >= static_cast<int>(History_.size()) || index == HistoryIndex_)
        return;
    if (HistoryIndex_ >= 0)
        History_[static_cast<size_t>(HistoryIndex_)].Position = Position();
    HistoryIndex_ = index;
    const THistoryEntry& entry = History_[static_cast<size_t>(index)];
    if (ShowFile(entry.File))
        SetPosition(entry.Position);
    else
        Clear();
    emit HistoryChange();
    emit LoadFinished();
}

void TFrameViewer::GoBack() {
    GoTo(HistoryIndex_ - 1);
}

void TFrameViewer::GoForward() {
    GoTo(HistoryIndex_ + 1);
}

void TFrameViewer::ClearAll() {
    Clear();
    History_.clear();
    HistoryIndex_ = -1;
    emit HistoryChange();
}

void TFrameViewer::FollowLink(const QString& link) {
    if (link.isEmpty() || HasUrlScheme(link))
        return; // no network, no other programs
    const std::string target = FromQString(link);
    const std::string current = CurrentFile();
    if (target[0] == '#') {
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
    if (StartsWithSeparator(name) && FileExists(name))
        path = name;
    else if (StartsWithSeparator(name))
        path = ResolvePath(ServerRoot(), TrimLeadingSeparators(name));
    else
        path = ResolvePath(BaseFolder(), name);
    LoadFromFile(path + anchor);
}

} // namespace ovr
