// A page viewer as a reader at the table uses it: zoom by keys and wheel for all viewers at once,
// remembered in the user's settings; finding text in the page with next and previous; printing
// through the (replaced) print dialog and writing PDF files with the page's style and pictures.
#include "PagesTestSupport.h"
#include "core/text/Cp1251.h"
#include "gui/ui/FileDialogs.h"
#include "gui/ui/FindBar.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/PagePrinter.h"
#include "gui/ui/QtText.h"
#include "gui/ui/UserSettings.h"
#include "gui/ui/ViewerZoom.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

namespace ovr {

namespace {

// A page with a style sheet giving pixel sizes and colours, and a picture, in a folder of its own.
class TPageFolder {
public:
    // Each value written here is one the tests look for: body text at 20px and the heading at 30px
    // for the zoom checks, and the heading's #c00000 red, the picture's (0, 160, 0) green and the
    // box's #0000ff blue for the colour checks in VerifyPagePdf.
    TPageFolder() {
        Write("page.css", "body { font-size: 20px; }\nh1 { font-size: 30px; color: #c00000; }\n"
                          "p.box { background-color: #0000ff; }\n");
        // The picture is 40 by 30, so at zoom 110 the zoom test expects it laid out at 44 by 33.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(0, 160, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        Write("pic.png", bytes.toStdString());
    }

    // Writes the bytes with an explicit size, so zero bytes inside the PNG are kept; a failed open
    // fails the test and returns early, leaving no file.
    void Write(const std::string& name, const std::string& bytes) const {
        QFile file(Dir.filePath(QString::fromStdString(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // The folder's path in CP1251 and ending in a slash: the form in which LoadFromString takes
    // the page's location, against which page.css and pic.png on the page are found.
    std::string Location1251() const { return Utf8ToCp1251(Dir.path().toStdString()) + "/"; }

    // Removed with everything in it when the TPageFolder is destroyed; cleanup drops the folder
    // after each test.
    QTemporaryDir Dir;
};

// "ящер" occurs three times in different letter cases and "Ещё"/"ЕЩЕ" occurs in both spellings,
// which the find test counts on; the title "Дракон" is the file name offered when saving as PDF.
const std::string kPage =
    "<html><head><title>Дракон</title><link rel=\"stylesheet\" href=\"page.css\"></head>"
    "<body><h1>Дракон</h1><p>Огромный ящер. Живёт в горах, ест железо.</p>"
    "<p><img src=\"pic.png\"></p><p class=\"box\">Ещё раз ящер и ЕЩЕ раз ЯЩЕР.</p>"
    "</body></html>"_cp;

// The pixel size of the text at the first occurrence of `text` (-1 when not found).
int PixelSizeAt(const THtmlViewer& viewer, const QString& text) {
    // Returns -1 when the text is missing; 0 when found but no pixel size is set.
    QTextCursor found = viewer.document()->find(text);
    if (found.isNull())
        return -1;
    // charFormat gives the format of the character before the cursor, so the cursor is put one
    // past the match's start to read the first matched character.
    QTextCursor inside(viewer.document());
    inside.setPosition(found.selectionStart() + 1);
    return inside.charFormat().intProperty(QTextFormat::FontPixelSize);
}

// Returns the width and height set on the first image in the document, or an empty size when there
// is none; an image shown at its own size has neither set, so it reads 0 by 0.
QSizeF PictureSize(const THtmlViewer& viewer) {
    for (QTextBlock block = viewer.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                return {image.width(), image.height()};
            }
    return {};
}

// Sends one wheel event at the widget's centre, with the vertical angle delta as given and no
// pixel delta; 120 is one notch. sendEvent delivers it at once, so the caller can check the result
// on the next line.
void WheelOver(QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF point(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(point, target->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// -1 when the key is absent, which no zoom level equals.
int StoredZoom() {
    return TUserSettings().value(QStringLiteral("view/zoom"), -1).toInt();
}

// Waits up to 30 seconds. On a timeout, a missing program or a nonzero exit it returns a marker
// with the tool's error output, so the check that follows fails and its message shows why.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(tool.readAllStandardError()));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The checks every PDF of the page must pass: a PDF file with one page or more holding the
// page's text, its picture and the colours of its style sheet.
void VerifyPagePdf(const QString& path, const QString& text) {
    // The file must open, else the test fails and returns here.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // An image object in the file shows that the picture was written into the PDF.
    QVERIFY(bytes.contains("/Subtype /Image"));
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    // pdfinfo prints a "Pages:" line, whose count must be at least 1.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() >= 1, qPrintable(info));
    const QString words = RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY2(words.contains(text), qPrintable(words));
    // The first page at a low resolution: the heading's red, the picture's green, the box's blue.
    QTemporaryDir out;
    // Renders only page 1 at 40 dots per inch, to files starting with "p" in a temporary folder;
    // the tool picks the rest of the name, so the result is found by listing *.png. A failing
    // render shows up as an empty list.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-png"), path, out.filePath(QStringLiteral("p"))});
    const QStringList images = QDir(out.path()).entryList({QStringLiteral("*.png")});
    QVERIFY(!images.isEmpty());
    const QImage page(out.filePath(images.first()));
    // Each colour counts once any one pixel passes its thresholds, which leave room for the
    // rendered values to shift: #c00000 has red 192 over 150, the picture's green 160 is over 120,
    // and the box's blue 255 is over 180.
    bool red = false, green = false, blue = false;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            red = red || (c.red() > 150 && c.green() < 80 && c.blue() < 80);
            green = green || (c.green() > 120 && c.red() < 60 && c.blue() < 60);
            blue = blue || (c.blue() > 180 && c.red() < 60 && c.green() < 60);
        }
    QVERIFY(red);
    QVERIFY(green);
    QVERIFY(blue);
}

} // namespace

// Window owns both viewers as child widgets, so Viewer and Second are plain pointers that die with
// Window.
class TViewerZoomFindPrintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TPageFolder> Folder;
    std::unique_ptr<QWidget> Window;
    THtmlViewer* Viewer = nullptr;
    THtmlViewer* Second = nullptr;

    // Every page here shares the same folder, so the relative names on the page resolve to the
    // style sheet and picture written by TPageFolder.
    void ShowPage(THtmlViewer& viewer) { viewer.LoadFromString(kPage, Folder->Location1251()); }

private slots:
    // The shared zoom is reset first, so each test starts from the same level: the first Ctrl+plus
    // below must give 110 from a 20px body.
    void init() {
        TViewerZoom::Instance().Reset();
        Folder = std::make_unique<TPageFolder>();
        Window = std::make_unique<QWidget>();
        Window->setWindowTitle(QStringLiteral("Окно"));
        auto* layout = new QVBoxLayout(Window.get());
        Viewer = new THtmlViewer(Window.get());
        Second = new THtmlViewer(Window.get());
        layout->addWidget(Viewer);
        layout->addWidget(Second);
        Window->resize(500, 600);
        ShowPage(*Viewer);
        ShowPage(*Second);
        // Shown and made active before the key clicks: shortcuts and focus checks need an active
        // window, and the wait fails the test if it never becomes active.
        Window->show();
        QApplication::setActiveWindow(Window.get());
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
        Viewer->setFocus();
    }

    // Tests install interceptors that capture their own locals; clearing them here keeps those
    // lambdas from outliving the test.
    void cleanup() {
        Window.reset();
        Folder.reset();
        SetPrintDialogInterceptor({});
        SetFileDialogInterceptor({});
    }

    // Zoom scales pixel sizes and picture sizes alike: at 110, 20px becomes 22, the 30px heading
    // 33, and the 40 by 30 picture 44 by 33.
    void zoomKeysScaleEveryViewerAndAreRemembered() {
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 20);
        QCOMPARE(PictureSize(*Viewer), QSizeF(0, 0)); // shown at its own size
        QTest::keyClick(Viewer, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 110);
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 22);
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Дракон")), 33);
        QCOMPARE(PictureSize(*Viewer), QSizeF(44, 33));
        QCOMPARE(PixelSizeAt(*Second, QStringLiteral("Огромный")), 22); // all viewers follow
        QCOMPARE(StoredZoom(), 110);

        QTest::keyClick(Viewer, Qt::Key_Equal, Qt::ControlModifier); // Ctrl+= is Ctrl+plus unshifted
        // Steps follow a fixed ladder, not plus or minus 10: 110, then 125, then 150 (20px gives
        // 30), and Ctrl+minus goes back one step to 125 (25px).
        QTest::keyClick(Viewer, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 150);
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 30);
        QTest::keyClick(Viewer, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 125);
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 25);
        // A page loaded while zoomed comes zoomed.
        ShowPage(*Second);
        QCOMPARE(PixelSizeAt(*Second, QStringLiteral("Огромный")), 25);
        // Ctrl+0 returns to 100, where the picture gets its own 40 by 30 written out and the
        // stored level is 100 again.
        QTest::keyClick(Viewer, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 100);
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 20);
        QCOMPARE(PictureSize(*Viewer), QSizeF(40, 30));
        QCOMPARE(StoredZoom(), 100);
    }

    // Twenty steps are enough to reach either end; at the smallest level the 20px body shows at
    // 10, half size.
    void zoomStaysWithinItsRangeAndTheStoredLevelComesBack() {
        for (int i = 0; i < 20; ++i)
            TViewerZoom::Instance().ZoomIn();
        QCOMPARE(TViewerZoom::Instance().Level(), TViewerZoom::kLargest);
        for (int i = 0; i < 20; ++i)
            TViewerZoom::Instance().ZoomOut();
        QCOMPARE(TViewerZoom::Instance().Level(), TViewerZoom::kSmallest);
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 10);

        // Stored levels out of range are clamped (1000 to 300, 5 to 50), and a value that is not a
        // number falls back to 100.
        struct {
            QVariant stored;
            int level;
        } cases[] = {{175, 175}, {1000, 300}, {5, 50}, {QStringLiteral("крупно"), 100}};
        for (const auto& c : cases) {
            TUserSettings().setValue(QStringLiteral("view/zoom"), c.stored);
            TViewerZoom::Instance().LoadLevel();
            QCOMPARE(TViewerZoom::Instance().Level(), c.level);
        }
        // After the last case the level is 100, and the viewer follows a level loaded from the
        // settings: 20px again.
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 20);
    }

    void ctrlWheelZoomsAndThePlainWheelScrolls() {
        // Only 80 high, so the page is taller than the viewport and the plain wheel has room to
        // scroll.
        Viewer->resize(300, 80);
        WheelOver(Viewer->viewport(), 120, Qt::ControlModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 110);
        // Wheel deltas add up: two halves of 60 make one notch, taking 110 to 125, and -240 is two
        // notches down, 125 to 110 to 100.
        WheelOver(Viewer->viewport(), 60, Qt::ControlModifier); // half a notch: not yet
        QCOMPARE(TViewerZoom::Instance().Level(), 110);
        WheelOver(Viewer->viewport(), 60, Qt::ControlModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 125);
        WheelOver(Viewer->viewport(), -240, Qt::ControlModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 100);
        const int before = Viewer->verticalScrollBar()->value();
        // Without Ctrl the wheel scrolls down, raising the scroll bar's value, and the zoom stays
        // at 100.
        WheelOver(Viewer->viewport(), -120, Qt::NoModifier);
        QCOMPARE(TViewerZoom::Instance().Level(), 100);
        QVERIFY(Viewer->verticalScrollBar()->value() > before);
    }

    // Only zoomable viewers follow the shared level: at 200, Viewer's 20px shows at 40 while
    // Second keeps 20.
    void notZoomableViewersKeepTheirSize() {
        Second->SetZoomable(false);
        TViewerZoom::Instance().SetLevel(200);
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 40);
        QCOMPARE(PixelSizeAt(*Second, QStringLiteral("Огромный")), 20);
    }

    void ctrlFFindsInThePageAheadOfTheWindowsShortcut() {
        // A window-wide Find action, counted each time it fires, to see which one gets Ctrl+F.
        auto* windowFind = new QAction(Window.get());
        windowFind->setShortcut(QKeySequence::Find);
        Window->addAction(windowFind);
        int windowSearches = 0;
        connect(windowFind, &QAction::triggered, [&windowSearches] { ++windowSearches; });

        // With the keyboard in the viewer, Ctrl+F opens the viewer's find bar with its edit
        // focused, and the window's action does not fire.
        QTest::keyClick(Viewer, Qt::Key_F, Qt::ControlModifier);
        TFindBar* bar = Viewer->FindBar();
        QVERIFY(bar && bar->isVisible());
        QVERIFY(bar->Edit->hasFocus());
        QCOMPARE(windowSearches, 0);
        // Ctrl+F again, with the keyboard in the bar, stays in the bar.
        QTest::keyClick(bar->Edit, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(windowSearches, 0);
        // Elsewhere in the window Ctrl+F is the window's.
        auto* field = new QLineEdit(Window.get());
        Window->layout()->addWidget(field);
        field->show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(windowSearches, 1);
        QVERIFY(field->hasFocus());
    }

    void findNextAndPreviousWrapRoundAndTakeYoAsYe() {
        Viewer->OpenFindBar();
        TFindBar* bar = Viewer->FindBar();
        test::TypeText(bar->Edit, QStringLiteral("ящер"));
        // Typing finds the first one; Enter and F3 go on, wrapping round; Shift+F3 goes back.
        const QString plain = Viewer->document()->toRawText();
        const auto positions = [&plain] {
            QList<int> found;
            for (int at = plain.indexOf(QStringLiteral("ящер"), 0, Qt::CaseInsensitive); at >= 0;
                 at = plain.indexOf(QStringLiteral("ящер"), at + 1, Qt::CaseInsensitive))
                found << at;
            return found;
        }();
        // The three occurrences, in order: "ящер" after "Огромный", "ящер" after "Ещё раз", and
        // "ЯЩЕР".
        QCOMPARE(positions.size(), 3);
        QCOMPARE(Viewer->textCursor().selectionStart(), positions[0]);
        // From the first match, Return goes to the second, F3 to the third, F3 again wraps to the
        // first, Shift+F3 wraps back to the third, and the Previous and Next buttons then step to
        // the second and back to the third.
        QTest::keyClick(bar->Edit, Qt::Key_Return);
        QCOMPARE(Viewer->textCursor().selectionStart(), positions[1]);
        QCOMPARE(Viewer->textCursor().selectedText(), QStringLiteral("ящер"));
        QTest::keyClick(bar->Edit, Qt::Key_F3);
        QCOMPARE(Viewer->textCursor().selectedText(), QStringLiteral("ЯЩЕР"));
        QTest::keyClick(bar->Edit, Qt::Key_F3);
        QCOMPARE(Viewer->textCursor().selectionStart(), positions[0]);
        QTest::keyClick(bar->Edit, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(Viewer->textCursor().selectionStart(), positions[2]);
        QTest::mouseClick(bar->PreviousButton, Qt::LeftButton);
        QCOMPARE(Viewer->textCursor().selectionStart(), positions[1]);
        QTest::mouseClick(bar->NextButton, Qt::LeftButton);
        QCOMPARE(Viewer->textCursor().selectionStart(), positions[2]);
        QVERIFY(bar->NotFoundLabel->isHidden());

        // "е" finds "ё" and the other way round, in any letter case.
        struct {
            QString typed;
            QString found;
        } cases[] = {{QStringLiteral("живет"), QStringLiteral("Живёт")},
                     {QStringLiteral("ЁЩЁ"), QStringLiteral("Ещё")},
                     {QStringLiteral("ещё раз я"), QStringLiteral("Ещё раз я")}};
        for (const auto& c : cases) {
            bar->Edit->clear();
            test::TypeText(bar->Edit, c.typed);
            QCOMPARE(Viewer->textCursor().selectedText(), c.found);
        }
        // The edit is not cleared, so the bar holds "ещё раз яххх", which the page does not
        // contain.
        test::TypeText(bar->Edit, QStringLiteral("ххх"));
        QVERIFY(bar->NotFoundLabel->isVisible());

        // F3 in the page goes on with the bar's text; Escape closes the bar, not the window.
        bar->Edit->clear();
        // "раз" occurs twice; F3 pressed in the page itself moves on to a later match, using the
        // bar's text.
        test::TypeText(bar->Edit, QStringLiteral("раз"));
        const int first = Viewer->textCursor().selectionStart();
        Viewer->setFocus();
        QTest::keyClick(Viewer, Qt::Key_F3);
        QVERIFY(Viewer->textCursor().selectionStart() > first);
        bar->Edit->setFocus();
        // Escape in the bar hides it and gives the keyboard back to the viewer, leaving the window
        // open.
        QTest::keyClick(bar->Edit, Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QVERIFY(Viewer->hasFocus());
        QVERIFY(Window->isVisible());
    }

    void ctrlPPrintsThroughThePrintDialog() {
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
        int dialogs = 0;
        // Stands in for the print dialog: it sends the printer's output to a PDF file and returns
        // true, as if the user had accepted.
        SetPrintDialogInterceptor([&](QPrinter& printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        TViewerZoom::Instance().SetLevel(200); // the printout is at the normal size all the same
        QTest::keyClick(Viewer, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(dialogs, 1);
        VerifyPagePdf(pdf, QStringLiteral("Огромный ящер"));
        // On screen the zoom stays: 20px at level 200 still shows at 40 after printing.
        QCOMPARE(PixelSizeAt(*Viewer, QStringLiteral("Огромный")), 40); // the page on screen is as it was

        // "Отмена" prints nothing.
        SetPrintDialogInterceptor([&](QPrinter& printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out.filePath(QStringLiteral("cancelled.pdf")));
            return false;
        });
        QTest::keyClick(Viewer, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(dialogs, 2);
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("cancelled.pdf"))));
    }

    void saveAsPdfWritesTheChosenFileOrSaysWhyNot() {
        QTemporaryDir out;
        QString offered;
        QString chosen = out.filePath(QStringLiteral("Дракон.pdf"));
        // Records the file name offered and answers with `chosen`; an empty `chosen` plays a
        // cancelled dialog.
        SetFileDialogInterceptor([&](const TFileDialog& dialog) {
            offered = dialog.FileName;
            return chosen;
        });
        test::TBoxRecorder boxes;
        QTest::keyClick(Viewer, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        // Ctrl+Shift+P saves as PDF, offering a name made from the page's title "Дракон".
        QCOMPARE(offered, QStringLiteral("Дракон.pdf")); // the page's title names the file
        VerifyPagePdf(chosen, QStringLiteral("Огромный ящер"));
        QVERIFY(boxes.Boxes.empty());

        // A folder that does not exist makes the write fail, which must show exactly one error box
        // with the reason.
        chosen = out.filePath(QStringLiteral("нет такой папки/Дракон.pdf"));
        Viewer->SavePageAsPdf();
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Caption, QStringLiteral("Ошибка"));
        QVERIFY(boxes.Boxes[0].Text.startsWith(QStringLiteral("Не удалось записать файл: ")));

        // A cancelled dialog writes nothing and shows no further box, so the count stays at 1.
        chosen.clear(); // "Отмена"
        Viewer->SavePageAsPdf();
        QCOMPARE(boxes.Boxes.size(), size_t(1));
    }

    // Content pages carry no <title>: the file is named after the page's heading, offered in the
    // documents folder, and the PDF carries that title.
    void pdfOfAPageWithoutATitleTakesItsHeading() {
        // The title is empty, and the heading is a div of class hdr1; the colon in "Гоблин: вожак"
        // is left out of the offered file name but kept in the PDF's title.
        Viewer->LoadFromString(
            "<html><head><title></title></head><body><p><img src=\"pic.png\"></p>"
            "<div class=\"hdr1\">Гоблин: вожак</div><p>Мелкий и злой.</p></body></html>"_cp,
            Folder->Location1251());
        QTemporaryDir out;
        // A kind is needed to construct it; the interceptor overwrites it with the dialog actually
        // shown.
        TFileDialog offered(TFileDialog::TKind::Open);
        const QString chosen = out.filePath(QStringLiteral("вожак.pdf"));
        SetFileDialogInterceptor([&](const TFileDialog& dialog) {
            offered = dialog;
            return chosen;
        });
        Viewer->SavePageAsPdf();
        QCOMPARE(offered.FileName, QStringLiteral("Гоблин вожак.pdf"));
        QCOMPARE(offered.InitialDir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        const QString info = RunTool(QStringLiteral("pdfinfo"), {chosen});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Гоблин: вожак\n"))),
                 qPrintable(info));
    }

    // 400 short paragraphs are more than one page holds, so the PDF must spread over several.
    void aLongPageFillsSeveralPages() {
        std::string html = "<html><body>";
        for (int i = 0; i < 400; ++i)
            html += "<p>Строка номер "_cp + std::to_string(i) + "</p>";
        Viewer->LoadFromString(html + "</body></html>", Folder->Location1251());
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("long.pdf"));
        // Writes from the document directly, with the title given, without any dialog.
        QVERIFY(WritePagePdf(*Viewer->document(), pdf, QStringLiteral("Длинная")));
        const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() >= 3, qPrintable(info));
        const QString words = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // Both the first and the last line must be in the PDF's text, so the start and the end of
        // the page both got in.
        QVERIFY(words.contains(QStringLiteral("Строка номер 0")));
        QVERIFY(words.contains(QStringLiteral("Строка номер 399")));
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TViewerZoomFindPrintTest)
#include "ViewerZoomFindPrintTest.moc"
