// What the viewers keep between pages (prepared style sheets, folder listings) and during one
// page (the names it did not get) never hides a change: a style sheet edited or a picture added
// shows on the next page.
#include "core/text/Cp1251.h"
#include "core/text/FolderListings.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

using namespace ovr;

namespace {

class TFiles {
public:
    std::string Path1251() const { return Utf8ToCp1251(Dir.path().toStdString()) + "/"; }

    void Write(const QString& relative, const QByteArray& bytes) const {
        const QString path = Dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        file.write(bytes);
    }
    void WritePicture(const QString& relative, const QSize& size) const {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QDir().mkpath(QFileInfo(Dir.path() + QLatin1Char('/') + relative).absolutePath());
        QVERIFY(picture.save(Dir.path() + QLatin1Char('/') + relative, "PNG"));
    }
    // A minute into the past: what is read of it now may be kept, and a change gives a new time.
    void Backdate(const QString& relative) const {
        timespec times[2]{};
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 60;
        times[1] = times[0];
        const QByteArray path = (Dir.path() + QLatin1Char('/') + relative).toUtf8();
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    }

    QTemporaryDir Dir;
};

const std::string kPage = R"(<html><head><link rel="stylesheet" href="/styles/cards.css"></head><body>)"
                          R"(<div class="x">text</div><img src="Pics/PIC.PNG"></body></html>)";

QColor TextColour(THtmlViewer& viewer) {
    QTextCursor cursor(viewer.document());
    cursor.setPosition(static_cast<int>(viewer.document()->toPlainText().indexOf(QStringLiteral("text"))) +
                       1);
    return cursor.charFormat().foreground().color();
}

QSize PictureSize(THtmlViewer& viewer) {
    viewer.DocumentHeight(); // lays the page out, which asks for the picture
    return viewer.document()
        ->resource(QTextDocument::ImageResource, QUrl("Pics/PIC.PNG"))
        .value<QPixmap>()
        .size();
}

} // namespace

class ViewerCachesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ForgetFolderListings(); }

    void editedStyleSheetShowsOnTheNextPage() {
        TFiles files;
        files.Write(QStringLiteral("styles/cards.css"), ".x { color: #0000ff }");
        files.Backdate(QStringLiteral("styles/cards.css"));
        THtmlViewer viewer;
        viewer.resize(400, 300);
        viewer.SetServerRoot(files.Path1251());
        auto show = [&] { viewer.LoadFromString(kPage, files.Path1251() + "Cards/"); };
        show();
        QCOMPARE(TextColour(viewer), QColor(Qt::blue));
        show(); // the prepared sheet, unchanged on disk
        QCOMPARE(TextColour(viewer), QColor(Qt::blue));
        // (colours that read on white: the viewer darkens those that do not)
        files.Write(QStringLiteral("styles/cards.css"), ".x { color: #b00000 }"); // same size
        show();
        QCOMPARE(TextColour(viewer), QColor(0xb0, 0x00, 0x00));
        // Edited again at once (the file's time may not move): still seen.
        files.Write(QStringLiteral("styles/cards.css"), ".x { color: #006000 }");
        show();
        QCOMPARE(TextColour(viewer), QColor(0x00, 0x60, 0x00));
        // A second viewer shows the same sheet as the first.
        THtmlViewer other;
        other.SetServerRoot(files.Path1251());
        other.LoadFromString(kPage, files.Path1251() + "Cards/");
        QCOMPARE(TextColour(other), QColor(0x00, 0x60, 0x00));
    }

    void styleSheetAddedAfterAPageShowsOnTheNext() {
        TFiles files;
        files.Write(QStringLiteral("styles/other.css"), "");
        files.Backdate(QStringLiteral("styles"));
        THtmlViewer viewer;
        viewer.SetServerRoot(files.Path1251());
        viewer.LoadFromString(kPage, files.Path1251() + "Cards/");
        QVERIFY(TextColour(viewer) != QColor(Qt::blue));
        files.Write(QStringLiteral("styles/CARDS.css"), ".x { color: #0000ff }");
        viewer.LoadFromString(kPage, files.Path1251() + "Cards/");
        QCOMPARE(TextColour(viewer), QColor(Qt::blue));
    }

    // The page names "Pics/PIC.PNG"; the disk has "pics/pic.png", in a folder whose listing the
    // first page read and kept.
    void pictureAddedAfterAPageShowsOnTheNext() {
        TFiles files;
        files.WritePicture(QStringLiteral("Cards/pics/other.png"), QSize(2, 2));
        files.Backdate(QStringLiteral("Cards/pics"));
        THtmlViewer viewer;
        viewer.resize(400, 300);
        viewer.SetServerRoot(files.Path1251());
        viewer.LoadFromString(kPage, files.Path1251() + "Cards/");
        QVERIFY(PictureSize(viewer).isEmpty());
        files.WritePicture(QStringLiteral("Cards/pics/pic.png"), QSize(3, 5));
        viewer.LoadFromString(kPage, files.Path1251() + "Cards/");
        QCOMPARE(PictureSize(viewer), QSize(3, 5));
        // Removed again: the next page goes without it.
        QVERIFY(QFile::remove(files.Dir.path() + QStringLiteral("/Cards/pics/pic.png")));
        viewer.LoadFromString(kPage, files.Path1251() + "Cards/");
        QVERIFY(PictureSize(viewer).isEmpty());
    }
};

QTEST_MAIN(ViewerCachesTest)
#include "ViewerCachesTest.moc"
