#include "gui/pages/FightPane.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlCompat.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/QtText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

namespace ovr {

namespace {

std::string Whole(const TFightHtmlParts& parts) {
    std::string html = parts.Head;
    for (const std::string& block : parts.Blocks)
        html += block;
    return html + parts.End;
}

} // namespace

TFightPane::TFightPane(THtmlViewer& viewer, std::string location1251)
    : QObject(&viewer), Viewer(viewer), Location_(std::move(location1251)) {
    // A new theme shows the page anew from its source, which is the page wanted.
    connect(&TNightTheme::Instance(), &TNightTheme::Changed, this,
            GuardedSlot([this] { InDocument_ = Wanted_.Blocks; }));
}

void TFightPane::Show(TFightHtmlParts parts) {
    const bool same = parts.Head == Wanted_.Head && parts.End == Wanted_.End &&
                      parts.Blocks.size() == InDocument_.size() && !InDocument_.empty();
    Wanted_ = std::move(parts);
    if (!same) {
        LoadWhole();
        return;
    }
    Viewer.KeepSource(Whole(Wanted_));
    if (!Replace(kBlocksPerTurn)) {
        LoadWhole();
        return;
    }
    if (Pending() > 0)
        ReplaceLater();
}

size_t TFightPane::Pending() const {
    size_t pending = 0;
    for (size_t i = 0; i < InDocument_.size() && i < Wanted_.Blocks.size(); ++i)
        pending += InDocument_[i] != Wanted_.Blocks[i] ? 1 : 0;
    return pending;
}

void TFightPane::LoadWhole() {
    const int position = Viewer.Position();
    Viewer.LoadFromString(Whole(Wanted_), Location_);
    Viewer.SetPosition(position);
    InDocument_ = Wanted_.Blocks;
    // Each block must be one block of the document, else the page is always read whole.
    if (Viewer.document()->blockCount() != static_cast<int>(InDocument_.size()))
        InDocument_.clear();
}

bool TFightPane::Replace(size_t count) {
    QTextDocument& document = *Viewer.document();
    if (document.blockCount() != static_cast<int>(InDocument_.size()))
        return false;
    // Each block is put in on its own: one change over blocks far apart would lay out all the
    // blocks between them again.
    for (size_t i = 0; i < InDocument_.size() && count > 0; ++i) {
        if (InDocument_[i] == Wanted_.Blocks[i])
            continue;
        // The block is read alone under the same head, end and style sheets; its text with its
        // formats takes the place of the old block's text (the block's own format stays).
        QTextDocument single;
        single.setDefaultStyleSheet(document.defaultStyleSheet());
        single.setDefaultFont(document.defaultFont());
        single.setHtml(ToQString(MakeDisplayHtml(Wanted_.Head + Wanted_.Blocks[i] + Wanted_.End)));
        if (single.blockCount() != 1)
            return false;
        // Read alone, the block keeps the white space at its end that the page drops before the
        // next block (the page's last block keeps it too).
        const QString text = single.begin().text();
        qsizetype length = text.size();
        while (i + 1 < InDocument_.size() && length > 0 && text[length - 1].isSpace())
            --length;
        QTextCursor source(&single);
        source.setPosition(static_cast<int>(length), QTextCursor::KeepAnchor);
        const QTextBlock block = document.findBlockByNumber(static_cast<int>(i));
        QTextCursor target(&document);
        target.setPosition(block.position());
        target.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        target.insertFragment(QTextDocumentFragment(source));
        InDocument_[i] = Wanted_.Blocks[i];
        --count;
    }
    return true;
}

void TFightPane::ReplaceLater() {
    if (Scheduled_)
        return;
    Scheduled_ = true;
    QTimer::singleShot(0, this, GuardedSlot([this] {
                           Scheduled_ = false;
                           if (!Replace(kBlocksPerTurn))
                               LoadWhole();
                           else if (Pending() > 0)
                               ReplaceLater();
                       }));
}

} // namespace ovr
