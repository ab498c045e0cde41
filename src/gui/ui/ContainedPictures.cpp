/*
 * Draws a text document's pictures using nothing but the document's own image resources. Install
 * registers one TContainedPictures as the layout's image handler. The layout then asks it for each
 * picture's size through intrinsicSize and to paint it through drawObject. Both of these go
 * through PictureOf, which looks the picture up by its format name and falls back to the
 * missing-picture sign.
 */
#include "gui/ui/ContainedPictures.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>

namespace ovr {

namespace {

// The same sign Qt shows for a picture it cannot find.
const QImage& MissingPictureSign() {
    // The sign is loaded once, on first use, and the same image is then returned for every missing
    // picture.
    static const QImage sign(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    return sign;
}

QImage PictureOf(QTextDocument& document, const QTextImageFormat& format) {
    const QVariant data = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage picture;
    // Any other resource type, or bytes that do not decode, leave the picture null, so the sign is
    // returned instead.
    if (data.userType() == QMetaType::QImage)
        picture = data.value<QImage>();
    else if (data.userType() == QMetaType::QPixmap)
        picture = data.value<QPixmap>().toImage();
    else if (data.userType() == QMetaType::QByteArray) {
        picture.loadFromData(data.toByteArray());
        // The decoded QImage replaces the bytes under the same name, so later lookups take the
        // QImage branch without decoding again.
        if (!picture.isNull()) // decoded once, as Qt's own handler keeps it
            document.addResource(QTextDocument::ImageResource, QUrl(format.name()), picture);
    }
    return picture.isNull() ? MissingPictureSign() : picture;
}

} // namespace

void TContainedPictures::Install(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // The check makes Install idempotent: a second call finds this handler already registered and
    // adds nothing.
    if (dynamic_cast<TContainedPictures*>(layout->handlerForObject(QTextFormat::ImageObject)) == nullptr)
        layout->registerHandler(QTextFormat::ImageObject,
                                new TContainedPictures(layout)); // owned by the layout
}

QSizeF TContainedPictures::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    // The sizes a page gives win; one given alone keeps the picture's proportions.
    const QTextImageFormat image = format.toImageFormat();
    const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
    QSizeF size(image.width(), image.height());
    if (!hasWidth || !hasHeight) {
        const QImage picture = PictureOf(*document, image);
        const QSizeF natural = picture.deviceIndependentSize();
        // Example: natural size 200×100 with only width 50 given makes the height 100 × 50 / 200 =
        // 25. A zero natural side gives 0 instead of dividing by zero.
        if (!hasWidth && !hasHeight)
            size = natural;
        else if (!hasWidth)
            size.setWidth(natural.height() > 0 ? natural.width() * size.height() / natural.height() : 0);
        else
            size.setHeight(natural.width() > 0 ? natural.height() * size.width() / natural.width() : 0);
    }
    // Laid out for another device (a printer): a picture keeps the size it has on the screen.
    const QPaintDevice* device = document->documentLayout()->paintDevice();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen layout has no paint device, so no scaling happens. A 600 dpi printer against a 96
    // dpi screen multiplies by 6.25.
    if (device != nullptr && screen != nullptr && screen->logicalDotsPerInchY() > 0)
        size *= device->logicalDpiY() / screen->logicalDotsPerInchY();
    return size;
}

void TContainedPictures::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                    const QTextFormat& format) {
    // The picture is stretched into whatever rect the layout derived from intrinsicSize.
    painter->drawImage(rect, PictureOf(*document, format.toImageFormat()));
}

} // namespace ovr
