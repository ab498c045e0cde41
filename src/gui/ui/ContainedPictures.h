#pragma once
// Pictures of a page drawn only from what the viewer hands the document. Qt's own picture
// handler loads a picture straight from the disk by its name whenever the document has none for
// it: a name leading out of the installation would show a file from outside it, and a pipe would
// block the window for ever. This handler takes the viewer's answer or shows the missing-picture
// sign.
#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

namespace ovr {

class TContainedPictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Puts the handler on the document's layout in place of Qt's own.
    static void Install(QTextDocument& document);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    using QObject::QObject;
};

} // namespace ovr
