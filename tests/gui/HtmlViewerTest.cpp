// The HTML viewers: the display pass, files a page asks for, link clicks with the handled flag,
// the frame viewer's history, and reading pictures.
#include "gui/ui/HtmlViewer.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "gui/ui/HtmlCompat.h"
#include "gui/ui/Pictures.h"
#include "gui/ui/QtText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace ovr;

namespace {

// A folder of fixture files; names and contents are 1251 bytes.
class TFiles {
public:
    // The temporary folder's path comes from Qt as UTF-8; it is converted to 1251 bytes and given
    // a trailing slash, so callers can append 1251 relative names to it directly.
    std::string Path1251() const { return Utf8ToCp1251(Dir.path().toStdString()) + "/"; }

    // Writes the bytes under the relative name and returns the file's full 1251 path. Any missing
    // folders are made first. A file that cannot be opened stops the whole run through qFatal
    // rather than failing one test.
    std::string Write(const std::string& relative1251, const std::string& bytes) const {
        const QString path = Dir.path() + QLatin1Char('/') + ToQString(relative1251);
        // The folder part is everything before the last slash, so "Cards/sub/deep.txt" makes
        // Cards/sub. The slash after the temporary folder's own path is always there, so a name
        // without a folder of its own makes no new folder.
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return Path1251() + relative1251;
    }

    // Encodes a solid dark green picture of the given size in memory, in the given Qt image
    // format, and stores it through Write. The file's name and extension therefore say nothing
    // about what the file really holds.
    std::string WriteImage(const std::string& relative1251, const QSize& size, const char* format) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return Write(relative1251, bytes.toStdString());
    }

    // QTemporaryDir removes the folder and everything in it when the TFiles object goes, so each
    // test starts from an empty folder.
    QTemporaryDir Dir;
};

// The point inside the character at `position` of the viewer's page, in viewport coordinates.
QPoint PointOfCharacter(THtmlViewer& viewer, int position) {
    // cursorRect gives the thin caret rectangle at the boundary before the character. Moving 3
    // pixels right puts the point on the character's own glyph, so a click there does not land on
    // the character before it.
    QTextCursor cursor(viewer.document());
    cursor.setPosition(position);
    const QRect caret = viewer.cursorRect(cursor);
    return QPoint(caret.left() + 3, caret.center().y());
}

// Gives the position of the first occurrence in the page's plain text, or -1 when the text is
// missing. Callers use it as a cursor position, with or without adding 1.
int PositionOfText(THtmlViewer& viewer, const QString& text) {
    return static_cast<int>(viewer.document()->toPlainText().indexOf(text));
}

} // namespace

// QtTest runs every private slot as a test function. A slot ending in _data supplies a table of
// rows for the slot of the same name without that ending, which reads each row with QFETCH.
class HtmlViewerTest : public QObject {
    Q_OBJECT

private slots:
    void displayPass_data();
    void displayPass();
    void diceLinks_data();
    void diceLinks();
    void displayCss_data();
    void displayCss();
    void displayPassReachesTheRenderer();
    void requestedFiles_data();
    void requestedFiles();
    void pageShowsItsStyleSheetAndPictures();
    void samePictureNameInAnotherFolder();
    void namesLeadingOutOrToAPipeShowNothing();
    void picturesInsideAFolderWhoseNameIsNot1251();
    void clickedLinkArrivesAsWritten();
    void handledClickIsNotFollowed();
    void frameHistoryBackAndForward();
    void frameHistoryKeepsAtMostHundred();
    void frameFailedLoadChangesNothing();
    void frameFollowsRelativeLinksAndAnchors();
    void frameBackRestoresScrollPosition();
    void documentHeightFollowsWidth();
    void pictureFormatsTriedInOrder_data();
    void pictureFormatsTriedInOrder();
};

// Each row pairs a page with what MakeDisplayHtml must turn it into. Colours in color and bgcolor
// that lack a hash get one, and short hex values are padded with zeros on the left to six digits:
// "FF" becomes "#0000FF" and "0" becomes "#000000". Named, hashed and seven-digit values stay as
// they are. A pixel padding-left outside table cells becomes margin-left and is added to any pixel
// margin-left already there (10 + 6 = 16). Style sheet links gain type="text/css". Text outside
// tags, comments and broken markup are left alone.
void HtmlViewerTest::displayPass_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bare hex colour") << R"(<font color="FF0000">a</font>)"
                                     << R"(<font color="#FF0000">a</font>)";
    QTest::newRow("colour zero") << R"(<font color="0">a</font>)"
                                 << R"(<font color="#000000">a</font>)";
    QTest::newRow("short hex padded on the left") << R"(<FONT COLOR="FF">a)"
                                                  << R"(<FONT COLOR="#0000FF">a)";
    QTest::newRow("unquoted colour") << "<font color=888800>a"
                                     << "<font color=#888800>a";
    QTest::newRow("hash kept") << R"(<font color="#00ff00">a)"
                               << R"(<font color="#00ff00">a)";
    QTest::newRow("named colour kept") << R"(<font color="red">a)"
                                       << R"(<font color="red">a)";
    QTest::newRow("seven digits kept") << R"(<font color="1234567">a)"
                                       << R"(<font color="1234567">a)";
    QTest::newRow("table background") << R"(<td bgcolor="C0C0C0">)"
                                      << R"(<td bgcolor="#C0C0C0">)";
    QTest::newRow("indented paragraph") << R"(<DIV style="padding-left: 16px; text-indent: -8px">a</DIV>)"
                                        << R"(<DIV style="margin-left: 16px; text-indent: -8px">a</DIV>)";
    QTest::newRow("book page line") << R"(<p style="padding-left: 24px;">a</p>)"
                                    << R"(<p style="margin-left: 24px;">a</p>)";
    QTest::newRow("padding added to pixel margin") << R"(<div style="margin-left: 10px; padding-left: 6px">)"
                                                   << R"(<div style="margin-left: 16px">)";
    // Both the sum of the two values and the padding on its own exceed 9223372036854775807, the
    // largest signed 64-bit number. The margin stops at that value instead of wrapping round.
    QTest::newRow("huge padding and margin add up to the 64-bit limit")
        << R"(<div style="margin-left: 9223372036854775800px; padding-left: 9999999999999999996px">)"
        << R"(<div style="margin-left: 9223372036854775807px">)";
    // An em margin and a pixel padding cannot be added together, so both declarations stay as
    // written.
    QTest::newRow("padding beside em margin kept") << R"(<div style="margin-left: 1em; padding-left: 6px">)"
                                                   << R"(<div style="margin-left: 1em; padding-left: 6px">)";
    QTest::newRow("cell padding kept") << R"(<td style="padding-left: 4px">)"
                                       << R"(<td style="padding-left: 4px">)";
    QTest::newRow("text outside tags kept") << R"(a color="FF" b)"
                                            << R"(a color="FF" b)";
    QTest::newRow("comment kept") << R"(<!-- <font color="FF0000"> -->x)"
                                  << R"(<!-- <font color="FF0000"> -->x)";
    QTest::newRow("style block") << "<style>p { padding-left: 5px }</style><p>"
                                 << "<style>p { margin-left: 5px }</style><p>";
    QTest::newRow("style sheet link without type")
        << R"(<link rel="stylesheet" href="a.css">)"
        << R"(<link rel="stylesheet" href="a.css" type="text/css">)";
    // The type attribute is inserted before the closing "/", after the space that already stood
    // there, which is why the expected text has two spaces.
    QTest::newRow("self-closing link") << R"(<LINK REL=StyleSheet HREF=a.css />)"
                                       << R"(<LINK REL=StyleSheet HREF=a.css  type="text/css"/>)";
    QTest::newRow("style sheet type in capitals")
        << R"(<link rel="stylesheet" type="TEXT/CSS" href="a.css">)"
        << R"(<link rel="stylesheet" type="text/css" href="a.css">)";
    QTest::newRow("other link kept") << R"(<link rel="icon" href="a.png">)"
                                     << R"(<link rel="icon" href="a.png">)";
    // A "<" that starts no tag is copied through unchanged. A tag that never closes is also left
    // as it is, including the bare colour inside it.
    QTest::newRow("lone angle bracket") << "1 < 2 <b>x</b>"
                                        << "1 < 2 <b>x</b>";
    QTest::newRow("unterminated tag") << R"(<font color="FF)"
                                      << R"(<font color="FF)";
}

// The rows are plain ASCII, so the round trip through std::string with toStdString and
// fromStdString keeps them byte for byte.
void HtmlViewerTest::displayPass() {
    QFETCH(QString, html);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(MakeDisplayHtml(html.toStdString())), shown);
}

// A dice link as the display pass writes it: the expression in its usual form, the text as written.
QString DiceLink(const QString& expression, const QString& written) {
    return QStringLiteral(R"(<a class="dicelink" href="dice:%1">%2</a>)").arg(expression, written);
}

// Dice expressions in text become dice links. The href holds the expression with Latin d or
// capital К turned into к and a leading count of one dropped, so "1К20" gives "к20" and "2d6"
// gives "2к6". The link text keeps what the page wrote. Ranges such as "3...18" are linked too.
// Nothing is linked inside words, tag attributes, existing links, title, script or comments, or
// straight after a numeric entity.
void HtmlViewerTest::diceLinks_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");
    QTest::newRow("in text") << "<p>Укус: 2к6+3 урона</p>"
                             << "<p>Укус: " + DiceLink("2к6+3", "2к6+3") + " урона</p>";
    QTest::newRow("Latin d, capital К, one die")
        << "2d6 или 1К20" << DiceLink("2к6", "2d6") + " или " + DiceLink("к20", "1К20");
    QTest::newRow("game values") << "<td>1...18+2</td><td>(3...18)</td>"
                                 << "<td>" + DiceLink("1...18+2", "1...18+2") + "</td><td>(" +
                                        DiceLink("3...18", "3...18") + ")</td>";
    QTest::newRow("several in one run") << "1...8, 1...11 или 2к4-1."
                                        << DiceLink("1...8", "1...8") + ", " + DiceLink("1...11", "1...11") +
                                               " или " + DiceLink("2к4-1", "2к4-1") + ".";
    QTest::newRow("entities around") << "&nbsp;2к6&nbsp;&lt;к4&gt;"
                                     << "&nbsp;" + DiceLink("2к6", "2к6") + "&nbsp;&lt;" +
                                            DiceLink("к4", "к4") + "&gt;";
    QTest::newRow("after a numeric entity") << "&#50;к6"
                                            << "&#50;к6";
    QTest::newRow("tag attributes") << R"(<img alt="2к6" title="к8"><font color="#FF0000">к8</font>)"
                                    << R"(<img alt="2к6" title="к8"><font color="#FF0000">)" +
                                           DiceLink("к8", "к8") + "</font>";
    // An expression inside an a element stays plain, whether the element has an href or only a
    // name. Only the "к8" after the closing tag is linked.
    QTest::newRow("inside an existing link")
        << R"(<a href="spell:41">2к6</a> <A NAME=x>к4</A> к8)"
        << R"(<a href="spell:41">2к6</a> <A NAME=x>к4</A> )" + DiceLink("к8", "к8");
    // Letters on either side make the expression part of a longer word, so none of these is
    // linked.
    QTest::newRow("inside a word") << "Б2к6 2к6й ab2d6 1...18б"
                                   << "Б2к6 2к6й ab2d6 1...18б";
    // Inline tags such as b, i and u do not end a word. So "2<b>к6" is one word spread over a tag
    // and is not linked, and the letters beside "к4" and "к8" make them parts of words.
    QTest::newRow("word across inline tags") << "2<b>к6</b> <i>б</i>к4 к8<u>а</u>"
                                             << "2<b>к6</b> <i>б</i>к4 к8<u>а</u>";
    // Block tags such as td and br do end a word. So "к6" alone in its cell and "к8" before br are
    // linked, while the lone "2" is only a number.
    QTest::newRow("block tags part words")
        << "<td>2</td><td>к6</td>к8<br>а"
        << "<td>2</td><td>" + DiceLink("к6", "к6") + "</td>" + DiceLink("к8", "к8") + "<br>а";
    QTest::newRow("title, script, comment") << "<title>к20</title><script>d6</script><!-- к4 -->"
                                            << "<title>к20</title><script>d6</script><!-- к4 -->";
    // Bare numbers are not linked. "1...7", "1000к6" and "2к0" are refused as expressions even
    // though they have the shape of one.
    QTest::newRow("numbers and refused expressions") << "18, 1...7, 1000к6, 2к0"
                                                     << "18, 1...7, 1000к6, 2к0";
}

void HtmlViewerTest::diceLinks() {
    QFETCH(QString, html);
    QFETCH(QString, shown);
    // Unlike the displayPass rows, these rows hold Cyrillic letters, so they go through
    // FromQString and ToQString rather than toStdString.
    QCOMPARE(ToQString(MakeDisplayHtml(FromQString(html))), shown);
}

// MakeDisplayCss applies the same padding-to-margin change to style sheets, shorthand padding
// included, except in rules whose selector names a td or th cell. A class that merely starts with
// "td" is not a cell. Rules nested in an at-rule are changed as well. Comments are kept as they
// are.
void HtmlViewerTest::displayCss_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("shown");
    QTest::newRow("class rule") << ".main { padding-left: 12px; color: #333 }"
                                << ".main { margin-left: 12px; color: #333 }";
    QTest::newRow("shorthand") << "div.x{padding:2px 4px}"
                               << "div.x{margin:2px 4px}";
    QTest::newRow("table cells kept") << "td.c { padding-left: 3px } table th { padding: 1px }"
                                      << "td.c { padding-left: 3px } table th { padding: 1px }";
    QTest::newRow("class named like a cell") << ".tdx { padding-left: 3px }"
                                             << ".tdx { margin-left: 3px }";
    QTest::newRow("inside at-rule") << "@media print { p { padding-left: 1px } }"
                                    << "@media print { p { margin-left: 1px } }";
    QTest::newRow("comment kept") << "/* p { padding-left: 1px } */ p { }"
                                  << "/* p { padding-left: 1px } */ p { }";
}

void HtmlViewerTest::displayCss() {
    QFETCH(QString, css);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(MakeDisplayCss(css.toStdString())), shown);
}

// DocumentSource must return the page exactly as it was loaded, while the QTextDocument holds the
// rewritten one. So padding-left 16px shows as a 16-pixel left margin, and the bare colour
// "0000FF" shows as blue.
void HtmlViewerTest::displayPassReachesTheRenderer() {
    THtmlViewer viewer;
    const std::string page = R"(<html><body><DIV style="padding-left: 16px">)"
                             R"(<font color="0000FF">blue</font></DIV></body></html>)";
    viewer.LoadFromString(page, "");
    QCOMPARE(viewer.DocumentSource(), page); // what the page said stays as it was
    const QTextBlock block = viewer.document()->begin();
    QCOMPARE(block.blockFormat().leftMargin(), 16.0);
    // A cursor's charFormat is that of the character before its position, so the +1 below reads
    // the format of the "b" in "blue".
    QTextCursor cursor(viewer.document());
    // (blue reads on white as it is: a colour that read poorly would be darkened for display)
    cursor.setPosition(PositionOfText(viewer, QStringLiteral("blue")) + 1);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::blue));
}

// Names starting with one or more slashes, or with a backslash, are looked up from the server
// root. Other names are looked up from the page's base folder. Letter case, and backslash versus
// slash, need not match the files on disk. A missing file and an empty name both give no value.
void HtmlViewerTest::requestedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content"); // empty: nothing is found
    QTest::newRow("from the server root") << "/styles/cards.css"
                                          << "root css";
    QTest::newRow("several leading slashes") << "//styles/cards.css"
                                             << "root css";
    QTest::newRow("backslash from the server root") << "\\styles\\cards.css"
                                                    << "root css";
    QTest::newRow("relative to the page") << "pic.txt"
                                          << "card picture";
    QTest::newRow("other letter case and separator") << "SUB\\Deep.TXT"
                                                     << "deep";
    QTest::newRow("missing file") << "/styles/none.css"
                                  << "";
    QTest::newRow("empty name") << ""
                                << "";
}

void HtmlViewerTest::requestedFiles() {
    QFETCH(QString, name);
    QFETCH(QString, content);
    // Each row gets fresh files: styles/ sits at the server root, and Cards/ is the page's folder,
    // with a sub folder below it.
    TFiles files;
    files.Write("styles/cards.css", "root css");
    files.Write("Cards/pic.txt", "card picture");
    files.Write("Cards/sub/deep.txt", "deep");
    THtmlViewer viewer;
    viewer.SetServerRoot(files.Path1251());
    viewer.LoadFromString("<html></html>", files.Path1251() + "Cards/");
    const std::optional<std::string> bytes = viewer.RequestFile(FromQString(name));
    // An empty expected content means the optional must be empty. Otherwise value_or turns a
    // missing value into "(none)", so a failed lookup shows as a readable mismatch.
    if (content.isEmpty())
        QVERIFY(!bytes.has_value());
    else
        QCOMPARE(QString::fromStdString(bytes.value_or("(none)")), content);
}

// One page uses all three ways of reaching files. Its style sheet is named from the server root,
// and its padding-left 7px arrives as a 7-pixel margin after the style sheet pass. One picture is
// written as "pic.png", relative to the page's folder, although the file is "Pic.png". The other
// picture is given by absolute path.
void HtmlViewerTest::pageShowsItsStyleSheetAndPictures() {
    TFiles files;
    files.Write("styles/cards.css", ".x { color: #0000ff; padding-left: 7px }");
    files.WriteImage("Cards/Pic.png", QSize(3, 5), "PNG");
    const std::string absolute = files.WriteImage("Other/abs.png", QSize(4, 2), "PNG");
    THtmlViewer viewer;
    viewer.resize(400, 300);
    viewer.SetServerRoot(files.Path1251());
    viewer.LoadFromString(R"(<html><head><link rel="stylesheet" href="/styles/cards.css"></head><body>)"
                          R"(<div class="x">blue</div><img src="pic.png"><img src=")" +
                              absolute + R"("></body></html>)",
                          files.Path1251() + "Cards/");
    QTextCursor cursor(viewer.document());
    cursor.setPosition(PositionOfText(viewer, QStringLiteral("blue")) + 1);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::blue));
    QCOMPARE(cursor.blockFormat().leftMargin(), 7.0);
    viewer.DocumentHeight(); // lays the page out, which fetches the pictures
    // The document keeps a relative picture under the name its src attribute gave. The absolute
    // one is kept under its file URL.
    const QVariant relative = viewer.document()->resource(QTextDocument::ImageResource, QUrl("pic.png"));
    QCOMPARE(relative.value<QPixmap>().size(), QSize(3, 5));
    const QVariant direct =
        viewer.document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(ToQString(absolute)));
    QCOMPARE(direct.value<QPixmap>().size(), QSize(4, 2));
}

// Both pages name their picture "pic.png". After the second page loads from another folder, the
// document must hold that folder's 4x2 picture, not the 3x5 one it held under the same name for
// the first page.
void HtmlViewerTest::samePictureNameInAnotherFolder() {
    TFiles files;
    files.WriteImage("First/pic.png", QSize(3, 5), "PNG");
    files.WriteImage("Second/pic.png", QSize(4, 2), "PNG");
    THtmlViewer viewer;
    viewer.resize(300, 200);
    for (const auto& [folder, size] : {std::pair{"First/", QSize(3, 5)}, std::pair{"Second/", QSize(4, 2)}}) {
        viewer.LoadFromString(R"(<html><body><img src="pic.png"></body></html>)", files.Path1251() + folder);
        viewer.DocumentHeight();
        const QVariant picture = viewer.document()->resource(QTextDocument::ImageResource, QUrl("pic.png"));
        QCOMPARE(picture.value<QPixmap>().size(), size);
    }
}

// A page may name files outside the installation, or a pipe inside it: the viewer refuses them,
// and the document must not go and read them itself either.
void HtmlViewerTest::namesLeadingOutOrToAPipeShowNothing() {
    TFiles files;
    files.Write("Inst/Cards/card.txt", "");
    const std::string outsidePicture = files.WriteImage("Outside/out.png", QSize(4, 2), "PNG");
    const std::string outsideStyle = files.Write("Outside/out.css", ".x { color: #0000ff }");
    // mkfifo makes a named pipe. Opening one for reading waits until something writes to it, so
    // reading this picture would leave the test hanging.
    const std::string pipe = files.Path1251() + "Inst/Cards/pipe.png";
    QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
    // SetAppDir points at Inst/ only while the page is loaded and laid out. It is put back before
    // the checks, so a failed check cannot leave it set for later tests.
    SetAppDir(files.Path1251() + "Inst/");
    THtmlViewer viewer;
    viewer.resize(400, 300);
    viewer.SetServerRoot(files.Path1251() + "Inst/");
    viewer.LoadFromString(R"(<html><head><link rel="stylesheet" href=")" + outsideStyle +
                              R"("></head><body><div class="x">text</div><img src=")" + outsidePicture +
                              R"("><img src="../../Outside/out.png"><img src=")" + pipe +
                              R"("></body></html>)",
                          files.Path1251() + "Inst/Cards/");
    viewer.DocumentHeight(); // lays the page out, which fetches the pictures
    SetAppDir("");
    QTextCursor cursor(viewer.document());
    cursor.setPosition(PositionOfText(viewer, QStringLiteral("text")) + 1);
    // Had the outside style sheet been read, this text would be blue.
    QVERIFY(cursor.charFormat().foreground().color() != QColor(Qt::blue));
    for (const std::string& name : {outsidePicture, std::string("../../Outside/out.png"), pipe}) {
        // Absolute names are looked up by their file URL and relative ones as written, the same
        // keys the document used in pageShowsItsStyleSheetAndPictures. A null pixmap means nothing
        // was read.
        const QUrl url = name.front() == '/' ? QUrl::fromLocalFile(ToQString(name)) : QUrl(ToQString(name));
        const QVariant picture = viewer.document()->resource(QTextDocument::ImageResource, url);
        QVERIFY2(picture.value<QPixmap>().isNull(), name.c_str());
    }
}

// A module folder named in letters 1251 lacks reaches the viewer in its foreign-name form, in
// the page's base folder and in absolute picture paths alike; its pictures must still show.
void HtmlViewerTest::picturesInsideAFolderWhoseNameIsNot1251() {
    // The folder gets a native name, and ForeignNamePath turns it into the form the viewer
    // receives. That form serves both as the page's base folder and inside the absolute picture
    // path. The walk over every block and fragment collects, in page order, the size of each
    // picture the document holds, and both must be the 6x4 one.
    TFiles files;
    const QString nativeFolder = QStringLiteral("日本");
    QVERIFY(QDir(files.Dir.path()).mkpath(nativeFolder));
    QImage image(QSize(6, 4), QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(files.Dir.path() + QLatin1Char('/') + nativeFolder + QStringLiteral("/pic.png")));
    // toStdString gives the folder name in UTF-8, and that is what ForeignNamePath is given here.
    const std::string folder = files.Path1251() + ForeignNamePath(nativeFolder.toStdString()) + "/";
    THtmlViewer viewer;
    viewer.resize(300, 200);
    viewer.LoadFromString(
        R"(<html><body><img src="pic.png"><img src=")" + folder + R"(pic.png"></body></html>)", folder);
    viewer.DocumentHeight();
    QList<QSize> shown;
    for (QTextBlock block = viewer.document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat()) {
                const QString name = fragment.fragment().charFormat().toImageFormat().name();
                shown << viewer.document()
                             ->resource(QTextDocument::ImageResource, QUrl(name))
                             .value<QPixmap>()
                             .size();
            }
    QCOMPARE(shown, (QList<QSize>{QSize(6, 4), QSize(6, 4)}));
}

// Both links must reach HotSpotClick exactly as their href wrote them, keeping letter case,
// Cyrillic letters and spaces. The handler marks each click as handled.
void HtmlViewerTest::clickedLinkArrivesAsWritten() {
    THtmlViewer viewer;
    viewer.resize(400, 200);
    viewer.LoadFromString("<html><body><p><a href=\"Creature:C0E1\">first</a></p>"
                          "<p><a href=\"page:Магия и чары\">second</a></p></body></html>"_cp);
    // The viewer is shown and exposed before clicking, because the click points come from the
    // laid-out page and the mouse events go to a visible viewport.
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QStringList clicked;
    connect(&viewer, &THtmlViewer::HotSpotClick, &viewer, [&clicked](const QString& link, bool& handled) {
        clicked << link;
        handled = true;
    });
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")})
        QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {},
                          PointOfCharacter(viewer, PositionOfText(viewer, text)));
    QCOMPARE(clicked, QStringList({QStringLiteral("Creature:C0E1"), QStringLiteral("page:Магия и чары")}));
}

// For each value of the handled flag, a new frame viewer loads first.htm and its link is clicked.
// When the handler sets handled, the link is not followed and the history keeps one entry. When it
// does not, second.htm is loaded as a second entry.
void HtmlViewerTest::handledClickIsNotFollowed() {
    TFiles files;
    const std::string first =
        files.Write("first.htm", "<html><body><a href=\"second.htm\">next</a></body></html>");
    files.Write("second.htm", "<html><body>second page</body></html>");
    for (const bool handle : {true, false}) {
        // A fresh viewer is made each time, so the handler connected in the first pass does not
        // also run in the second.
        TFrameViewer viewer;
        viewer.resize(400, 200);
        QVERIFY(viewer.LoadFromFile(first));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        connect(&viewer, &THtmlViewer::HotSpotClick, &viewer,
                [handle](const QString&, bool& handled) { handled = handle; });
        QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {},
                          PointOfCharacter(viewer, PositionOfText(viewer, QStringLiteral("next"))));
        QCOMPARE(viewer.HistoryCount(), handle ? 1 : 2);
        QCOMPARE(viewer.document()->toPlainText().contains(QStringLiteral("second page")), !handle);
    }
}

// Each successful LoadFromFile adds an entry and emits HistoryChange and LoadFinished, giving 3 of
// each after three loads. Two GoBack calls, plus a third at index 0 that moves nowhere, bring
// HistoryChange to 5 in all.
void HtmlViewerTest::frameHistoryBackAndForward() {
    TFiles files;
    std::string page[4];
    for (int i = 0; i < 4; ++i)
        page[i] = files.Write("p" + std::to_string(i) + ".htm",
                              "<html><body>page " + std::to_string(i) + "</body></html>");
    TFrameViewer viewer;
    QSignalSpy changes(&viewer, &TFrameViewer::HistoryChange);
    QSignalSpy finished(&viewer, &TFrameViewer::LoadFinished);
    QVERIFY(!viewer.CanGoBack());
    QVERIFY(!viewer.CanGoForward());
    for (int i = 0; i < 3; ++i)
        QVERIFY(viewer.LoadFromFile(page[i]));
    QCOMPARE(changes.count(), 3);
    QCOMPARE(finished.count(), 3);
    QCOMPARE(viewer.CurrentFile(), page[2]);
    QVERIFY(viewer.CanGoBack());
    QVERIFY(!viewer.CanGoForward());

    viewer.GoBack();
    viewer.GoBack();
    QCOMPARE(viewer.CurrentFile(), page[0]);
    QVERIFY(viewer.document()->toPlainText().contains(QStringLiteral("page 0")));
    QVERIFY(!viewer.CanGoBack());
    QVERIFY(viewer.CanGoForward());
    viewer.GoBack(); // nothing further back
    QCOMPARE(viewer.HistoryIndex(), 0);
    QCOMPARE(changes.count(), 5);

    viewer.GoForward();
    QCOMPARE(viewer.CurrentFile(), page[1]);
    // A new page drops the entries ahead of the current one.
    QVERIFY(viewer.LoadFromFile(page[3]));
    // Going forward from page 0 gives index 1. Loading page 3 there drops page 2, leaving page 0,
    // page 1 and page 3.
    QCOMPARE(viewer.HistoryCount(), 3);
    QCOMPARE(viewer.HistoryFile(2), page[3]);
    QVERIFY(!viewer.CanGoForward());

    // A page loaded from text is shown without becoming a history entry.
    viewer.ActiveViewer().LoadFromString("<html><body>made</body></html>", "");
    // A page loaded straight into the active viewer reports "source:" as its file but adds no
    // entry. So going back from it lands on index 1, page 1, one entry before the last.
    QCOMPARE(viewer.CurrentFile(), std::string("source:"));
    QCOMPARE(viewer.HistoryCount(), 3);
    viewer.GoBack();
    QCOMPARE(viewer.CurrentFile(), page[1]);
}

// The loads alternate between a and b, with even i giving a, for kMaxHistory + 5 loads in all.
// Once the history is full, the oldest entries are dropped. The index stays on the newest entry,
// and exactly kMaxHistory - 1 steps back reach the start.
void HtmlViewerTest::frameHistoryKeepsAtMostHundred() {
    TFiles files;
    const std::string a = files.Write("a.htm", "<html>a</html>");
    const std::string b = files.Write("b.htm", "<html>b</html>");
    TFrameViewer viewer;
    for (int i = 0; i < TFrameViewer::kMaxHistory + 5; ++i)
        QVERIFY(viewer.LoadFromFile(i % 2 == 0 ? a : b));
    QCOMPARE(viewer.HistoryCount(), TFrameViewer::kMaxHistory);
    QCOMPARE(viewer.HistoryIndex(), TFrameViewer::kMaxHistory - 1);
    QCOMPARE(viewer.HistoryFile(0), b); // the five oldest (a, b, a, b, a) are gone
    int steps = 0;
    while (viewer.CanGoBack()) {
        viewer.GoBack();
        ++steps;
    }
    QCOMPARE(steps, TFrameViewer::kMaxHistory - 1);
}

// The spy is attached after the first load, so it counts only what the failed load emits. A
// missing file makes LoadFromFile return false and leaves the entries, the current file and the
// shown text as they were.
void HtmlViewerTest::frameFailedLoadChangesNothing() {
    TFiles files;
    const std::string a = files.Write("a.htm", "<html><body>kept</body></html>");
    TFrameViewer viewer;
    QVERIFY(viewer.LoadFromFile(a));
    QSignalSpy changes(&viewer, &TFrameViewer::HistoryChange);
    QVERIFY(!viewer.LoadFromFile(files.Path1251() + "missing.htm"));
    QCOMPARE(viewer.HistoryCount(), 1);
    QCOMPARE(viewer.CurrentFile(), a);
    QVERIFY(viewer.document()->toPlainText().contains(QStringLiteral("kept")));
    QCOMPARE(changes.count(), 0);
}

// ActivateLink resolves a relative link from the current file's folder. So "chapter/ONE.htm#part"
// from Book/index.htm gives Book/chapter/ONE.htm#part, keeping the link's letter case and anchor
// even though the file on disk is Chapter/one.htm. A bare anchor stays on that file yet still
// makes a new entry. A link starting with a slash goes from the server root. An http link is
// ignored, leaving the current file as it was.
void HtmlViewerTest::frameFollowsRelativeLinksAndAnchors() {
    TFiles files;
    const std::string index = files.Write("Book/index.htm", "<html><body>index</body></html>");
    files.Write("Book/Chapter/one.htm", "<html><body><a name=\"part\"></a>one</body></html>");
    files.Write("styles/top.htm", "<html><body>top</body></html>");
    TFrameViewer viewer;
    viewer.SetServerRoot(files.Path1251());
    QVERIFY(viewer.LoadFromFile(index));
    struct {
        QString Link;
        std::string File; // the current file after following the link
        QString Text;
    } steps[] = {
        {QStringLiteral("chapter/ONE.htm#part"), files.Path1251() + "Book/chapter/ONE.htm#part",
         QStringLiteral("one")},
        {QStringLiteral("#part"), files.Path1251() + "Book/chapter/ONE.htm#part", QStringLiteral("one")},
        {QStringLiteral("/styles/top.htm"), files.Path1251() + "styles/top.htm", QStringLiteral("top")},
        {QStringLiteral("http://example.org/"), files.Path1251() + "styles/top.htm", QStringLiteral("top")},
    };
    for (const auto& step : steps) {
        viewer.ActivateLink(step.Link);
        QCOMPARE(viewer.CurrentFile(), step.File);
        QVERIFY(viewer.document()->toPlainText().contains(step.Text));
    }
    QCOMPARE(viewer.HistoryCount(), 4); // index, one#part, one#part again, top; the web link is not followed
}

// The viewer is shown at 300x200 so that the 200 paragraphs overflow it and position 300 can be
// reached. The new page opens at the top, and going back restores the 300 the long page had when
// it was left.
void HtmlViewerTest::frameBackRestoresScrollPosition() {
    TFiles files;
    std::string longPage = "<html><body>";
    for (int i = 0; i < 200; ++i)
        longPage += "<p>line " + std::to_string(i) + "</p>";
    const std::string first = files.Write("long.htm", longPage + "</body></html>");
    const std::string second = files.Write("short.htm", "<html><body>short</body></html>");
    TFrameViewer viewer;
    viewer.resize(300, 200);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(viewer.LoadFromFile(first));
    viewer.SetPosition(300);
    QCOMPARE(viewer.Position(), 300);
    QVERIFY(viewer.LoadFromFile(second));
    QCOMPARE(viewer.Position(), 0);
    viewer.GoBack();
    QCOMPARE(viewer.Position(), 300);
}

// Eighty words wrap into more lines at 150 pixels than at 600, so the document grows taller when
// the viewer narrows. The viewer is never shown, and Relayout is called after the resize, before
// measuring again. Clear leaves no current file and a page shorter than the wrapped paragraph.
void HtmlViewerTest::documentHeightFollowsWidth() {
    THtmlViewer viewer;
    viewer.resize(600, 300);
    QString words;
    for (int i = 0; i < 80; ++i)
        words += QStringLiteral("word ");
    viewer.LoadFromString("<html><body><p>" + FromQString(words) + "</p></body></html>");
    const int wide = viewer.DocumentHeight();
    viewer.resize(150, 300);
    viewer.Relayout();
    const int narrow = viewer.DocumentHeight();
    QVERIFY2(narrow > wide, qPrintable(QStringLiteral("%1 <= %2").arg(narrow).arg(wide)));
    viewer.Clear();
    QVERIFY(viewer.CurrentFile().empty());
    QVERIFY(viewer.DocumentHeight() < wide);
}

// The format column is what WriteImage encodes, and it disagrees with the name's extension, so
// reading must go by the file's content. A row without a format writes plain text instead. The
// empty name writes no file at all, leaving the path on a none.png that does not exist.
void HtmlViewerTest::pictureFormatsTriedInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format"); // what the file really holds; empty: not a picture
    QTest::addColumn<bool>("read");
    QTest::newRow("png") << "a.png"
                         << "PNG" << true;
    QTest::newRow("png named bmp") << "b.bmp"
                                   << "PNG" << true;
    QTest::newRow("bmp named jpg") << "c.jpg"
                                   << "BMP" << true;
    QTest::newRow("jpeg without extension") << "d"
                                            << "JPEG" << true;
    QTest::newRow("text named png") << "e.png"
                                    << "" << false;
    QTest::newRow("missing file") << ""
                                  << "" << false;
}

void HtmlViewerTest::pictureFormatsTriedInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, format);
    QFETCH(bool, read);
    TFiles files;
    std::string path = files.Path1251() + "none.png";
    if (!name.isEmpty()) {
        path = format.isEmpty()
                   ? files.Write(FromQString(name), "not a picture at all")
                   : files.WriteImage(FromQString(name), QSize(7, 3), format.toLatin1().constData());
    }
    // The bitmap starts as 2x2 red so that a failed read can be seen to leave it untouched, in
    // size and first pixel alike. A good read replaces it with the 7x3 picture.
    QImage bitmap(2, 2, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    QCOMPARE(LoadPictureToBitmap(bitmap, path), read);
    QCOMPARE(bitmap.size(), read ? QSize(7, 3) : QSize(2, 2));
    if (!read)
        QCOMPARE(bitmap.pixelColor(0, 0), QColor(Qt::red));
}

// QTEST_MAIN makes the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(HtmlViewerTest)
#include "HtmlViewerTest.moc"
