#include "gui/modules/MapView.h"

#include "core/modules/MapInfo.h"
#include "core/modules/ModulePages.h"
#include "core/text/Folders.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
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
constexpr int32_t kFarAway = 1 << 24;                // pixels: beyond any picture
constexpr int kHintShownForMs = 24 * 60 * 60 * 1000; // as long as the mouse stays
} // namespace

// Draws the picture, centred when it is smaller than the box, and reports the mouse.
class TMapView::TPaintBox : public QWidget {
public:
    explicit TPaintBox(TMapView& view) : QWidget(nullptr), View(view) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        Guarded([&] {
            if (View.MapBitmap_.isNull())
                return;
            QPainter painter(this);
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
    Panel33 = MakeBlueHeaderBar(QString(), this);
    Panel33->setObjectName(QStringLiteral("Panel33"));
    column->addWidget(Panel33);

    Splitter9 = new QSplitter(Qt::Horizontal, this);
    Splitter9->setObjectName(QStringLiteral("Splitter9"));
    Splitter9->setChildrenCollapsible(false);
    ScrollBox1 = new QScrollArea(Splitter9);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    PaintBox2 = new TPaintBox(*this);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    PaintBox2->resize(0, 0);
    ScrollBox1->setWidget(PaintBox2);
    HtmlViewer6 = new THtmlViewer(Splitter9);
    HtmlViewer6->setObjectName(QStringLiteral("HtmlViewer6"));
    HtmlViewer6->SetServerRoot(AppDir());
    // The map's text breaks its lines between words only: a heading word wider than the pane
    // scrolls rather than breaking in two, and the pane keeps room for a heading's word.
    HtmlViewer6->setWordWrapMode(QTextOption::WordWrap);
    HtmlViewer6->setMinimumWidth(190);
    HtmlViewer6->hide();
    Splitter9->addWidget(ScrollBox1);
    Splitter9->addWidget(HtmlViewer6);
    column->addWidget(Splitter9, 1);

    ScrollBox1->viewport()->installEventFilter(this);
    ScrollBox1->horizontalScrollBar()->installEventFilter(this);
    ScrollBox1->verticalScrollBar()->installEventFilter(this);
    connect(HtmlViewer6, &THtmlViewer::HotSpotClick, this, &TMapView::HotSpotClick);
}

void TMapView::ShowPicture(const QString& caption, const std::string& path1251) {
    HideMapHint();
    Map_ = nullptr;
    UnsplitForPicture();
    LoadBitmap(path1251);
    Panel33->setText(caption);
}

void TMapView::ShowMap(const QString& caption, TMapInfo& map, const std::string& dir1251) {
    HideMapHint();
    Map_ = &map;
    HtmlViewer6->LoadFromString(map.MakeHtml(dir1251), dir1251);
    SplitForMap();
    LoadBitmap(dir1251 + map.Image);
    Panel33->setText(map.Title.empty() ? caption : ToQString(map.Title));
}

void TMapView::ShowNothing() {
    Map_ = nullptr;
    ClearMapView();
    SizePaintBox();
    Panel33->clear();
}

void TMapView::ForgetMap() {
    HideMapHint();
    Map_ = nullptr;
}

void TMapView::SplitForMap() {
    MapSplitRatio_ = UsableSplitRatio(MapSplitRatio_);
    const int total = Splitter9->width();
    const int picture = static_cast<int>(static_cast<float>(total) * MapSplitRatio_);
    HtmlViewer6->show();
    Splitter9->setSizes({picture, std::max(0, total - picture - Splitter9->handleWidth())});
    MapSplit_ = true;
}

void TMapView::UnsplitForPicture() {
    if (MapSplit_)
        MapSplitRatio_ = RememberedSplitRatio(ScrollBox1->width(), Splitter9->width());
    MapSplit_ = false;
    HtmlViewer6->hide();
}

void TMapView::LoadBitmap(const std::string& path1251) {
    MapBitmap_ = QImage();
    if (!LoadPictureToBitmap(MapBitmap_, path1251))
        ClearMapView();
    SizePaintBox();
}

QPoint TMapView::PictureOffset() const {
    if (MapBitmap_.isNull())
        return {0, 0};
    return {CentredOffset(PaintBox2->width(), MapBitmap_.width()),
            CentredOffset(PaintBox2->height(), MapBitmap_.height())};
}

void TMapView::SizePaintBox() {
    if (MapBitmap_.isNull()) {
        PaintBox2->setGeometry(0, 0, 0, 0);
        return;
    }
    const QSize client = ScrollBox1->viewport()->size();
    int width = MapBitmap_.width();
    int height = MapBitmap_.height();
    if (client.width() > width) {
        width = client.width();
        ScrollBox1->horizontalScrollBar()->setValue(0);
    }
    if (client.height() > height) {
        height = client.height();
        ScrollBox1->verticalScrollBar()->setValue(0);
    }
    PaintBox2->resize(width, height);
    PaintBox2->update();
}

void TMapView::HitTestHints(int x, int y) {
    if (Map_ != nullptr) {
        const QPoint offset = PictureOffset();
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
    if (HintShown_ && HintRect_ == rect && QToolTip::isVisible())
        return; // the tooltip stays while the mouse moves inside one area
    HideMapHint();
    HintRect_ = rect;
    HintText_ = text;
    HintShown_ = true;
    const QRect visible = rect.intersected(PaintBox2->rect());
    // No time limit: the hint stays as long as the mouse is inside its area.
    QToolTip::showText(PaintBox2->mapToGlobal(visible.center()), PlainTip(text), PaintBox2, rect,
                       kHintShownForMs);
}

void TMapView::HideMapHint() {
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
        if (watched == ScrollBox1->viewport()) {
            if (event->type() == QEvent::Resize) {
                HideMapHint();
                SizePaintBox();
            }
        } else if (event->type() == QEvent::MouseMove) {
            HideMapHint(); // over a scroll bar, outside the picture
        }
        return false;
    });
}

} // namespace ovr
