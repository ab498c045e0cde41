#include "gui/modules/SchemeView.h"

#include "core/text/Cp1251.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/QtText.h"

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace ovr {

namespace {

constexpr double kZoomStep = 1.25;
constexpr double kSmallestScale = 0.05;
constexpr double kLargestScale = 4.0;
constexpr double kArrowHalfWidth = 4.0;
// A large map goes into the scene about half a frame of work at a time, the events waiting
// meanwhile handled in between. The scene takes in the boxes put in after the slice, in the same
// turn of the event loop and for longer than it took to make them: a slice holds a bounded number.
constexpr auto kDrawSlice = std::chrono::milliseconds(8);
constexpr size_t kBoxesPerSlice = 500;

// The map's colours by day and at night: every name reads on its box's ground in its theme.
struct TSchemeInk {
    QColor Ground, Ink, HiddenInk, CurrentInk;
    QColor RoomFill, HiddenFill, ForeignFill, TakenFill, CurrentFill;
    QColor Problem;
};

const TSchemeInk kDayInk{Qt::white,
                         QColor(0x2B, 0x3A, 0x4E),
                         QColor(0x59, 0x59, 0x59),
                         QColor(0x2B, 0x3A, 0x4E),
                         QColor(0xFF, 0xFB, 0xEE),
                         QColor(0xDD, 0xDD, 0xDD),
                         QColor(0xE3, 0xEC, 0xF7),
                         QColor(0xD5, 0xEE, 0xCF),
                         QColor(0xFF, 0xD8, 0x5A),
                         QColor(0xD0, 0x20, 0x20)};
const TSchemeInk kNightInk{QColor(0x1E, 0x1F, 0x22), QColor(0xE4, 0xE1, 0xDA), QColor(0xA8, 0xA8, 0xA8),
                           QColor(0x1E, 0x1F, 0x22), QColor(0x2F, 0x35, 0x40), QColor(0x3A, 0x3B, 0x3E),
                           QColor(0x26, 0x36, 0x50), QColor(0x2E, 0x4A, 0x33), QColor(0xE0, 0xB8, 0x4A),
                           QColor(0xFF, 0x6B, 0x6B)};

const TSchemeInk& SchemeInk() {
    return TNightTheme::Instance().IsNight() ? kNightInk : kDayInk;
}

// The ways' one colour, seen on the ground of either theme.
const QColor kArrow(0x6F, 0x7F, 0x92);

// Below this scale (a large map seen whole) boxes are drawn without their names and ways as thin
// straight lines without heads: the names could not be read, and a frame stays quick to paint.
constexpr double kDetailScale = 0.4;

double DetailScale(const QPainter* painter) {
    return QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
}

// A large map seen whole draws its ways from a picture made on the worker, at the scale that fits
// the page: thousands of lines take longer to draw than a frame may last.
constexpr size_t kWaysForPicture = 1000;
// The picture's largest size in pixels, whatever the page's.
constexpr double kPicturePixels = 2048.0 * 2048.0;

// The scene's area of a laid-out map: the layout with a margin.
QRectF MapArea(const TSchemeLayout& layout) {
    return {-10, -10, layout.Width + 20, layout.Height + 20};
}

} // namespace

// A way, made ready for its item on the worker thread: its line, its head where the line meets the
// room it leads to, the area both cover and its tooltip.
struct TSchemeView::TPreparedWay {
    QPainterPath Line;
    QPolygonF Head;
    QLineF Chord; // from the line's start to its end: the way seen from afar
    QRectF Bounds;
    QString Tip;
};

// A box, made ready on the worker thread.
struct TSchemeView::TPreparedBox {
    QRectF Rect;
    QString Tip;
};

struct TSchemeView::TDrawing {
    std::vector<TPreparedBox> Boxes; // in node order
    std::vector<TPreparedWay> Ways;
    QImage WaysPicture;        // the ways of a large map seen whole, on a clear ground
    double PictureScale = 0.0; // the scale it was drawn at
};

namespace {

constexpr double kWayWidth = 1.1;

// A way's item. Its area comes with it: the path item's own would outline the curve's stroke,
// far too slow for thousands of ways.
class TWayItem : public QGraphicsPathItem {
public:
    explicit TWayItem(const TSchemeView::TPreparedWay& way)
        : QGraphicsPathItem(way.Line), Head(way.Head), Chord(way.Chord), Bounds(way.Bounds) {
        setPen(QPen(kArrow, kWayWidth));
        setToolTip(way.Tip);
    }
    QRectF boundingRect() const override { return Bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setBrush(Qt::NoBrush);
        const bool detailed = DetailScale(painter) >= kDetailScale;
        painter->setRenderHint(QPainter::Antialiasing, detailed);
        if (!detailed) {
            painter->setPen(QPen(kArrow, 0));
            painter->drawLine(Chord);
            return;
        }
        painter->setPen(pen());
        painter->drawPath(path());
        if (!Head.isEmpty()) {
            painter->setPen(QPen(kArrow, 1));
            painter->setBrush(kArrow);
            painter->drawPolygon(Head);
        }
    }

    const QPolygonF Head;
    const QLineF Chord;
    const QRectF Bounds;
};

// Holds the ways' items: hiding it hides them all at once.
class TLayerItem : public QGraphicsItem {
public:
    TLayerItem() { setFlag(QGraphicsItem::ItemHasNoContents); }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

QString NodeTip(const TSchemeNode& node) {
    QString tip = ToQString(node.Label);
    if (!node.Preview.empty())
        tip += QStringLiteral("\n\n") + ToQString(node.Preview);
    return tip;
}

} // namespace

// The map seen whole in one drawing: every way as a straight thin line (or the picture of them
// all, at the scale it was made for) and every box as a plain rectangle, boxes of one style at once.
class TOverviewItem : public QGraphicsItem {
public:
    TOverviewItem(const QRectF& area, const std::vector<TRoomBoxItem*>& boxes) : Area(area), Boxes(boxes) {}
    QRectF boundingRect() const override { return Area; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setRenderHint(QPainter::Antialiasing, false);
        const double scale = DetailScale(painter);
        if (Picture != nullptr && !Picture->isNull() && scale <= PictureScale * 1.05 &&
            scale >= PictureScale * 0.5) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, scale < PictureScale * 0.98);
            painter->drawImage(Area, *Picture);
        } else {
            painter->setPen(QPen(kArrow, 0));
            painter->drawLines(Lines.data(), static_cast<int>(Lines.size()));
        }
        DrawBoxes(painter);
    }

    const QRectF Area;
    const std::vector<TRoomBoxItem*>& Boxes;
    std::vector<QLineF> Lines;
    const QImage* Picture = nullptr;
    double PictureScale = 0.0;

private:
    void DrawBoxes(QPainter* painter) const {
        std::vector<std::pair<TSchemeBoxStyle, std::vector<QRectF>>> groups;
        for (const TRoomBoxItem* box : Boxes) {
            const TSchemeBoxStyle style = box->Style();
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&style](const auto& g) { return g.first == style; });
            if (group == groups.end())
                group = groups.insert(groups.end(), {style, {}});
            group->second.push_back(box->rect());
        }
        for (const auto& [style, rects] : groups) {
            painter->setPen(QPen(style.Border, style.Pixels));
            painter->setBrush(style.Fill);
            painter->drawRects(rects.data(), static_cast<int>(rects.size()));
        }
    }
};

// The items' geometry and texts, made on the worker so that the main thread only makes the items.
std::shared_ptr<const TSchemeView::TDrawing> TSchemeView::Prepare(const TSchemeGraph& graph,
                                                                  const TSchemeLayout& layout, QSize page) {
    auto drawing = std::make_shared<TDrawing>();
    if (!layout.Laid)
        return drawing;
    const size_t boxes = std::min(layout.Boxes.size(), graph.Nodes.size());
    drawing->Boxes.reserve(boxes);
    for (size_t i = 0; i < boxes; ++i) {
        const TSchemeBox& b = layout.Boxes[i];
        drawing->Boxes.push_back({QRectF(b.X, b.Y, b.W, b.H), NodeTip(graph.Nodes[i])});
    }
    drawing->Ways.reserve(layout.Paths.size());
    for (const TSchemePath& path : layout.Paths) {
        TPreparedWay way;
        way.Line = QPainterPath(QPointF(path.Points[0].X, path.Points[0].Y));
        for (size_t k = 1; k + 2 < path.Points.size(); k += 3)
            way.Line.cubicTo(QPointF(path.Points[k].X, path.Points[k].Y),
                             QPointF(path.Points[k + 1].X, path.Points[k + 1].Y),
                             QPointF(path.Points[k + 2].X, path.Points[k + 2].Y));
        if (path.Points.size() == 2)
            way.Line.lineTo(path.Points[1].X, path.Points[1].Y);
        if (path.HasArrow) {
            const QPointF from(path.Points.back().X, path.Points.back().Y);
            const QPointF tip(path.ArrowTip.X, path.ArrowTip.Y);
            const QPointF along = tip - from;
            if (const double length = std::hypot(along.x(), along.y()); length > 0) {
                const QPointF side(-along.y() / length * kArrowHalfWidth,
                                   along.x() / length * kArrowHalfWidth);
                way.Head = QPolygonF({tip, from + side, from - side});
            }
        }
        way.Chord = QLineF(way.Line.elementAt(0), way.Line.elementAt(way.Line.elementCount() - 1));
        // The curve lies within its control points; the pen and the head's outline add a little.
        way.Bounds = way.Line.controlPointRect().adjusted(-kWayWidth, -kWayWidth, kWayWidth, kWayWidth);
        if (!way.Head.isEmpty())
            way.Bounds = way.Bounds.united(way.Head.boundingRect().adjusted(-1, -1, 1, 1));
        way.Tip = ToQString(graph.EdgeTooltip(path.Edge));
        drawing->Ways.push_back(std::move(way));
    }
    if (drawing->Ways.size() >= kWaysForPicture)
        DrawWaysPicture(*drawing, MapArea(layout), page);
    return drawing;
}

// The ways as straight thin lines on a clear ground, at the scale that fits the map into a page of
// size `page` (as "Вписать" does).
void TSchemeView::DrawWaysPicture(TDrawing& drawing, const QRectF& area, QSize page) {
    if (page.width() < 8 || page.height() < 8 || area.isEmpty())
        return;
    double scale = std::min((page.width() - 4) / area.width(), (page.height() - 4) / area.height());
    scale = std::min({scale, 1.0, std::sqrt(kPicturePixels / (area.width() * area.height()))});
    if (scale >= kDetailScale)
        return; // the map is seen in detail: its ways are drawn one by one
    const QSize size(static_cast<int>(std::ceil(area.width() * scale)),
                     static_cast<int>(std::ceil(area.height() * scale)));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.scale(size.width() / area.width(), size.height() / area.height());
    painter.translate(-area.topLeft());
    painter.setPen(QPen(kArrow, 0));
    for (const TPreparedWay& way : drawing.Ways)
        painter.drawLine(way.Chord);
    painter.end();
    drawing.WaysPicture = std::move(picture);
    drawing.PictureScale = scale;
}

// --- the boxes ---------------------------------------------------------------------------------

TRoomBoxItem::TRoomBoxItem(const TSchemeNode& node, const QRectF& rect, const QString& tip)
    : QGraphicsRectItem(rect), Node(node) {
    setToolTip(tip);
    setAcceptHoverEvents(true);
    setZValue(1);
}

TSchemeBoxStyle TRoomBoxItem::Style() const {
    const TSchemeInk& ink = SchemeInk();
    TSchemeBoxStyle style;
    style.Fill = Current        ? ink.CurrentFill
                 : Taken        ? ink.TakenFill
                 : Node.Foreign ? ink.ForeignFill
                 : Node.Hidden  ? ink.HiddenFill
                                : ink.RoomFill;
    style.Border = Node.Problem ? ink.Problem : Node.Hidden ? ink.HiddenInk : ink.Ink;
    style.Pixels = Node.Problem || Current ? 2 : 0;
    return style;
}

QColor TRoomBoxItem::TextInk() const {
    const TSchemeInk& ink = SchemeInk();
    return Current ? ink.CurrentInk : Node.Hidden ? ink.HiddenInk : ink.Ink;
}

void TRoomBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const TSchemeBoxStyle style = Style();
    const double width = Node.Entrance || Current ? 2.6 : Node.Problem ? 2.0 : 1.0;
    const QRectF box = rect();
    const bool detailed = DetailScale(painter) >= kDetailScale;
    painter->setRenderHint(QPainter::Antialiasing, detailed);
    if (!detailed) {
        painter->setPen(QPen(style.Border, style.Pixels));
        painter->setBrush(style.Fill);
        painter->drawRect(box);
        return;
    }
    const QColor& fill = style.Fill;
    QPen pen(style.Border, width);
    if (Node.Foreign)
        pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(fill);
    painter->drawRoundedRect(box, 3, 3);
    QFont font = painter->font();
    font.setPointSizeF(Node.Foreign ? 7.0 : 8.5);
    font.setBold(Node.Entrance || Current);
    painter->setFont(font);
    painter->setPen(TextInk());
    const QRectF text = box.adjusted(4, 1, -4, -1);
    painter->drawText(text, Qt::AlignCenter,
                      painter->fontMetrics().elidedText(ToQString(Node.Label), Qt::ElideRight,
                                                        static_cast<int>(text.width())));
}

// --- the view ----------------------------------------------------------------------------------

TSchemeGraphicsView::TSchemeGraphicsView(QWidget* parent) : QGraphicsView(parent) {
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setBackgroundBrush(SchemeInk().Ground);
    connect(&TNightTheme::Instance(), &TNightTheme::Changed, this, [this] {
        setBackgroundBrush(SchemeInk().Ground);
        viewport()->update();
    });
    // Every item sets the pen, brush and hints it paints with.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
}

void TSchemeGraphicsView::ZoomBy(double factor) {
    const double now = transform().m11();
    const double next = std::clamp(now * factor, kSmallestScale, kLargestScale);
    scale(next / now, next / now);
    emit ScaleChanged();
}

// The zoom keys zoom the map, not the viewers of the window.
bool TSchemeGraphicsView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal:
            case Qt::Key_Minus:
            case Qt::Key_0:
                event->accept();
                return true;
            default:
                break;
            }
        }
    }
    return QGraphicsView::event(event);
}

void TSchemeGraphicsView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomBy(kZoomStep);
            return;
        case Qt::Key_Minus:
            ZoomBy(1 / kZoomStep);
            return;
        case Qt::Key_0:
            resetTransform();
            emit ScaleChanged();
            return;
        default:
            break;
        }
    }
    QGraphicsView::keyPressEvent(event);
}

void TSchemeGraphicsView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0)
            ZoomBy(std::pow(kZoomStep, delta / 120.0));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void TSchemeGraphicsView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (FindBox) {
        if (const TRoomBoxItem* box = FindBox(mapToScene(event->position().toPoint()))) {
            emit BoxDoubleClicked(box->data(0).toInt());
            event->accept();
            return;
        }
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

// Seen whole, the boxes are drawn by the overview: their hints come from here.
bool TSchemeGraphicsView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && FindBox && OverviewShown && OverviewShown()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const TRoomBoxItem* box = FindBox(mapToScene(help->pos())))
            QToolTip::showText(help->globalPos(), box->toolTip(), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QGraphicsView::viewportEvent(event);
}

// --- the page ----------------------------------------------------------------------------------

TSchemeView::TSchemeView(QWidget* parent) : QWidget(parent) {
    Shown_.Graph = std::make_shared<TSchemeGraph>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    Status = new QLabel(bar);
    Status->setObjectName(QStringLiteral("SchemeStatus"));
    Status->setWordWrap(true);
    // A long note wraps or is cut; it never widens the window.
    Status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FitButton = new QToolButton(bar);
    FitButton->setObjectName(QStringLiteral("SchemeFitButton"));
    FitButton->setText(QStringLiteral("Вписать"));
    FitButton->setToolTip(QStringLiteral("Вписать схему в страницу"));
    row->addWidget(Status, 1);
    row->addWidget(FitButton);
    column->addWidget(bar);
    View = new TSchemeGraphicsView(this);
    View->setObjectName(QStringLiteral("SchemeGraphicsView"));
    View->setScene(new QGraphicsScene(View));
    // A map is drawn whole or not at all, and a large one is mostly seen whole: an index of the
    // items would cost a long stop to build and save nothing.
    View->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    View->setMinimumSize(1, 1); // the window's smallest size stays that of its other pages
    bar->setMinimumSize(1, 1);
    column->addWidget(View, 1);
    connect(FitButton, &QToolButton::clicked, this, [this] { Fit(); });
    connect(View, &TSchemeGraphicsView::ScaleChanged, this, [this] { ApplyDetail(); });
    View->FindBox = [this](const QPointF& at) { return BoxAt(at); };
    View->OverviewShown = [this] { return Overview_ != nullptr && Overview_->isVisible(); };
    connect(&TNightTheme::Instance(), &TNightTheme::Changed, this, [this] {
        if (Overview_ != nullptr)
            Overview_->update();
    });
    connect(View, &TSchemeGraphicsView::BoxDoubleClicked, this, [this](int node) {
        if (node >= 0 && node < static_cast<int>(Shown_.Graph->Nodes.size()))
            emit RoomActivated(ToQString(Shown_.Graph->Nodes[static_cast<size_t>(node)].Id));
    });
}

TSchemeView::~TSchemeView() {
    // A layout in progress finishes first (the layout's limits keep that within seconds); the
    // worker's other steps are given up.
    Newest_.store(++Numbers_);
    if (Worker_.joinable())
        Worker_.join();
}

bool TSchemeView::SameGraph(const TSchemeGraph& a, const TSchemeGraph& b) {
    if (a.Nodes.size() != b.Nodes.size() || a.Edges.size() != b.Edges.size())
        return false;
    for (size_t i = 0; i < a.Nodes.size(); ++i) {
        const TSchemeNode& x = a.Nodes[i];
        const TSchemeNode& y = b.Nodes[i];
        if (x.Id != y.Id || x.Label != y.Label || x.Preview != y.Preview || x.Hidden != y.Hidden ||
            x.Entrance != y.Entrance || x.Foreign != y.Foreign || x.Problem != y.Problem)
            return false;
    }
    for (size_t i = 0; i < a.Edges.size(); ++i)
        if (a.Edges[i].From != b.Edges[i].From || a.Edges[i].To != b.Edges[i].To ||
            a.Edges[i].Captions != b.Edges[i].Captions)
            return false;
    return true;
}

void TSchemeView::ShowScheme(const QString& key, std::function<TSchemeGraph()> make) {
    if (key != LastKey_) {
        // Another map: the old drawing goes at once.
        ++Numbers_;
        Drawing_ = false;
        View->viewport()->setUpdatesEnabled(true);
        View->scene()->clear();
        Boxes_.clear();
        WaysLayer_ = nullptr;
        BoxesLayer_ = nullptr;
        Overview_ = nullptr;
        ArrowCount_ = 0;
        Shown_ = TJob{};
        Shown_.Graph = std::make_shared<TSchemeGraph>();
        ShownStatus_.clear();
    }
    LastKey_ = key;
    Waiting_ = !make;
    // What the worker makes now would not be drawn: it stops at its next step.
    Newest_.store(++Numbers_);
    if (Waiting_) {
        Pending_ = TJob{};
        HasPending_ = false;
        ShowBuilding();
        return;
    }
    Pending_ = TJob{};
    Pending_.Make = std::move(make);
    Pending_.Key = key;
    Pending_.Number = Numbers_;
    HasPending_ = true;
    if (!Running_)
        StartJob();
}

void TSchemeView::StartJob() {
    if (Worker_.joinable())
        Worker_.join(); // it has posted its result: returns at once
    {
        const std::lock_guard lock(JobLock_);
        Job_ = std::move(Pending_);
        Job_.Shown = Shown_.Number != 0 ? Shown_.Graph : nullptr;
    }
    Pending_ = TJob{};
    HasPending_ = false;
    Running_ = true;
    ShowBuilding();
    const unsigned number = Job_.Number;
    const QSize page = View->viewport()->size();
    Worker_ = std::thread([this, number, page] {
        std::function<TSchemeGraph()> make;
        std::shared_ptr<const TSchemeGraph> shown;
        {
            const std::lock_guard lock(JobLock_);
            make = std::move(Job_.Make);
            shown = Job_.Shown;
        }
        const auto stale = [this, number] { return Newest_.load() != number; };
        std::shared_ptr<TSchemeGraph> graph = std::make_shared<TSchemeGraph>();
        TSchemeLayout layout;
        std::shared_ptr<const TDrawing> drawing;
        bool unchanged = false;
        try {
            if (!stale())
                graph = std::make_shared<TSchemeGraph>(make());
            unchanged = shown && SameGraph(*shown, *graph);
            if (!unchanged && !stale()) {
                layout = LayOutScheme(*graph, stale);
                if (!layout.Abandoned && !stale())
                    drawing = Prepare(*graph, layout, page);
            }
        } catch (const std::exception& error) {
            graph = std::make_shared<TSchemeGraph>();
            layout = TSchemeLayout{};
            layout.Note = Utf8ToCp1251("Схему не удалось построить: ") + error.what();
            drawing = std::make_shared<TDrawing>();
        }
        make = nullptr; // what it holds goes here, not on the main thread
        {
            const std::lock_guard lock(JobLock_);
            Job_.Graph = std::move(graph);
            Job_.Layout = std::move(layout);
            Job_.Drawing = std::move(drawing);
            Job_.Unchanged = unchanged;
        }
        // The view joins this thread before it goes, so it is still there; the call runs on the
        // main thread.
        QMetaObject::invokeMethod(
            this, [this, number] { Guarded([&] { JobDone(number); }); }, Qt::QueuedConnection);
    });
}

// A map drawn stays and says so while its successor is made; the first map of a module is "being
// built".
void TSchemeView::ShowBuilding() {
    if (Shown_.Number != 0 && !Drawing_ && !ShownStatus_.isEmpty())
        Status->setText(ShownStatus_ + QStringLiteral(" (схема обновляется…)"));
    else
        Status->setText(QStringLiteral("Схема строится…"));
}

void TSchemeView::JobDone(unsigned number) {
    Running_ = false;
    if (HasPending_) {
        StartJob(); // a newer map was asked for meanwhile: this one is not drawn
        return;
    }
    TJob done;
    {
        const std::lock_guard lock(JobLock_);
        if (Job_.Number != number)
            return;
        done = std::move(Job_);
    }
    if (Waiting_ || done.Key != LastKey_ || done.Number != Newest_.load() ||
        (!done.Unchanged && !done.Drawing))
        return; // the page waits for a newer map
    if (done.Unchanged && Shown_.Number != 0) {
        Shown_.Key = done.Key;
        if (!Drawing_) {
            Status->setText(ShownStatus_);
            emit LayoutDone();
        }
        return;
    }
    Shown_ = std::move(done);
    Draw();
}

void TSchemeView::Draw() {
    QGraphicsScene* scene = View->scene();
    scene->clear();
    Boxes_.clear();
    WaysLayer_ = nullptr;
    BoxesLayer_ = nullptr;
    Overview_ = nullptr;
    ArrowCount_ = 0;
    DrawnBoxes_ = 0;
    DrawnPaths_ = 0;
    const TSchemeGraph& graph = *Shown_.Graph;
    const TSchemeLayout& layout = Shown_.Layout;
    if (!layout.Laid) {
        ShownStatus_ = ToQString(layout.Note);
        Status->setText(ShownStatus_);
        Drawing_ = false;
        View->viewport()->setUpdatesEnabled(true);
        emit LayoutDone();
        return;
    }
    const int problems = static_cast<int>(std::count_if(graph.Nodes.begin(), graph.Nodes.end(),
                                                        [](const TSchemeNode& n) { return n.Problem; }));
    ShownStatus_ =
        QStringLiteral("Комнат: %1, переходов: %2").arg(graph.Nodes.size()).arg(graph.Edges.size());
    if (problems > 0)
        ShownStatus_ += QStringLiteral(", с ошибками (красная рамка): %1").arg(problems);
    const QRectF area = MapArea(layout);
    scene->setSceneRect(area);
    // The ways and boxes go in hidden: a hidden item costs the scene nothing until it is shown,
    // and a map seen whole shows its overview instead.
    WaysLayer_ = new TLayerItem;
    WaysLayer_->setVisible(false);
    scene->addItem(WaysLayer_);
    BoxesLayer_ = new TLayerItem;
    BoxesLayer_->setVisible(false);
    BoxesLayer_->setZValue(1);
    scene->addItem(BoxesLayer_);
    Overview_ = new TOverviewItem(area, Boxes_);
    Overview_->setVisible(false);
    Overview_->Lines.reserve(layout.Paths.size());
    Overview_->Picture = &Shown_.Drawing->WaysPicture;
    Overview_->PictureScale = Shown_.Drawing->PictureScale;
    scene->addItem(Overview_);
    // A map half put into the scene is not painted.
    View->viewport()->setUpdatesEnabled(false);
    Drawing_ = true;
    DrawSlice(Shown_.Number);
}

void TSchemeView::DrawSlice(unsigned number) {
    if (!Drawing_ || number != Shown_.Number)
        return; // another map took its place
    const auto start = std::chrono::steady_clock::now();
    const auto sliceOver = [&start] { return std::chrono::steady_clock::now() - start > kDrawSlice; };
    const TSchemeGraph& graph = *Shown_.Graph;
    const TDrawing& drawing = *Shown_.Drawing;
    const size_t boxesEnd = std::min(drawing.Boxes.size(), DrawnBoxes_ + kBoxesPerSlice);
    for (; DrawnBoxes_ < boxesEnd; ++DrawnBoxes_) {
        if (DrawnBoxes_ % 32 == 0 && sliceOver())
            break;
        const TPreparedBox& b = drawing.Boxes[DrawnBoxes_];
        auto* box = new TRoomBoxItem(graph.Nodes[DrawnBoxes_], b.Rect, b.Tip);
        box->setData(0, static_cast<int>(DrawnBoxes_));
        box->setParentItem(BoxesLayer_);
        Boxes_.push_back(box);
    }
    while (DrawnBoxes_ >= drawing.Boxes.size() && DrawnPaths_ < drawing.Ways.size()) {
        if (DrawnPaths_ % 32 == 0 && sliceOver())
            break;
        auto* item = new TWayItem(drawing.Ways[DrawnPaths_++]);
        item->setParentItem(WaysLayer_);
        Overview_->Lines.push_back(item->Chord);
        ++ArrowCount_;
    }
    if (DrawnPaths_ < drawing.Ways.size() || DrawnBoxes_ < drawing.Boxes.size()) {
        Status->setText(QStringLiteral("Схема рисуется…"));
        QTimer::singleShot(0, this, [this, number] { Guarded([&] { DrawSlice(number); }); });
        return;
    }
    Drawing_ = false;
    View->viewport()->setUpdatesEnabled(true);
    Status->setText(ShownStatus_);
    ApplyMarks();
    Fit();
    emit LayoutDone();
}

void TSchemeView::Fit() {
    if (Boxes_.empty())
        return;
    View->fitInView(View->scene()->sceneRect(), Qt::KeepAspectRatio);
    // A small map is not blown up beyond its natural size.
    if (View->transform().m11() > 1.0)
        View->resetTransform();
    ApplyDetail();
}

void TSchemeView::ApplyDetail() {
    if (WaysLayer_ == nullptr || Drawing_)
        return;
    const bool whole = View->transform().m11() < kDetailScale;
    WaysLayer_->setVisible(!whole);
    BoxesLayer_->setVisible(!whole);
    Overview_->setVisible(whole);
}

void TSchemeView::SetPlayMarks(std::vector<std::string> taken, std::string shown) {
    Taken_ = std::move(taken);
    Current_ = std::move(shown);
    ApplyMarks();
}

void TSchemeView::ApplyMarks() {
    bool changed = false;
    for (TRoomBoxItem* box : Boxes_) {
        const bool taken = std::find(Taken_.begin(), Taken_.end(), box->Node.Id) != Taken_.end();
        const bool current = !Current_.empty() && box->Node.Id == Current_;
        if (taken != box->Taken || current != box->Current) {
            box->Taken = taken;
            box->Current = current;
            box->update();
            changed = true;
        }
    }
    if (changed && Overview_ != nullptr)
        Overview_->update();
    if (!Current_.empty())
        if (TRoomBoxItem* box = Box(Current_))
            View->ensureVisible(box);
}

TRoomBoxItem* TSchemeView::BoxAt(const QPointF& at) const {
    for (auto box = Boxes_.rbegin(); box != Boxes_.rend(); ++box)
        if ((*box)->rect().contains(at))
            return *box;
    return nullptr;
}

TRoomBoxItem* TSchemeView::Box(const std::string& id) const {
    for (TRoomBoxItem* box : Boxes_)
        if (box->Node.Id == id)
            return box;
    return nullptr;
}

} // namespace ovr
