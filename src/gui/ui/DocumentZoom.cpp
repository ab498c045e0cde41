/*
 * Scales a QTextDocument in place. ZoomDocument records the factor as a dynamic property of the
 * document and scales the default font from a kept copy. It then runs ZoomDocumentRange over all
 * the text. That function walks the blocks inside one edit block and rewrites each block format,
 * block char format and fragment format through ZoomedBlockFormat and ZoomedCharFormat. Every size
 * they touch is read through Unzoomed, which stores the first value it sees in a separate format
 * property. Each zoom therefore multiplies that stored original, never the previous result.
 */
#include "gui/ui/DocumentZoom.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ovr {

namespace {

// Where the unzoomed values are kept in a format.
enum TUnzoomed : int {
    // Each kept value gets its own user property id, one after another. Being format properties,
    // they travel with every copy of the format.
    kUnzoomedPointSize = QTextFormat::UserProperty + 0x0F20,
    kUnzoomedPixelSize,
    kUnzoomedWidth,
    kUnzoomedHeight,
    kUnzoomedLeftMargin,
    kUnzoomedRightMargin,
    kUnzoomedTopMargin,
    kUnzoomedBottomMargin,
    kUnzoomedIndent,
};

// These are dynamic QObject properties set on the document, not format properties.
const char* const kFactorProperty = "ovrZoomFactor";
const char* const kDefaultFontProperty = "ovrUnzoomedFont";

// The unzoomed value of a property: the kept one, or the present one, which is then kept.
double Unzoomed(QTextFormat& format, int property, int keptAs) {
    // Pixel sizes are whole numbers, point sizes and margins not: read either as a number.
    if (!format.hasProperty(keptAs))
        format.setProperty(keptAs, format.property(property).toDouble());
    // Example: point size 12 is kept as 12 on the first call. After a zoom of 1.5 the format holds
    // 18, but this still returns 12.
    return format.property(keptAs).toDouble();
}

QSizeF NaturalImageSize(QTextDocument& document, const QTextImageFormat& image) {
    const QVariant picture = document.resource(QTextDocument::ImageResource, QUrl(image.name()));
    if (picture.canConvert<QImage>())
        return picture.value<QImage>().size();
    if (picture.canConvert<QPixmap>())
        return picture.value<QPixmap>().size();
    // A picture the document holds no image for gives an empty size.
    return {};
}

QTextCharFormat ZoomedCharFormat(QTextDocument& document, QTextCharFormat format, double factor) {
    if (factor == 1.0 && !format.hasProperty(kUnzoomedPointSize) && !format.hasProperty(kUnzoomedPixelSize) &&
        !format.hasProperty(kUnzoomedWidth))
        return format; // text that was never zoomed is at the normal size already
    // Only sizes the format sets, or once set, are scaled. Text that inherits the default font
    // size is scaled through ZoomDefaultFont instead.
    if (format.hasProperty(QTextFormat::FontPointSize) || format.hasProperty(kUnzoomedPointSize))
        format.setFontPointSize(Unzoomed(format, QTextFormat::FontPointSize, kUnzoomedPointSize) * factor);
    if (format.hasProperty(QTextFormat::FontPixelSize) || format.hasProperty(kUnzoomedPixelSize)) {
        const double pixels = Unzoomed(format, QTextFormat::FontPixelSize, kUnzoomedPixelSize);
        // Pixel sizes are rounded and kept at least 1: 13 px at 1.1 gives 14, and 1 px at 0.3
        // stays 1.
        format.setProperty(QTextFormat::FontPixelSize,
                           std::max(1, static_cast<int>(std::lround(pixels * factor))));
    }
    if (format.isImageFormat()) {
        QTextImageFormat image = format.toImageFormat();
        // The size is kept only on the first visit. A missing side comes from the natural
        // proportions: width 100 on a 400×300 picture gives height 75.
        if (!image.hasProperty(kUnzoomedWidth)) {
            QSizeF size(image.width(), image.height());
            const QSizeF natural = NaturalImageSize(document, image);
            if (size.width() <= 0 && size.height() <= 0)
                size = natural;
            else if (size.height() <= 0 && natural.width() > 0)
                size.setHeight(size.width() * natural.height() / natural.width());
            else if (size.width() <= 0 && natural.height() > 0)
                size.setWidth(size.height() * natural.width() / natural.height());
            if (size.width() <= 0 || size.height() <= 0)
                return format; // a picture that cannot be read keeps its place as it is
            image.setProperty(kUnzoomedWidth, size.width());
            image.setProperty(kUnzoomedHeight, size.height());
        }
        image.setWidth(image.doubleProperty(kUnzoomedWidth) * factor);
        image.setHeight(image.doubleProperty(kUnzoomedHeight) * factor);
        // A QTextImageFormat is a QTextCharFormat, so the picture's format is returned as the
        // fragment's new char format.
        return image;
    }
    return format;
}

QTextBlockFormat ZoomedBlockFormat(QTextBlockFormat format, double factor) {
    if (factor == 1.0 && !format.hasProperty(kUnzoomedLeftMargin) &&
        !format.hasProperty(kUnzoomedTopMargin) && !format.hasProperty(kUnzoomedIndent) &&
        !format.hasProperty(kUnzoomedRightMargin) && !format.hasProperty(kUnzoomedBottomMargin))
        return format;
    // Each row pairs a block property with the slot its unzoomed value is kept in. The first-line
    // indent is scaled like the margins.
    static const int kMargins[][2] = {
        {QTextFormat::BlockLeftMargin, kUnzoomedLeftMargin},
        {QTextFormat::BlockRightMargin, kUnzoomedRightMargin},
        {QTextFormat::BlockTopMargin, kUnzoomedTopMargin},
        {QTextFormat::BlockBottomMargin, kUnzoomedBottomMargin},
        {QTextFormat::TextIndent, kUnzoomedIndent},
    };
    for (const auto& margin : kMargins) {
        if (format.hasProperty(margin[0]) || format.hasProperty(margin[1]))
            format.setProperty(margin[0], Unzoomed(format, margin[0], margin[1]) * factor);
    }
    return format;
}

void ZoomDefaultFont(QTextDocument& document, double factor) {
    QVariant kept = document.property(kDefaultFontProperty);
    // The default font is copied on the first call only, so later zooms scale that copy. Example:
    // 10 pt at 1.25 gives 12.5 pt.
    if (!kept.isValid()) {
        kept = document.defaultFont();
        document.setProperty(kDefaultFontProperty, kept);
    }
    const QFont unzoomed = kept.value<QFont>();
    QFont font = unzoomed;
    if (unzoomed.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(unzoomed.pixelSize() * factor))));
    else
        font.setPointSizeF(unzoomed.pointSizeF() * factor);
    document.setDefaultFont(font);
}

void ZoomBlock(QTextDocument& document, QTextCursor& cursor, const QTextBlock& block, double factor) {
    // The cursor must sit in the block for setBlockFormat and setBlockCharFormat to reach it.
    cursor.setPosition(block.position());
    const QTextBlockFormat blockFormat = ZoomedBlockFormat(block.blockFormat(), factor);
    // Formats are written only when they differ, so a pass that changes nothing makes no edits.
    if (blockFormat != block.blockFormat())
        cursor.setBlockFormat(blockFormat);
    // The block char format is the one the block's end, or an empty block, is shown in.
    const QTextCharFormat ending = ZoomedCharFormat(document, block.charFormat(), factor);
    if (ending != block.charFormat())
        cursor.setBlockCharFormat(ending);
    // The pieces are listed first: changing a format may join a piece with its neighbours.
    struct TPiece {
        int Position;
        int Length;
        QTextCharFormat Format;
    };
    std::vector<TPiece> pieces;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment piece = fragment.fragment();
        if (piece.isValid())
            pieces.push_back({piece.position(), piece.length(), piece.charFormat()});
    }
    for (const TPiece& piece : pieces) {
        const QTextCharFormat zoomed = ZoomedCharFormat(document, piece.Format, factor);
        if (zoomed == piece.Format)
            continue;
        cursor.setPosition(piece.Position);
        // Selecting exactly the fragment's recorded range restricts the new format to that
        // fragment.
        cursor.setPosition(piece.Position + piece.Length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(zoomed);
    }
}

} // namespace

double DocumentZoomFactor(const QTextDocument& document) {
    const QVariant factor = document.property(kFactorProperty);
    // A document without the property has never been zoomed, so it counts as 1.
    return factor.isValid() ? factor.toDouble() : 1.0;
}

void ZoomDocumentRange(QTextDocument& document, int from, int to, double factor) {
    QTextCursor cursor(&document);
    // One edit block makes the whole pass a single undo step.
    cursor.beginEditBlock();
    // Every block from the one holding `from` through the last one starting at or before `to` is
    // included. An out-of-range `from` gives an invalid block, and nothing is done.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next())
        ZoomBlock(document, cursor, block, factor);
    cursor.endEditBlock();
}

bool ZoomDocument(QTextDocument& document, double factor) {
    // A page never zoomed is left alone at the normal size: nothing to undo.
    if (factor == 1.0 && !document.property(kFactorProperty).isValid())
        return false;
    // The factor is stored before scaling, so DocumentZoomFactor already reports it, and a later
    // call at 1 is no longer skipped.
    document.setProperty(kFactorProperty, factor);
    ZoomDefaultFont(document, factor);
    // Passing characterCount as the end reaches the last block, whatever its position.
    ZoomDocumentRange(document, 0, document.characterCount(), factor);
    return true;
}

} // namespace ovr
