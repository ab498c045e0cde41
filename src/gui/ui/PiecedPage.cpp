#include "gui/ui/PiecedPage.h"

#include "gui/ui/HtmlCompat.h"
#include "gui/ui/QtText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace ovr {

namespace {

std::string_view PieceOf(std::string_view html, const std::vector<size_t>& starts, size_t end, size_t index) {
    const size_t stop = index + 1 < starts.size() ? starts[index + 1] : end;
    return html.substr(starts[index], stop - starts[index]);
}

} // namespace

bool TPiecedPage::Fits(const std::string& html, const std::vector<size_t>& starts, size_t end) {
    if (starts.empty() || starts.front() == 0 || end > html.size())
        return false;
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] > (i + 1 < starts.size() ? starts[i + 1] : end))
            return false;
    return true;
}

void TPiecedPage::Shown(const std::string& html1251, const std::vector<size_t>& starts, size_t end,
                        size_t first) {
    Forget();
    if (!Fits(html1251, starts, end) || first >= starts.size())
        return;
    Page_ = html1251;
    Starts_ = starts;
    End_ = end;
    Blocks_.assign(starts.size(), -1);
    FirstShown_ = first;
}

std::string TPiecedPage::PageFrom(const std::string& html1251, const std::vector<size_t>& starts,
                                  size_t first) {
    if (first == 0 || first >= starts.size())
        return html1251;
    std::string page = html1251.substr(0, starts.front());
    page.append(html1251, starts[first], std::string::npos);
    return page;
}

void TPiecedPage::FillEarlier(QTextDocument& document, size_t count) {
    QTextCursor edit(&document);
    edit.beginEditBlock(); // laid out once, at the end
    for (; count > 0 && FirstShown_ > 0; --count) {
        --FirstShown_;
        Prepend(document, FirstShown_);
    }
    edit.endEditBlock();
}

void TPiecedPage::Forget() {
    Page_.clear();
    Starts_.clear();
    End_ = 0;
    Blocks_.clear();
    HeadBlocks_ = -1;
    FirstShown_ = 0;
}

bool TPiecedPage::Update(QTextDocument& document, const std::string& html1251,
                         const std::vector<size_t>& starts, size_t end) {
    if (Page_.empty() || !Fits(html1251, starts, end))
        return false;
    const std::string_view page(html1251);
    if (page.substr(0, starts.front()) != Head() || page.substr(end) != End())
        return false;
    size_t kept = 0;
    while (kept < Starts_.size() && kept < starts.size() && Piece(kept) == PieceOf(page, starts, end, kept))
        ++kept;
    if (kept == 0 || kept < FirstShown_ ||
        (Starts_.size() - kept) + (starts.size() - kept) > kMaxPiecesRedone)
        return false;
    int dropped = 0;
    for (size_t i = kept; i < Starts_.size(); ++i)
        dropped += PieceBlocks(document, i);
    const int firstDropped = document.blockCount() - dropped;
    if (firstDropped < HeadBlocks(document))
        return false; // the document is not what these pieces made

    QTextCursor edit(&document);
    edit.beginEditBlock(); // laid out once, at the end
    if (dropped > 0)
        RemoveBlocksFrom(document, firstDropped);
    Page_ = html1251;
    Starts_ = starts;
    End_ = end;
    Blocks_.resize(kept);
    Blocks_.resize(Starts_.size(), -1);
    for (size_t i = kept; i < Starts_.size(); ++i)
        Append(document, i);
    edit.endEditBlock();
    return true;
}

void TPiecedPage::RemoveBlocksFrom(QTextDocument& document, int first) {
    // The cut begins at the end of the block before, so that no empty block stays behind; that
    // block then takes on the format of the last block cut, so it gets its own back.
    const QTextBlock before = document.findBlockByNumber(first - 1);
    const QTextBlockFormat format = before.blockFormat();
    const QTextCharFormat characters = before.charFormat();
    QTextCursor cut(&document);
    cut.setPosition(before.position() + before.length() - 1);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.setBlockFormat(format);
    cut.setBlockCharFormat(characters);
}

std::string_view TPiecedPage::Head() const {
    return std::string_view(Page_).substr(0, Starts_.front());
}

std::string_view TPiecedPage::End() const {
    return std::string_view(Page_).substr(End_);
}

std::string_view TPiecedPage::Piece(size_t index) const {
    return PieceOf(Page_, Starts_, End_, index);
}

int TPiecedPage::HeadBlocks(const QTextDocument& document) {
    if (HeadBlocks_ < 0) {
        QTextDocument single(document.parent());
        Read(single, document, {});
        HeadBlocks_ = single.blockCount();
    }
    return HeadBlocks_;
}

int TPiecedPage::PieceBlocks(const QTextDocument& document, size_t index) {
    if (Blocks_[index] < 0) {
        QTextDocument single(document.parent());
        Read(single, document, Piece(index));
        Blocks_[index] = single.blockCount() - HeadBlocks(document);
    }
    return Blocks_[index];
}

void TPiecedPage::Read(QTextDocument& into, const QTextDocument& like, std::string_view piece) const {
    into.setDefaultStyleSheet(like.defaultStyleSheet());
    into.setDefaultFont(like.defaultFont());
    std::string page(Head());
    page += piece;
    page += End();
    into.setHtml(ToQString(MakeDisplayHtml(page)));
}

QTextDocumentFragment TPiecedPage::PieceFragment(const QTextDocument& document, size_t index) {
    // The piece is read between the head and the end, under the same style sheets (its document
    // asks the viewer for them, as the shown one does). Its blocks are taken from the head's last
    // block break on, so that its first block keeps its own format instead of taking on that of
    // the block it would join.
    QTextDocument single(document.parent());
    Read(single, document, Piece(index));
    const int head = HeadBlocks(document);
    Blocks_[index] = single.blockCount() - head;
    if (single.blockCount() <= head)
        return {};
    QTextCursor source(&single);
    source.setPosition(single.findBlockByNumber(head).position() - 1);
    source.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return QTextDocumentFragment(source);
}

void TPiecedPage::Append(QTextDocument& document, size_t index) {
    const QTextDocumentFragment piece = PieceFragment(document, index);
    QTextCursor target(&document);
    target.movePosition(QTextCursor::End);
    target.insertFragment(piece);
}

void TPiecedPage::Prepend(QTextDocument& document, size_t index) {
    // At the end of the head's last block: the piece brings its own block breaks before its
    // blocks, and the break that began the pieces shown stays in front of them.
    const QTextDocumentFragment piece = PieceFragment(document, index);
    QTextCursor target(&document);
    const QTextBlock lastOfHead = document.findBlockByNumber(HeadBlocks(document) - 1);
    target.setPosition(lastOfHead.position() + lastOfHead.length() - 1);
    target.insertFragment(piece);
}

} // namespace ovr
