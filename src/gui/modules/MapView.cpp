/*
 * Shows either a plain picture or a map. The picture sits in a scroll area and is drawn by an
 * inner paint box, which forwards mouse moves for hint hit-testing. ShowMap also fills and shows
 * the text pane and keeps a pointer to the caller's map. ShowPicture, ShowNothing and ForgetMap
 * drop that pointer, so hints are only tested while a map is set. The splitter ratio is recorded
 * when leaving the map layout and reapplied on the next map. An event filter on the viewport and
 * the scroll bars refits the box and hides hints.
 */
#include "gui/modules/MapView.h"

#include "core/modules/MapInfo.h"
#include "core/modules/ModulePages.h"
#include "core/text/Folders.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/LayoutKeys.h"
#include "gui/ui/Pictures.h"
#include "gui/ui/QtText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace ovr {

namespace {
// 2^24 = 16777216: clamped coordinates plus the picture offset, and minus 1, stay far within int
// range.
constexpr int32_t kFarAway = 1 << 24;                // pixels: beyond any picture
// 24 h = 86,400,000 ms. The hint is effectively hidden only by HideMapHint or by leaving its area.
constexpr int kHintShownForMs = 24 * 60 * 60 * 1000; // as long as the mouse stays
} // namespace

// Draws the picture, centred when it is smaller than the box, and reports the mouse.
class TMapView::TPaintBox : public QWidget {
public:
    // Mouse tracking makes moves arrive without a button held. The box has no parent until
    // setWidget takes it into the scroll area.
    explicit TPaintBox(TMapView& view) : QWidget(nullptr), View(view) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        Guarded([&] {
            // With no image nothing is painted; SizePaintBox has then shrunk the box to 0 x 0.
            if (View.MapBitmap_.isNull())
                return;
            QPainter painter(this);
            // White fills the margins left around a picture centred in a larger box.
            painter.fillRect(rect(), Qt::white);
            painter.drawImage(View.PictureOffset(), View.MapBitmap_);
        });
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        Guarded([&] {
            const QPoint point = event->position().toPoint();
            View.HitTestHints(point.x(), point.y());
        });
    }
    void leaveEvent(QEvent*) override {
        Guarded([&] { View.HideMapHint(); });
    }

private:
    TMapView& View;
};

TMapView::TMapView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CaptionHeader = MakeBlueHeaderBar(QString(), this);
    CaptionHeader->setObjectName(QStringLiteral("CaptionHeader"));
    column->addWidget(CaptionHeader);

    MapSplitter = new QSplitter(Qt::Horizontal, this);
    MapSplitter->setObjectName(QStringLiteral("MapSplitter"));
    KeepLayoutKey(*MapSplitter, "Splitter9"); // the key its layout was saved under
    MapSplitter->setChildrenCollapsible(false);
    PictureScrollBox = new QScrollArea(MapSplitter);
    PictureScrollBox->setObjectName(QStringLiteral("PictureScrollBox"));
    PictureScrollBox->setWidgetResizable(false);
    PictureScrollBox->setBackgroundRole(QPalette::Base);
    PictureBox = new TPaintBox(*this);
    PictureBox->setObjectName(QStringLiteral("PictureBox"));
    // Starts empty; SizePaintBox gives it its size once a picture loads.
    PictureBox->resize(0, 0);
    PictureScrollBox->setWidget(PictureBox);
    MapTextViewer = new THtmlViewer(MapSplitter);
    MapTextViewer->setObjectName(QStringLiteral("MapTextViewer"));
    MapTextViewer->SetServerRoot(AppDir());
    // The map's text breaks its lines between words only: a heading word wider than the pane
    // scrolls rather than breaking in two, and the pane keeps room for a heading's word.
    MapTextViewer->setWordWrapMode(QTextOption::WordWrap);
    MapTextViewer->setMinimumWidth(190);
    // The text pane stays hidden until the first map splits the view.
    MapTextViewer->hide();
    MapSplitter->addWidget(PictureScrollBox);
    MapSplitter->addWidget(MapTextViewer);
    column->addWidget(MapSplitter, 1);

    // Viewport resizes refit the box; mouse moves over either scroll bar hide the hint.
    PictureScrollBox->viewport()->installEventFilter(this);
    PictureScrollBox->horizontalScrollBar()->installEventFilter(this);
    PictureScrollBox->verticalScrollBar()->installEventFilter(this);
    connect(MapTextViewer, &THtmlViewer::HotSpotClick, this, &TMapView::HotSpotClick);
}

void TMapView::ShowPicture(const QString& caption, const std::string& path1251) {
    HideMapHint();
    // Clearing the map first means the picture's mouse moves find no hints.
    Map_ = nullptr;
    // The ratio is recorded before the text pane hides, while the split widths still hold.
    UnsplitForPicture();
    LoadBitmap(path1251);
    CaptionHeader->setText(caption);
}

void TMapView::ShowMap(const QString& caption, TMapInfo& map, const std::string& dir1251) {
    HideMapHint();
    Map_ = &map;
    // The text is loaded and the split applied before the bitmap, whose sizing reads the
    // viewport's size.
    MapTextViewer->LoadFromString(map.MakeHtml(dir1251), dir1251);
    SplitForMap();
    LoadBitmap(dir1251 + map.Image);
    // An empty map title falls back to the given caption.
    CaptionHeader->setText(map.Title.empty() ? caption : ToQString(map.Title));
}

void TMapView::ShowNothing() {
    Map_ = nullptr;
    ClearMapView();
    // With the image cleared, this collapses the box to 0 x 0.
    SizePaintBox();
    CaptionHeader->clear();
}

void TMapView::ForgetMap() {
    HideMapHint();
    Map_ = nullptr;
}

void TMapView::SplitForMap() {
    // Example: splitter 700 wide, ratio 0.6: picture 420, text 700 - 420 - handle width.
    MapSplitRatio_ = UsableSplitRatio(MapSplitRatio_);
    const int total = MapSplitter->width();
    const int picture = static_cast<int>(static_cast<float>(total) * MapSplitRatio_);
    MapTextViewer->show();
    // max keeps the text size from going negative when the splitter is narrower than picture plus
    // handle.
    MapSplitter->setSizes({picture, std::max(0, total - picture - MapSplitter->handleWidth())});
    MapSplit_ = true;
}

void TMapView::UnsplitForPicture() {
    // Recorded only from the map layout, so a picture following a picture keeps the earlier map's
    // ratio.
    if (MapSplit_)
        MapSplitRatio_ = RememberedSplitRatio(PictureScrollBox->width(), MapSplitter->width());
    MapSplit_ = false;
    MapTextViewer->hide();
}

void TMapView::LoadBitmap(const std::string& path1251) {
    MapBitmap_ = QImage();
    // A failed load leaves the image null and hides any hint; SizePaintBox then collapses the box.
    if (!LoadPictureToBitmap(MapBitmap_, path1251))
        ClearMapView();
    SizePaintBox();
}

QPoint TMapView::PictureOffset() const {
    if (MapBitmap_.isNull())
        return {0, 0};
    // The box is never smaller than the image (see SizePaintBox), so the offset is non-zero only
    // on an axis where the viewport is larger.
    return {CentredOffset(PictureBox->width(), MapBitmap_.width()),
            CentredOffset(PictureBox->height(), MapBitmap_.height())};
}

void TMapView::SizePaintBox() {
    if (MapBitmap_.isNull()) {
        PictureBox->setGeometry(0, 0, 0, 0);
        return;
    }
    const QSize client = PictureScrollBox->viewport()->size();
    int width = MapBitmap_.width();
    int height = MapBitmap_.height();
    // Example: viewport 800 x 600, image 500 x 900: the box becomes 800 x 900. The horizontal
    // scroll is reset to 0 and the vertical one is kept.
    if (client.width() > width) {
        width = client.width();
        PictureScrollBox->horizontalScrollBar()->setValue(0);
    }
    if (client.height() > height) {
        height = client.height();
        PictureScrollBox->verticalScrollBar()->setValue(0);
    }
    PictureBox->resize(width, height);
    PictureBox->update();
}

void TMapView::HitTestHints(int x, int y) {
    if (Map_ != nullptr) {
        const QPoint offset = PictureOffset();
        // The offset lets hit-testing turn box coordinates into picture coordinates; a negative
        // result means no area is under the point.
        const int found = ovr::HitTestHints(*Map_, x, y, offset.x(), offset.y());
        if (found >= 0) {
            const TMapRect& area = Map_->Hints[static_cast<size_t>(found)].Rect;
            // Areas written far outside the picture end at a bound that cannot overflow.
            const auto bound = [](int32_t value) { return std::clamp(value, -kFarAway, kFarAway); };
            const QRect rect(QPoint(bound(area.Left), bound(area.Top)) + offset,
                             QPoint(bound(area.Right) - 1, bound(area.Bottom) - 1) + offset);
            ShowMapHint(ToQString(Map_->Hints[static_cast<size_t>(found)].Text), rect);
            return;
        }
    }
    HideMapHint();
}

void TMapView::ShowMapHint(const QString& text, const QRect& rect) {
    // Same area with its tooltip still up: nothing is redone, so the tooltip does not flicker
    // while the mouse moves.
    if (HintShown_ && HintRect_ == rect && QToolTip::isVisible())
        return; // the tooltip stays while the mouse moves inside one area
    HideMapHint();
    HintRect_ = rect;
    HintText_ = text;
    HintShown_ = true;
    // The tip is anchored at the centre of the area's visible part. Passing rect makes Qt drop the
    // tip once the mouse leaves the area.
    const QRect visible = rect.intersected(PictureBox->rect());
    // No time limit: the hint stays as long as the mouse is inside its area.
    QToolTip::showText(PictureBox->mapToGlobal(visible.center()), PlainTip(text), PictureBox, rect,
                       kHintShownForMs);
}

void TMapView::HideMapHint() {
    // The guard keeps hideText from hiding tooltips this view did not show.
    if (!HintShown_)
        return;
    HintShown_ = false;
    HintText_.clear();
    QToolTip::hideText();
}

void TMapView::ClearMapView() {
    MapBitmap_ = QImage();
    HideMapHint();
}

bool TMapView::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (watched == PictureScrollBox->viewport()) {
            if (event->type() == QEvent::Resize) {
                HideMapHint();
                SizePaintBox();
            }
        } else if (event->type() == QEvent::MouseMove) {
            HideMapHint(); // over a scroll bar, outside the picture
        }
        // Events are never consumed; they still reach the viewport and the scroll bars.
        return false;
    });
}

} // namespace ovr
