#include "gui/modules/SchemeView.h"

#include "core/text/Cp1251.h"
#include "gui/ui/QtText.h"

#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace ovr {

namespace {

constexpr double kZoomStep = 1.25;
constexpr double kSmallestScale = 0.05;
constexpr double kLargestScale = 4.0;
constexpr double kArrowHalfWidth = 4.0;

const QColor kInk(0x2B, 0x3A, 0x4E);
const QColor kHiddenInk(0x80, 0x80, 0x80);
const QColor kRoomFill(0xFF, 0xFB, 0xEE);
const QColor kHiddenFill(0xDD, 0xDD, 0xDD);
const QColor kForeignFill(0xE3, 0xEC, 0xF7);
const QColor kTakenFill(0xD5, 0xEE, 0xCF);
const QColor kCurrentFill(0xFF, 0xD8, 0x5A);
const QColor kProblem(0xD0, 0x20, 0x20);
const QColor kArrow(0x55, 0x66, 0x7A);

QString NodeTip(const TSchemeNode& node) {
    QString tip = ToQString(node.Label);
    if (!node.Preview.empty())
        tip += QStringLiteral("\n\n") + ToQString(node.Preview);
    return tip;
}

} // namespace

// --- the boxes ---------------------------------------------------------------------------------

TRoomBoxItem::TRoomBoxItem(const TSchemeNode& node, const QRectF& rect)
    : QGraphicsRectItem(rect), Node(node) {
    setToolTip(NodeTip(node));
    setAcceptHoverEvents(true);
    setZValue(1);
}

void TRoomBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    QColor fill = Node.Foreign ? kForeignFill : Node.Hidden ? kHiddenFill : kRoomFill;
    if (Taken)
        fill = kTakenFill;
    if (Current)
        fill = kCurrentFill;
    QColor border = Node.Problem ? kProblem : Node.Hidden ? kHiddenInk : kInk;
    double width = Node.Entrance || Current ? 2.6 : Node.Problem ? 2.0 : 1.0;
    QPen pen(border, width);
    if (Node.Foreign)
        pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(fill);
    const QRectF box = rect();
    painter->drawRoundedRect(box, 3, 3);
    QFont font = painter->font();
    font.setPointSizeF(Node.Foreign ? 7.0 : 8.5);
    font.setBold(Node.Entrance || Current);
    painter->setFont(font);
    painter->setPen(Node.Hidden && !Current ? kHiddenInk : kInk);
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
    setBackgroundBrush(Qt::white);
}

void TSchemeGraphicsView::ZoomBy(double factor) {
    const double now = transform().m11();
    const double next = std::clamp(now * factor, kSmallestScale, kLargestScale);
    scale(next / now, next / now);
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
    for (QGraphicsItem* item : items(event->position().toPoint())) {
        if (auto* box = dynamic_cast<TRoomBoxItem*>(item)) {
            emit BoxDoubleClicked(box->data(0).toInt());
            event->accept();
            return;
        }
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

// --- the page ----------------------------------------------------------------------------------

TSchemeView::TSchemeView(QWidget* parent) : QWidget(parent) {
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
    View->setMinimumSize(1, 1); // the window's smallest size stays that of its other pages
    bar->setMinimumSize(1, 1);
    column->addWidget(View, 1);
    connect(FitButton, &QToolButton::clicked, this, [this] { Fit(); });
    connect(View, &TSchemeGraphicsView::BoxDoubleClicked, this, [this](int node) {
        if (node >= 0 && node < static_cast<int>(Shown_.Graph.Nodes.size()))
            emit RoomActivated(ToQString(Shown_.Graph.Nodes[static_cast<size_t>(node)].Id));
    });
}

TSchemeView::~TSchemeView() {
    // A layout in progress finishes first (the layout's limits keep that within seconds).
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

void TSchemeView::ShowGraph(TSchemeGraph graph) {
    const TSchemeGraph& latest = HasPending_ ? Pending_.Graph : Running_ ? Job_.Graph : Shown_.Graph;
    if ((HasPending_ || Running_ || Shown_.Number != 0) && SameGraph(latest, graph))
        return;
    Pending_ = TJob{std::move(graph), {}, ++Numbers_};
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
    }
    HasPending_ = false;
    Running_ = true;
    Status->setText(QStringLiteral("Схема строится…"));
    View->scene()->clear();
    Boxes_.clear();
    ArrowCount_ = 0;
    const unsigned number = Job_.Number;
    Worker_ = std::thread([this, number] {
        TSchemeGraph graph;
        {
            const std::lock_guard lock(JobLock_);
            graph = Job_.Graph;
        }
        TSchemeLayout layout = LayOutScheme(graph);
        {
            const std::lock_guard lock(JobLock_);
            Job_.Layout = std::move(layout);
        }
        // The view joins this thread before it goes, so it is still there; the call runs on the
        // main thread.
        QMetaObject::invokeMethod(
            this, [this, number] { JobDone(number); }, Qt::QueuedConnection);
    });
}

void TSchemeView::JobDone(unsigned number) {
    Running_ = false;
    {
        const std::lock_guard lock(JobLock_);
        if (Job_.Number == number)
            Shown_ = std::move(Job_);
    }
    if (HasPending_) {
        StartJob();
        return;
    }
    Draw();
    emit LayoutDone();
}

void TSchemeView::Draw() {
    QGraphicsScene* scene = View->scene();
    scene->clear();
    Boxes_.clear();
    ArrowCount_ = 0;
    const TSchemeGraph& graph = Shown_.Graph;
    const TSchemeLayout& layout = Shown_.Layout;
    if (!layout.Laid) {
        Status->setText(ToQString(layout.Note));
        return;
    }
    const int problems = static_cast<int>(std::count_if(graph.Nodes.begin(), graph.Nodes.end(),
                                                        [](const TSchemeNode& n) { return n.Problem; }));
    QString status =
        QStringLiteral("Комнат: %1, переходов: %2").arg(graph.Nodes.size()).arg(graph.Edges.size());
    if (problems > 0)
        status += QStringLiteral(", с ошибками (красная рамка): %1").arg(problems);
    Status->setText(status);
    for (size_t i = 0; i < layout.Boxes.size() && i < graph.Nodes.size(); ++i) {
        const TSchemeBox& b = layout.Boxes[i];
        auto* box = new TRoomBoxItem(graph.Nodes[i], QRectF(b.X, b.Y, b.W, b.H));
        box->setData(0, static_cast<int>(i));
        scene->addItem(box);
        Boxes_.push_back(box);
    }
    const QPen pen(kArrow, 1.1);
    for (const TSchemePath& path : layout.Paths) {
        const QString tip = ToQString(graph.EdgeTooltip(path.Edge));
        QPainterPath line(QPointF(path.Points[0].X, path.Points[0].Y));
        for (size_t k = 1; k + 2 < path.Points.size(); k += 3)
            line.cubicTo(QPointF(path.Points[k].X, path.Points[k].Y),
                         QPointF(path.Points[k + 1].X, path.Points[k + 1].Y),
                         QPointF(path.Points[k + 2].X, path.Points[k + 2].Y));
        if (path.Points.size() == 2)
            line.lineTo(path.Points[1].X, path.Points[1].Y);
        auto* item = scene->addPath(line, pen);
        item->setToolTip(tip);
        if (path.HasArrow) {
            const QPointF from(path.Points.back().X, path.Points.back().Y);
            const QPointF tip_(path.ArrowTip.X, path.ArrowTip.Y);
            const QPointF along = tip_ - from;
            const double length = std::hypot(along.x(), along.y());
            if (length > 0) {
                const QPointF side(-along.y() / length * kArrowHalfWidth,
                                   along.x() / length * kArrowHalfWidth);
                auto* head =
                    scene->addPolygon(QPolygonF({tip_, from + side, from - side}), QPen(kArrow, 1), kArrow);
                head->setToolTip(tip);
            }
        }
        ++ArrowCount_;
    }
    scene->setSceneRect(QRectF(-10, -10, layout.Width + 20, layout.Height + 20));
    ApplyMarks();
    Fit();
}

void TSchemeView::Fit() {
    if (Boxes_.empty())
        return;
    View->fitInView(View->scene()->sceneRect(), Qt::KeepAspectRatio);
    // A small map is not blown up beyond its natural size.
    if (View->transform().m11() > 1.0)
        View->resetTransform();
}

void TSchemeView::SetPlayMarks(std::vector<std::string> taken, std::string shown) {
    Taken_ = std::move(taken);
    Current_ = std::move(shown);
    ApplyMarks();
}

void TSchemeView::ApplyMarks() {
    for (TRoomBoxItem* box : Boxes_) {
        const bool taken = std::find(Taken_.begin(), Taken_.end(), box->Node.Id) != Taken_.end();
        const bool current = !Current_.empty() && box->Node.Id == Current_;
        if (taken != box->Taken || current != box->Current) {
            box->Taken = taken;
            box->Current = current;
            box->update();
        }
    }
    if (!Current_.empty())
        if (TRoomBoxItem* box = Box(Current_))
            View->ensureVisible(box);
}

TRoomBoxItem* TSchemeView::Box(const std::string& id) const {
    for (TRoomBoxItem* box : Boxes_)
        if (box->Node.Id == id)
            return box;
    return nullptr;
}

} // namespace ovr
