// The modules page on a small installation: the module and room lists with their notes, the page
// strip and its arrows, the entrances, picture and map pages with hints, the items window and the
// loading window.
#include "gui/modules/ModulesPage.h"
#include "ModalTestSupport.h"
#include "PagesTestSupport.h"
#include "core/app/ContentLibrary.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/PlayEngine.h"
#include "gui/modules/ItemsForm.h"
#include "gui/modules/LoadingForm.h"
#include "gui/modules/MapView.h"
#include "gui/modules/ModuleLists.h"
#include "gui/modules/PageButton.h"
#include "gui/play/GameTextPage.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/MenuViewerHooks.h"
#include "gui/ui/QtText.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <sys/stat.h>

namespace ovr {

using test::TInstallation;

namespace {

// A tower module with two pictures, a map, a map without its picture and entrances; a module of
// hundreds of pictures and no rooms; a module whose only picture entry is not a picture; a module
// with nothing but its name.
void WriteModules(const TInstallation& installation) {
    // Entrances: "gate" has a caption, "nowhere" names a room file that is never written, and
    // "hall" has no caption. The four [КАРТЫ] entries become strip buttons 3 to 6 in this order.
    installation.Write(
        "Modules/tower/tower.module",
        "[НАЗВАНИЕ]\nБашня\n[ПОДСКАЗКА]\nДля троих героев у старой башни\n"
        "[КАРТЫ]\nplan.map = План, small.png = Маленькая картинка, big.jpg = Большая картинка, "
        "nopic.map = Без картинки\n"
        "[ВХОД]\ngate = У ворот, nowhere = Пропавшая комната, hall\n"_cp);
    installation.Write("Modules/tower/gate.room", "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nУ ворот.\n"_cp);
    installation.Write("Modules/tower/hall.room", "[НАЗВАНИЕ]\nЗал 10\n[ТЕКСТ]\nЗал.\n"_cp);
    // The room is marked hidden, and its number 2 against hall's 10 sets the order expected in
    // listsShowTheSelectedModule: sector first, then "Зал 2" before "Зал 10".
    installation.Write("Modules/tower/hall2.room", "[НАЗВАНИЕ]\nЗал 2\n[СКРЫТЬ]\nда\n"_cp);
    installation.Write("Modules/tower/yard.sector", "[НАЗВАНИЕ]\nДвор\n"_cp);
    // Item files use the upper-case .ITEM extension. After loading, FindItem finds both "key" and
    // "lamp".
    installation.Write("Modules/tower/key.ITEM", "[НАЗВАНИЕ]\nКлюч\n[ОПИСАНИЕ]\nСтарый ключ.\n"_cp);
    installation.Write("Modules/tower/lamp.ITEM", "[НАЗВАНИЕ]\nЛампа\n[ОПИСАНИЕ]\nМасляная лампа.\n"_cp);
    // The hint areas read as x,y,width,height. The first two overlap from 40 to 60, and the third
    // lies wholly left of and above the picture. The fourth has a size close to the int maximum,
    // so its right edge ends up far past 100000 pixels.
    installation.Write("Modules/tower/plan.map",
                       "[НАЗВАНИЕ]\nПлан башни\n[ИЗОБРАЖЕНИЕ]\nplan.png\n[ТЕКСТ]\nПервый этаж.\n"
                       "[ПОДСКАЗКИ]\n10,10,50,50, Зал\n40,40,50,50, Лестница\n-100,-100,5,5, Вне картинки\n"
                       "100,0,2147483500,2147483500, До края света\n"_cp);
    // The map names a picture, missing.png, that is never written, so its page has text but no
    // bitmap.
    installation.Write("Modules/tower/nopic.map",
                       "[НАЗВАНИЕ]\nКарта без картинки\n[ИЗОБРАЖЕНИЕ]\nmissing.png\n[ТЕКСТ]\nТолько текст.\n"
                       "[ПОДСКАЗКИ]\n0,0,10,10, Нигде\n"_cp);
    installation.Write("Modules/plain/plain.module", "[НАЗВАНИЕ]\nПростой\n"_cp);
    // Three hundred picture entries plus the three fixed pages give the 303 strip buttons that
    // arrowsScrollTheStripAndResizingPullsItBack expects.
    std::string many = "[НАЗВАНИЕ]\nАльбом\n[КАРТЫ]\n"_cp;
    for (int i = 0; i < 300; ++i)
        many += "p" + std::to_string(i) + ".png = Картинка "_cp + std::to_string(i) + "\n";
    installation.Write("Modules/album/album.module", many);
    installation.Write("Modules/broken/broken.module",
                       "[НАЗВАНИЕ]\nСломанный\n[КАРТЫ]\nnot_a_picture.png = Не картинка\n"_cp);
    // Text under a .png name: the page still gets a button, giving 3 + 1 = 4, but no bitmap.
    installation.Write("Modules/broken/not_a_picture.png", "this is text, not a picture");
    // Names and hints that look like HTML naming a pipe: shown as written, nothing opened.
    const std::string pipe = installation.Path1251() + "Modules/marked/pipe.png";
    const std::string markup = "<b>Б</b><img src=\""_cp + pipe + "\">";
    installation.Write("Modules/marked/marked.module",
                       "[НАЗВАНИЕ]\n"_cp + markup + "\n[КАРТЫ]\nplan.map = "_cp + markup + "\n");
    installation.Write("Modules/marked/plan.map", "[НАЗВАНИЕ]\n"_cp + markup +
                                                      "\n[ИЗОБРАЖЕНИЕ]\nplan.png\n"_cp +
                                                      "[ПОДСКАЗКИ]\n0,0,50,50, "_cp + markup + "\n");
    // mkfifo creates no directories, so the module folder is made first.
    QVERIFY(QDir().mkpath(installation.Dir.path() + QStringLiteral("/Modules/marked")));
    // Opening a FIFO for reading blocks until some writer opens it. If the markup's img were ever
    // loaded, the test would hang instead of passing.
    QCOMPARE(::mkfifo(Cp1251ToUtf8(pipe).c_str(), 0600), 0);
    // Writes solid darkCyan images: 120x100 for the plan, 40x30 to be centred, and 1500x1200 to be
    // larger than the view and scroll.
    const auto picture = [&](const char* name, const char* format, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(installation.Dir.path() + QStringLiteral("/Modules/tower/") + QLatin1String(name),
                           format));
    };
    picture("plan.png", "PNG", 120, 100);
    picture("small.png", "PNG", 40, 30);
    picture("big.jpg", "JPG", 1500, 1200);
    // 60x60 covers the marked hint area at 0,0,50,50, so a point at 20,20 is on both the picture
    // and the area.
    QImage plan(60, 60, QImage::Format_RGB32);
    plan.fill(Qt::darkCyan);
    QVERIFY(plan.save(installation.Dir.path() + QStringLiteral("/Modules/marked/plan.png"), "PNG"));
}

void Click(QWidget* widget, const QPoint& point) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
}

void MouseMove(QWidget* widget, const QPoint& point) {
    // A buttonless move is sent directly, so the hover code runs before the next line checks the
    // hint.
    QMouseEvent move(QEvent::MouseMove, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// The darkest grey level of the widget's drawing inside the rectangle (255: nothing drawn).
int DarkestInk(QWidget* widget, const QRect& rect) {
    // The loops clamp the rectangle to the grabbed image. A rectangle wholly outside the image
    // runs no iterations and returns 255.
    const QImage image = widget->grab().toImage();
    int darkest = 255;
    for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), image.height() - 1); ++y)
        for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), image.width() - 1); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

bool IsGreyInk(int darkest) {
    // Anti-aliased grey text bottoms out between 0x70 and 0xA0, while black text goes below 0x40,
    // as the checks in listsShowTheSelectedModule use it.
    return darkest >= 0x70 && darkest <= 0xA0;
}

} // namespace

class TModulesPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TInstallation> Installation;
    std::unique_ptr<test::TBoxRecorder> StartupBoxes;
    std::unique_ptr<TovrMainForm> Form;
    TModulesPage* Page = nullptr;

    TModuleInfo* Module(const char* ident) const { return Page->FindModuleByIdent(ident); }

    // Finds the module's row by index and clicks its centre, so selection follows the user's path.
    // A module that is not listed fails the test.
    void ClickModule(const TModuleInfo* module) {
        for (int i = 0; i < Page->ModuleCount(); ++i) {
            if (Page->ModuleByIndex(i) == module) {
                Click(Page->ModuleList->viewport(),
                      Page->ModuleList->visualItemRect(Page->ModuleList->item(i)).center());
                return;
            }
        }
        QFAIL("module not listed");
    }

    bool WaitLoaded(const TModuleInfo* module) {
        // Loading completes through the main-thread queue, so this spins the event loop for up to
        // 10 s until Loaded is set.
        return QTest::qWaitFor([module] { return module->Loaded; }, 10000);
    }

    QStringList RoomNames() const {
        QStringList names;
        // List rows are mapped back to rooms with RoomByListIndex, so the names follow the list's
        // order and not the module's file order.
        for (int i = 0; i < Page->RoomList->model()->rowCount(); ++i)
            names << ToQString(Page->RoomByListIndex(i)->Name);
        return names;
    }

    void ClickPageButton(int index) {
        TPageButton* button = Page->PageButton(index);
        QVERIFY(button != nullptr);
        // A point 10,10 inside the button is enough to press it, whatever the button's width.
        Click(button, QPoint(10, 10));
    }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        Installation->WriteBook();
        WriteModules(*Installation);
        // The recorder exists before the window starts, so any start-up box is caught. Each box's
        // text is printed before the check, so a failure shows what appeared.
        StartupBoxes = std::make_unique<test::TBoxRecorder>();
        Form = test::StartMainWindow(*Installation);
        for (const TMessageBoxRequest& box : StartupBoxes->Boxes)
            qWarning("start-up box: %s", qPrintable(box.Text));
        QVERIFY(StartupBoxes->Boxes.empty());
        // Released here so it records only start-up and not the boxes each test checks for itself.
        StartupBoxes.reset();
        Page = Form->ModulesPage();
        QVERIFY(Page != nullptr);
        Form->SetPage(kModulesPage);
        // SetPage switches to the modules page before the check that start-up has finished.
        QVERIFY(Form->StartupDone());
    }

    void cleanup() {
        // The window is destroyed before its installation directory. ClearItemRegistry then
        // empties the item registry that loading filled, so the next test starts with no items.
        Form.reset();
        Installation.reset();
        ClearItemRegistry();
    }

    // A click on the module already selected brings its description page back to the front.
    void clickOnTheSelectedModuleShowsItsDescription() {
        TModuleInfo* tower = Module("tower");
        ClickModule(tower);
        QVERIFY(WaitLoaded(tower));
        // A freshly loaded module opens on its description page. Switching to the text page sets
        // up the second click on the same row.
        QCOMPARE(Page->ViewPages->currentIndex(), int(kInfoViewPage));
        Page->SelectPage(kTextViewPage);
        ClickModule(tower);
        QCOMPARE(Page->SelectedModule(), tower);
        QCOMPARE(Page->ViewPages->currentIndex(), int(kInfoViewPage));
    }

    void listsShowTheSelectedModule() {
        // The five modules written above: tower, plain, album, broken and marked.
        QCOMPARE(Page->ModuleCount(), 5);
        TModuleInfo* first = Page->ModuleByIndex(0);
        QCOMPARE(Page->SelectedModule(), first); // start-up selects the first module
        QVERIFY(WaitLoaded(first));
        TModuleInfo* tower = Module("tower");
        ClickModule(tower);
        QCOMPARE(Page->SelectedModule(), tower);
        QVERIFY(WaitLoaded(tower));
        // QTRY_COMPARE waits, because the list can fill after the Loaded flag is seen.
        QTRY_COMPARE(RoomNames(), (QStringList{"Двор", "Ворота", "Зал 2", "Зал 10"}));
        QCOMPARE(Page->RoomListHeader->text(), QStringLiteral("Башня"));
        QCOMPARE(Page->RoomList->currentIndex().row(), 0);
        // The hidden room is written in grey, the others in black.
        const auto rowRect = [this](int row) {
            return Page->RoomList->visualRect(Page->RoomList->model()->index(row, 0));
        };
        // Row 2 is the hidden "Зал 2" and is drawn in grey. Row 3, "Зал 10", is drawn in black.
        QVERIFY(IsGreyInk(DarkestInk(Page->RoomList->viewport(), rowRect(2))));
        QVERIFY(DarkestInk(Page->RoomList->viewport(), rowRect(3)) < 0x40);
        QVERIFY(Page->ModuleList->visualItemRect(Page->ModuleList->item(0)).height() ==
                TModuleRowDelegate::kRowHeight);
        QVERIFY(Page->RoomList->visualRect(Page->RoomList->model()->index(0, 0)).height() ==
                TRoomRowDelegate::kRowHeight);
    }

    void emptyRoomListSaysWhy() {
        QCOMPARE(TRoomListHandler::Placeholder(nullptr), QStringLiteral("Модуль не выбран..."));
        TModuleInfo* album = Module("album");
        ClickModule(album);
        // Loading may already be done when this check runs, so the album's text is either the
        // loading note or the empty-list note.
        QCOMPARE(TRoomListHandler::Placeholder(album), album->Loaded
                                                           ? QStringLiteral("Нет комнат или секторов")
                                                           : QStringLiteral("Загружается..."));
        QVERIFY(WaitLoaded(album));
        QTRY_COMPARE(Page->RoomList->model()->rowCount(), 0);
        QCOMPARE(TRoomListHandler::Placeholder(album), QStringLiteral("Нет комнат или секторов"));
        // The note is drawn in grey in the list's top left corner.
        QVERIFY(IsGreyInk(DarkestInk(Page->RoomList->viewport(), QRect(0, 0, 200, 18))));
        ClickModule(Module("tower"));
        QVERIFY(WaitLoaded(Module("tower")));
        QTRY_COMPARE(Page->RoomList->model()->rowCount(), 4);
    }

    // Every picture page of the strip has a glyph: a landscape for a picture, a folded map for a
    // map (the first five picture buttons; the strip shows no more at once).
    void everyPicturePageHasAGlyph() {
        ClickModule(Module("tower"));
        // Counts the glyph's pixels with non-zero alpha. More than 40 means something was drawn.
        const auto drawn = [](const QPixmap& glyph) {
            const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            return opaque;
        };
        QCOMPARE(Page->PageButtonCount(),
                 7); // description, text, map of rooms, plan.map, two pictures, nopic.map
        for (int i = 0; i < Page->PageButtonCount(); ++i)
            QVERIFY2(drawn(Page->PageButton(i)->Glyph()) > 40, qPrintable(Page->PageButton(i)->Caption()));
        const QImage map = Page->PageButton(3)->Glyph().toImage();
        // Buttons 3 and 6 are both maps and share one glyph. Buttons 4 and 5 are both pictures and
        // share another, different from the map's.
        QCOMPARE(Page->PageButton(6)->Glyph().toImage(), map);
        QCOMPARE(Page->PageButton(4)->Glyph().toImage(), Page->PageButton(5)->Glyph().toImage());
        QVERIFY(Page->PageButton(4)->Glyph().toImage() != map);
    }

    // A module row too narrow for its subtitle shows the name and subtitle whole as its tooltip;
    // a row that shows them whole has none.
    void aCutModuleRowShowsItsTooltip() {
        QListWidget& modules = *Page->ModuleList;
        int tower = -1;
        for (int i = 0; i < modules.count(); ++i)
            if (modules.item(i)->text() == QStringLiteral("Башня"))
                tower = i;
        QVERIFY(tower >= 0);
        // Any tooltip already showing is hidden first and awaited, so an old tip cannot pass for
        // the new one. A ToolTip help event is then sent at the row's centre.
        const auto askTip = [&] {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
                return QStringLiteral("<a tooltip stayed>");
            const QPoint at = modules.visualItemRect(modules.item(tower)).center();
            QHelpEvent tip(QEvent::ToolTip, at, modules.viewport()->mapToGlobal(at));
            QApplication::sendEvent(modules.viewport(), &tip);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const struct {
            int width;
            const char* tip;
        } cases[] = {{60, "Башня\nДля троих героев у старой башни"}, {600, ""}};
        for (const auto& c : cases) {
            // At 60 px the subtitle is cut and the row shows both lines as a tip. At 600 px the
            // row shows everything, so there is no tip. qWait lets the layout settle after
            // setSizes.
            Page->ModuleViewSplitter->setSizes({c.width, 800});
            QTest::qWait(20);
            QCOMPARE(askTip(), QString::fromUtf8(c.tip));
        }
    }

    void stripButtonsOneDownAtATime() {
        ClickModule(Module("tower"));
        QCOMPARE(Page->PageButtonCount(), 7);
        QCOMPARE(Page->PageButton(0)->Caption(), QStringLiteral("Описание и начало"));
        QCOMPARE(Page->PageButton(1)->Caption(), QStringLiteral("Текст модуля"));
        QCOMPARE(Page->PageButton(2)->Caption(), QStringLiteral("Схема"));
        QCOMPARE(Page->PageButton(3)->Caption(), QStringLiteral("План башни"));
        QCOMPARE(Page->PageButton(5)->Caption(), QStringLiteral("Большая картинка"));
        // The description page is down when a module is selected.
        QCOMPARE(Page->DownPageIndex(), 0);
        QCOMPARE(Page->ViewPages->currentIndex(), int(kInfoViewPage));
        ClickPageButton(1);
        QCOMPARE(Page->DownPageIndex(), 1);
        QCOMPARE(Page->ViewPages->currentIndex(), int(kTextViewPage));
        for (int i = 0; i < Page->PageButtonCount(); ++i)
            QCOMPARE(Page->PageButton(i)->Down(), i == 1);
        ClickPageButton(1); // pressing it again keeps it down
        QCOMPARE(Page->DownPageIndex(), 1);
        // An index past the last page, 99 against 7 buttons, selects the last page, 6. It is
        // nopic.map, and maps share the picture view page.
        Page->SelectPage(99);
        QCOMPARE(Page->DownPageIndex(), 6);
        QCOMPARE(Page->ViewPages->currentIndex(), int(kPictureViewPage));
    }

    void arrowsScrollTheStripAndResizingPullsItBack() {
        Form->resize(870, 636);
        ClickModule(Module("album"));
        QCOMPARE(Page->PageButtonCount(), 303);
        // Assumes about 180 px per button and at least one visible: a bar 720 px wide shows 4
        // buttons.
        const int visible = std::max(1, Page->PageButtonBar->width() / 180);
        QCOMPARE(Page->FirstVisiblePage(), 0);
        // The left arrow at the start leaves the strip where it is.
        Click(Page->StripLeftButton, QPoint(5, 5));
        QCOMPARE(Page->FirstVisiblePage(), 0);
        Click(Page->StripRightButton, QPoint(5, 5));
        QCOMPARE(Page->FirstVisiblePage(), 1);
        QCOMPARE(Page->PageButton(1)->x(), 0);
        Page->SelectPage(302);
        // Selecting page 302 scrolls until it is the rightmost visible button: with 4 visible the
        // first is 299.
        QCOMPARE(Page->FirstVisiblePage(), 303 - visible); // the down button is the rightmost visible one
        Click(Page->StripRightButton, QPoint(5, 5));
        // At the end of the strip the right arrow no longer moves it.
        QCOMPARE(Page->FirstVisiblePage(), 303 - visible);
        QVERIFY(Page->PageButton(302)->geometry().right() < Page->PageButtonBar->width());
        // Wider: the strip moves back so that no room is left empty at the right.
        Form->resize(1280, 700);
        QTRY_VERIFY(Page->PageButtonBar->width() / 180 > visible);
        const int wider = Page->PageButtonBar->width() / 180;
        // After widening, the first visible page moves back to 303 - wider, so the last button
        // stays at the right edge with no empty room after it.
        QCOMPARE(Page->FirstVisiblePage(), 303 - wider);
        // The smallest window: still one button visible, nothing outside the strip.
        Form->resize(Form->minimumSizeHint());
        // QTRY waits for the layout after the resize. Even at minimum size button 302 starts
        // inside the bar.
        QTRY_VERIFY(Page->PageButton(302)->geometry().left() >= 0);
        QVERIFY(Page->PageButton(302)->geometry().left() < std::max(Page->PageButtonBar->width(), 1));
    }

    void entrancesOfLoadedRoomsChooseTheRoom() {
        TModuleInfo* tower = Module("tower");
        ClickModule(tower);
        QVERIFY(WaitLoaded(tower));
        // Three entrances are listed, but "nowhere" has no room, so only two viewers appear.
        QTRY_COMPARE(Page->EntranceViewers().size(), size_t(2));
        const std::vector<THtmlViewer*> viewers = Page->EntranceViewers();
        QCOMPARE(ViewerTag(viewers[0]), 0);
        // Tags are positions in the entrance list, so the viewer for "hall" keeps tag 2.
        QCOMPARE(ViewerTag(viewers[1]), 2); // the missing room's entrance keeps its place
        QCOMPARE(viewers[0]->toPlainText(), QStringLiteral("У ворот"));
        // "hall" has no caption, so its viewer shows the room's name instead.
        QCOMPARE(viewers[1]->toPlainText(), QStringLiteral("Зал 10"));
        QVERIFY(viewers[1]->y() >= viewers[0]->y() + viewers[0]->height());
        QVERIFY(viewers[0]->height() > 5);
        QCOMPARE(viewers[0]->width(), Page->EntranceScrollBox->viewport()->width());

        // Under the mouse the entrance turns pale green.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(viewers[1], &enter);
        // The mask drops the alpha byte before comparing with kHotViewerColour.
        QCOMPARE(viewers[1]->DefBackground().rgb() & 0xFFFFFF, kHotViewerColour);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(viewers[1], &leave);
        QVERIFY((viewers[1]->DefBackground().rgb() & 0xFFFFFF) != kHotViewerColour);

        // Pressed inside and released outside: nothing chosen.
        QTest::mousePress(viewers[1]->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(viewers[1]->viewport(), Qt::LeftButton, {}, QPoint(3, 500));
        QTest::qWait(10);
        QCOMPARE(Page->ViewPages->currentIndex(), int(kInfoViewPage));
        // A click with any button enters the entrance's room: its text is on the game text page.
        QTest::mouseClick(viewers[1]->viewport(), Qt::RightButton, {}, QPoint(3, 3));
        QTRY_COMPARE(Page->ViewPages->currentIndex(), int(kTextViewPage));
        QVERIFY(Page->TextPage->GameTextViewer->toPlainText().contains(QStringLiteral("Зал.")));
    }

    void picturePageCentresOrScrolls() {
        ClickModule(Module("tower"));
        ClickPageButton(4);
        QCOMPARE(Page->ViewPages->currentIndex(), int(kPictureViewPage));
        TMapView* view = Page->MapView;
        QCOMPARE(view->CaptionHeader->text(), QStringLiteral("Маленькая картинка"));
        QCOMPARE(view->MapBitmap().size(), QSize(40, 30));
        QVERIFY(view->MapTextViewer->isHidden());
        const QSize box = view->PictureScrollBox->viewport()->size();
        QCOMPARE(view->PictureBox->size(), box);
        // A picture smaller than the view is centred: a 600x400 viewport puts the 40x30 picture at
        // (280, 185).
        QCOMPARE(view->PictureOffset(), QPoint((box.width() - 40) / 2, (box.height() - 30) / 2));
        ClickPageButton(5); // a JPEG larger than the view
        QCOMPARE(view->MapBitmap().size(), QSize(1500, 1200));
        // A picture larger than the view sits at 0,0, and the box takes the picture's own size, so
        // the scroll box scrolls it.
        QCOMPARE(view->PictureOffset(), QPoint(0, 0));
        QCOMPARE(view->PictureBox->size(), QSize(1500, 1200));
    }

    void mapPageSplitsAndShowsHints() {
        ClickModule(Module("tower"));
        ClickPageButton(3);
        TMapView* view = Page->MapView;
        QCOMPARE(view->CaptionHeader->text(), QStringLiteral("План башни"));
        QVERIFY(view->MapSplit());
        QVERIFY(!view->MapTextViewer->isHidden());
        QVERIFY(view->MapTextViewer->toPlainText().contains(QStringLiteral("Первый этаж.")));
        // A map with text opens split, with three quarters of the splitter for the picture.
        QCOMPARE(view->MapSplitRatio(), 0.75f);
        const QPoint offset = view->PictureOffset();
        // Points are given relative to PictureOffset because the plan is centred. 20,20 lies only
        // in "Зал" (10..60).
        MouseMove(view->PictureBox, offset + QPoint(20, 20));
        QVERIFY(view->HintShown());
        QCOMPARE(view->HintText(), QStringLiteral("Зал"));
        MouseMove(view->PictureBox, offset + QPoint(45, 45)); // both areas: the later one
        QCOMPARE(view->HintText(), QStringLiteral("Лестница"));
        // 95,5 is above and right of both hall and stair areas and left of x=100, so no hint is
        // shown.
        MouseMove(view->PictureBox, offset + QPoint(95, 5));
        QVERIFY(!view->HintShown());
        MouseMove(view->PictureBox, offset + QPoint(105, 5)); // an area reaching far past the picture
        QCOMPARE(view->HintText(), QStringLiteral("До края света"));
        // HintRect is in box coordinates: its left edge is the picture offset plus 100.
        QVERIFY(view->HintRect().left() == offset.x() + 100 && view->HintRect().right() > 100000);
        MouseMove(view->PictureBox, offset + QPoint(20, 20));
        QVERIFY(view->HintShown());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(view->PictureBox, &leave);
        QVERIFY(!view->HintShown());
        MouseMove(view->PictureBox, offset + QPoint(20, 20));
        Form->SetPage(kDicePage); // another page of the window hides it too
        QVERIFY(!view->HintShown());
        Form->SetPage(kModulesPage);

        // The splitter position the user left holds for the next map.
        view->MapSplitter->setSizes({200, view->MapSplitter->width() - 200});
        ClickPageButton(4);
        QVERIFY(!view->MapSplit());
        const float ratio = view->MapSplitRatio();
        QVERIFY(ratio > 0.01f && ratio < 0.7f);
        ClickPageButton(3);
        // Returning to the map restores the 200 px pane, within 2 px for rounding.
        QVERIFY(qAbs(view->PictureScrollBox->width() - 200) <= 2);
    }

    void markupInNamesAndHintsShowsAsWritten() {
        const QString markup = QStringLiteral("<b>Б</b><img src=\"") + Installation->Dir.path() +
                               QStringLiteral("/Modules/marked/pipe.png\">");
        // The tooltip is HTML. Converting it back to plain text and comparing with the raw markup
        // shows that the markup was escaped rather than rendered.
        const auto shownText = [](const QString& tip) {
            return QTextDocumentFragment::fromHtml(tip).toPlainText();
        };
        ClickModule(Module("marked"));
        QCOMPARE(shownText(Page->PageButton(3)->toolTip()), markup);
        ClickPageButton(3);
        TMapView* view = Page->MapView;
        QCOMPARE(view->CaptionHeader->text(), markup);
        MouseMove(view->PictureBox, view->PictureOffset() + QPoint(20, 20));
        QCOMPARE(view->HintText(), markup);
        // QTRY waits for the tooltip to appear after the hover.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownText(QToolTip::text()), markup);
    }

    void brokenPictureLeavesTheViewEmpty() {
        test::TBoxRecorder boxes;
        ClickModule(Module("broken"));
        ClickPageButton(3);
        QCOMPARE(Page->MapView->CaptionHeader->text(), QStringLiteral("Не картинка"));
        // The text file fails to decode, so there is no bitmap and the box is 0x0. No error box is
        // raised.
        QVERIFY(Page->MapView->MapBitmap().isNull());
        QCOMPARE(Page->MapView->PictureBox->size(), QSize(0, 0));
        QVERIFY(boxes.Boxes.empty());
        QCOMPARE(Page->PageButtonCount(), 4);
    }

    void mapWithoutPictureAndModuleWithoutPages() {
        test::TBoxRecorder boxes;
        ClickModule(Module("tower"));
        ClickPageButton(6);
        TMapView* view = Page->MapView;
        QCOMPARE(view->CaptionHeader->text(), QStringLiteral("Карта без картинки"));
        QVERIFY(view->MapSplit());
        QVERIFY(view->MapTextViewer->toPlainText().contains(QStringLiteral("Только текст.")));
        QVERIFY(view->MapBitmap().isNull());
        QCOMPARE(view->PictureBox->size(), QSize(0, 0)); // nothing under the mouse, no hint

        ClickModule(Module("plain"));
        // A module with only a name has just the three fixed pages and no entrances.
        QCOMPARE(Page->PageButtonCount(), 3);
        QCOMPARE(Page->DownPageIndex(), 0);
        QCOMPARE(Page->ViewPages->currentIndex(), int(kInfoViewPage));
        QVERIFY(Page->EntranceViewers().empty());
        QVERIFY(boxes.Boxes.empty());
    }

    void itemsWindowListsDescribedItems() {
        test::TBoxRecorder boxes;
        Form->Engine().ShowItemDescriptions({});
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("Описаний пока нет"));
        QVERIFY(FindItem("lamp") != nullptr && FindItem("key") != nullptr);

        // The list is sorted by caption, with "Ключ" first, and the named item "key" is selected
        // at the start.
        TovrItemsForm form("key", Form.get());
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Описания вещей и прочего (информация для ведущего)"));
        QCOMPARE(form.ItemList->count(), 2);
        QCOMPARE(form.ItemList->item(0)->text(), QStringLiteral("Ключ"));
        QCOMPARE(form.ItemList->currentRow(), 0);
        QVERIFY(form.ItemViewer->toPlainText().contains(QStringLiteral("Старый ключ.")));
        Click(form.ItemList->viewport(), form.ItemList->visualItemRect(form.ItemList->item(1)).center());
        QVERIFY(form.ItemViewer->toPlainText().contains(QStringLiteral("Масляная лампа.")));
        TovrItemsForm unknown("nothing", Form.get());
        unknown.show();
        // An ident with no item falls back to the first row.
        QCOMPARE(unknown.ItemList->currentRow(), 0);

        // Shown modally from the window, closed by its button.
        bool seen = false;
        // Armed before ShowItemDescriptions, which blocks in the window's modal loop until
        // CloseButton ends it.
        test::WhenModal(this, [&] {
            auto* modal = qobject_cast<TovrItemsForm*>(QApplication::activeModalWidget());
            QVERIFY(modal != nullptr);
            seen = modal->ItemList->currentItem()->text() == QStringLiteral("Лампа");
            Click(modal->CloseButton, QPoint(5, 5));
        });
        Form->Engine().ShowItemDescriptions("lamp");
        QVERIFY(seen);
    }

    void loadingWindowWaitsForItsModule() {
        // The two modules start-up did not select.
        TModuleInfo* waited = Page->ModuleByIndex(1);
        TModuleInfo* other = Page->ModuleByIndex(2);
        // Only module 0 was selected at start-up, so modules 1 and 2 are still unloaded.
        QVERIFY(!waited->Loaded && !other->Loaded);
        // The completion is held back until the window has been looked at.
        const std::shared_ptr<TMainThreadQueue> windowQueue = MainThreadQueue();
        // With the pumped queue installed, load completions are queued and run only when PumpUntil
        // runs them. The loading window therefore stays up until the check inside it pumps.
        auto held = std::make_shared<TPumpedQueue>();
        SetMainThreadQueue(held);
        bool openAfterOther = false;
        test::WhenModal(this, [&] {
            TovrLoadingForm* form = Form->LoadingForm();
            QVERIFY(form != nullptr && form->isVisible());
            QCOMPARE(form->MessageLabel->text(),
                     QStringLiteral("Загрузка модуля. Пожалуйста,  подождите..."));
            // Another module's completion must leave this window open, because it waits only for
            // its own module.
            Form->ModuleLoaded(other); // another module's completion
            openAfterOther = Form->LoadingForm() == form && form->isVisible();
            // Running the held completions loads "waited", which closes the window and lets
            // EnsureModuleLoaded below return.
            held->PumpUntil([&] { return waited->Loaded; }, std::chrono::seconds(10));
        });
        Form->EnsureModuleLoaded(*waited);
        // The window's own queue is put back, so later tests see completions run normally.
        SetMainThreadQueue(windowQueue);
        QVERIFY(openAfterOther);
        QVERIFY(waited->Loaded);
        QVERIFY(Form->LoadingForm() == nullptr);
        Form->EnsureModuleLoaded(*waited); // loaded: no window
        QVERIFY(Form->LoadingForm() == nullptr);
    }

    // Escape and a close request leave the loading window open: the wait, and the move behind it,
    // end only once its module has loaded. A wait begun inside it closes its own window, and the
    // outer window closes as its module loads meanwhile.
    void loadingWindowStaysUntilItsModuleHasLoaded() {
        TModuleInfo* outer = Page->ModuleByIndex(1);
        TModuleInfo* inner = Page->ModuleByIndex(2);
        QVERIFY(!outer->Loaded && !inner->Loaded);
        const std::shared_ptr<TMainThreadQueue> windowQueue = MainThreadQueue();
        auto held = std::make_shared<TPumpedQueue>();
        SetMainThreadQueue(held);
        bool stayedOpen = false;
        bool innerLoaded = false;
        bool outerClosedMeanwhile = false;
        // singleShot(0) fires inside the loading window's loop, which EnsureModuleLoaded(*outer)
        // opens. The first check skips any window that is not outer's.
        QTimer::singleShot(0, this, [&] {
            TovrLoadingForm* form = Form->LoadingForm();
            if (form == nullptr || form->Module != outer)
                return;
            QTest::keyClick(form, Qt::Key_Escape);
            form->close();
            QCoreApplication::processEvents();
            stayedOpen = Form->LoadingForm() == form && form->isVisible();
            // Armed before the inner wait so that pumping runs inside the inner loading window's
            // loop. It loads both modules, closing both windows.
            QTimer::singleShot(0, this, [&] {
                held->PumpUntil([&] { return outer->Loaded && inner->Loaded; }, std::chrono::seconds(10));
            });
            // Opens a second loading window over the first and blocks until inner has loaded.
            Form->EnsureModuleLoaded(*inner);
            innerLoaded = inner->Loaded;
            outerClosedMeanwhile = Form->LoadingForm() == nullptr;
            // A window left open would wait for ever: the test fails instead.
            if (TovrLoadingForm* left = Form->LoadingForm())
                left->ModuleLoaded(left->Module);
        });
        Form->EnsureModuleLoaded(*outer);
        SetMainThreadQueue(windowQueue);
        QVERIFY(stayedOpen);
        QVERIFY(outer->Loaded);
        QVERIFY(innerLoaded);
        QVERIFY(outerClosedMeanwhile);
        QVERIFY(Form->LoadingForm() == nullptr);
    }
};

} // namespace ovr

// Creates the QApplication and runs each private slot between init and cleanup.
QTEST_MAIN(ovr::TModulesPageTest)
#include "ModulesPageTest.moc"
