/*
 * Recolours a laid-out QTextDocument so that its text reaches kReadableContrast, all within one
 * edit block. At night, MakePageReadable first darkens light frame, table-cell and block grounds.
 * It then walks the blocks in range and, for each text fragment, works out the ground the text
 * sits on and an ink that reads on it. Changes are collected first and merged afterwards, so the
 * walk over fragments never meets formats it is changing itself.
 */
#include "gui/ui/PageColours.h"

#include "gui/ui/ListColours.h"
#include "gui/ui/NightTheme.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <vector>

namespace ovr {

namespace {

// A brush counts only when it paints something: it has a style, and its colour is not fully
// transparent.
bool HasColour(const QBrush& brush) {
    return brush.style() != Qt::NoBrush && brush.color().alpha() > 0;
}

// A colour is light when black contrasts with it more than white does.
bool IsLight(const QColor& colour) {
    return ContrastRatio(colour, Qt::black) > ContrastRatio(colour, Qt::white);
}

// Inclusive overlap: [first, last] and [from, to] share at least one position.
bool Touches(int first, int last, int from, int to) {
    return first <= to && last >= from;
}

// The ground the text of a block is drawn on: its own, else its table cell's or frame's, nearest first.
QColor GroundOf(const QTextBlock& block, const QColor& pageGround) {
    // A block's own ground wins over any cell or frame around it.
    if (HasColour(block.blockFormat().background()))
        return block.blockFormat().background().color();
    // Walks from the innermost frame outward, so a nested table's cell colour beats the outer
    // table's and the root frame is checked last.
    for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame != nullptr;
         frame = frame->parentFrame()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            // Looking up by position gives the cell of this table that holds the block, or an
            // invalid cell.
            const QTextTableCell cell = table->cellAt(block.position());
            if (cell.isValid() && HasColour(cell.format().background()))
                return cell.format().background().color();
        }
        if (HasColour(frame->frameFormat().background()))
            return frame->frameFormat().background().color();
    }
    return pageGround;
}

// Recurses through the frame tree. A frame outside the range is skipped together with its
// children, since they lie inside it.
void DarkenFrames(QTextFrame& frame, int from, int to) {
    if (!Touches(frame.firstPosition(), frame.lastPosition(), from, to))
        return;
    QTextFrameFormat format = frame.frameFormat();
    // Only light grounds change; dark ones already suit the night.
    if (HasColour(format.background()) && IsLight(format.background().color())) {
        format.setBackground(NightGround(format.background().color()));
        frame.setFrameFormat(format);
    }
    // Every cell of a touched table is darkened, including cells outside the range.
    if (auto* table = qobject_cast<QTextTable*>(&frame)) {
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                if (HasColour(cellFormat.background()) && IsLight(cellFormat.background().color())) {
                    cellFormat.setBackground(NightGround(cellFormat.background().color()));
                    cell.setFormat(cellFormat);
                }
            }
    }
    for (QTextFrame* child : frame.childFrames())
        DarkenFrames(*child, from, to);
}

// One pending format merge over a fragment. An invalid Ink or Ground leaves that property
// untouched.
struct TInkChange {
    int Position;
    int Length;
    QColor Ink;
    QColor Ground; // valid when the text's own ground turns dark
};

} // namespace

QColor NightGround(const QColor& ground) {
    // The new lightness is 0.1 + (1 - lightness) * 0.35, with saturation halved. White (lightness
    // 1) becomes 0.1, and a lightness of 0.8 becomes 0.17. Inputs in [0, 1] always land between
    // 0.1 and 0.45.
    if (!IsLight(ground))
        return ground;
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 0;
    ground.getHslF(&hue, &saturation, &lightness, &alpha);
    return QColor::fromHslF(hue, saturation * 0.5f, 0.1f + (1.0f - lightness) * 0.35f, alpha);
}

QColor ReadableInk(const QColor& ink, const QColor& ground) {
    if (ContrastRatio(ink, ground) >= kReadableContrast)
        return ink;
    // A dark ground needs lighter ink, a light ground needs darker ink.
    const bool lighter = !IsLight(ground);
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 0;
    ink.getHslF(&hue, &saturation, &lightness, &alpha);
    for (;;) {
        // Steps lightness by 0.02 while keeping hue, saturation and alpha, so the loop ends within
        // about 50 steps.
        lightness = std::clamp(lightness + (lighter ? 0.02f : -0.02f), 0.0f, 1.0f);
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness, alpha);
        if (ContrastRatio(candidate, ground) >= kReadableContrast)
            return candidate;
        // At an end of the lightness range without enough contrast, pure white or pure black is
        // all that is left.
        if (lightness <= 0.0f || lightness >= 1.0f)
            return lighter ? QColor(Qt::white) : QColor(Qt::black);
    }
}

void MakePageReadable(QTextDocument& page, bool night, const QColor& ground, const QColor& ink, int from,
                      int to) {
    // Any negative value means up to the end of the document.
    if (to < 0)
        to = page.characterCount();
    QTextCursor editor(&page);
    // One edit block makes all the recolouring a single undo step.
    editor.beginEditBlock();
    // Frames and cells are darkened before any ground is read, so GroundOf below already sees the
    // night colours.
    if (night)
        DarkenFrames(*page.rootFrame(), from, to);
    // Read after darkening, so at night a light root ground is already dark here.
    const QColor pageGround = HasColour(page.rootFrame()->frameFormat().background())
                                  ? page.rootFrame()->frameFormat().background().color()
                                  : ground;
    std::vector<TInkChange> changes;
    // Starts at the block that holds `from` and stops at the first block starting after `to`.
    // Fragments of the edge blocks are changed whole.
    for (QTextBlock block = page.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        if (night && HasColour(blockFormat.background()) && IsLight(blockFormat.background().color())) {
            QTextBlockFormat darker;
            darker.setBackground(NightGround(blockFormat.background().color()));
            // Merging only the background keeps the block's other formatting. It is merged at
            // once, so GroundOf on the next line reads the new ground.
            QTextCursor(block).mergeBlockFormat(darker);
        }
        const QColor blockGround = GroundOf(block, pageGround);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Pictures keep their format.
            if (format.isImageFormat())
                continue;
            TInkChange change{fragment.position(), fragment.length(), {}, {}};
            QColor textGround = blockGround;
            if (HasColour(format.background())) {
                // At night a marked text's light ground turns dark. The new ground is recorded
                // only when it differs, so by day, and for dark grounds, Ground stays invalid.
                textGround = night ? NightGround(format.background().color()) : format.background().color();
                if (textGround != format.background().color())
                    change.Ground = textGround;
            }
            // Text without its own colour is drawn in the viewer's ink.
            const QColor textInk = HasColour(format.foreground()) ? format.foreground().color() : ink;
            // Black or grey the page set for day reading takes the viewer's own ink at night,
            // not a grey barely readable.
            const bool grey = textInk.hslSaturationF() < 0.15f;
            // Example: black text (saturation 0) fails on a darkened ground. If the viewer's ink
            // passes on that ground, the ink is used as it is, rather than a lightened grey.
            const QColor readable = night && grey && ContrastRatio(textInk, textGround) < kReadableContrast &&
                                            ContrastRatio(ink, textGround) >= kReadableContrast
                                        ? ink
                                        : ReadableInk(textInk, textGround);
            // Only a real change is recorded, so text that already reads well keeps its format
            // untouched.
            if (readable != textInk)
                change.Ink = readable;
            if (change.Ink.isValid() || change.Ground.isValid())
                changes.push_back(change);
        }
    }
    for (const TInkChange& change : changes) {
        // The positions were collected before any char-format merge, and merging formats moves no
        // characters, so the positions are still valid.
        editor.setPosition(change.Position);
        editor.setPosition(change.Position + change.Length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        if (change.Ink.isValid())
            format.setForeground(change.Ink);
        if (change.Ground.isValid())
            format.setBackground(change.Ground);
        editor.mergeCharFormat(format);
    }
    editor.endEditBlock();
}

} // namespace ovr
