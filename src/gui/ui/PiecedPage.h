#pragma once
// A page that changes piece by piece, shown in a viewer's document. A long page that grows at its
// end (a room visit, one text part after another) is not read and laid out anew at every change:
// the pieces it begins with as before stay in the document as they are, and only the pieces after
// them are taken out and read again.
//
// A long page read anew is shown from its last pieces first; the pieces before them are put in
// above, a few at a time, until the page is whole (FillEarlier).
//
// The page is a head, the pieces and an end: the head up to starts[0], piece i from starts[i] to
// the next start (the last piece up to `end`), the page end from `end` on. The head and every
// piece but the last must end with a closed block (a heading, a paragraph, a rule), so that each
// piece makes blocks of its own.
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

class TPiecedPage {
public:
    // Beyond this many pieces to take out and read again, the whole page is read.
    static constexpr size_t kMaxPiecesRedone = 16;

    // The page `document` shows is now this one, read whole, or read from piece `first` on (the
    // pieces before it still to come through FillEarlier).
    void Shown(const std::string& html1251, const std::vector<size_t>& starts, size_t end, size_t first = 0);
    // The document no longer shows a page in pieces.
    void Forget();

    // Changes the document from the page shown to this one, when both have the same head and end
    // and begin with the same pieces. False (nothing changed) when the page must be read whole.
    bool Update(QTextDocument& document, const std::string& html1251, const std::vector<size_t>& starts,
                size_t end);

    // The page with only the pieces from `first` on.
    static std::string PageFrom(const std::string& html1251, const std::vector<size_t>& starts, size_t first);
    // Pieces of the page not yet in the document.
    size_t Pending() const { return FirstShown_; }
    // Puts up to `count` of the pending pieces into the document above the ones it shows.
    void FillEarlier(QTextDocument& document, size_t count);

    // The pieces lie in order inside the page, after a head.
    static bool Fits(const std::string& html, const std::vector<size_t>& starts, size_t end);

private:
    std::string_view Head() const;
    std::string_view End() const;
    std::string_view Piece(size_t index) const;
    // Blocks made by the head, and by piece i, in `document` (read on their own when not known).
    int HeadBlocks(const QTextDocument& document);
    int PieceBlocks(const QTextDocument& document, size_t index);
    // The document a page alone makes, read as `like` reads it.
    void Read(QTextDocument& into, const QTextDocument& like, std::string_view piece) const;
    // Removes the blocks from `first` on (first > 0).
    static void RemoveBlocksFrom(QTextDocument& document, int first);
    // Adds piece i at the end of the document, or in front of the pieces shown.
    void Append(QTextDocument& document, size_t index);
    void Prepend(QTextDocument& document, size_t index);
    // The piece's blocks from the block break before them, read between the head and the end.
    QTextDocumentFragment PieceFragment(const QTextDocument& document, size_t index);

    std::string Page_; // empty when no page is shown in pieces
    std::vector<size_t> Starts_;
    size_t End_ = 0;
    std::vector<int> Blocks_; // blocks of each piece, -1 until known
    int HeadBlocks_ = -1;
    size_t FirstShown_ = 0; // the pieces before it are not in the document yet
};

} // namespace ovr
