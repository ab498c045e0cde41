#pragma once
// The "Схема" page of the module view: the module's rooms as boxes and the ways between them as
// arrows. The layout runs on a worker thread (the page says "Схема строится…" meanwhile) and is
// drawn in a QGraphicsView: the wheel scrolls, Ctrl+wheel and the zoom keys zoom, dragging pans,
// "Вписать" fits the map into the page. In play the shown room is highlighted and the rooms of
// the steps up to it are marked. The graph itself is built on the worker too, and a large map is
// put into the scene a slice at a time, so that the window never waits for the map.
#include "core/scheme/SchemeGraph.h"
#include "core/scheme/SchemeLayout.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QToolButton;

namespace ovr {

class TModuleInfo;
class TRoomBoxItem;

// A box's ground and frame, as a map seen whole draws it.
struct TSchemeBoxStyle {
    QColor Fill, Border;
    int Pixels = 0; // the frame's width: 0 is a hairline
    bool operator==(const TSchemeBoxStyle&) const = default;
};

class TSchemeGraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit TSchemeGraphicsView(QWidget* parent);
    void ZoomBy(double factor);

    // The box at a point of the scene (null: none), and whether the map is seen whole (its boxes
    // drawn by the overview, not by their items).
    std::function<TRoomBoxItem*(const QPointF&)> FindBox;
    std::function<bool()> OverviewShown;

signals:
    void BoxDoubleClicked(int node);
    // The zoom keys or the wheel changed the scale.
    void ScaleChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};

class TSchemeView : public QWidget {
    Q_OBJECT
public:
    explicit TSchemeView(QWidget* parent);
    ~TSchemeView() override;

    // Builds a graph on the worker thread with `make` (which must not touch what the main thread
    // changes) and lays it out; a graph equal to the one shown keeps its drawing. `key` names what
    // is mapped: a map of another key clears the page at once. A null `make`: what the map is
    // built from is not there yet; the page says the map is being built until it is asked again.
    void ShowScheme(const QString& key, std::function<TSchemeGraph()> make);
    // The rooms of play: `taken` marked, `shown` highlighted (ids of the graph's nodes).
    void SetPlayMarks(std::vector<std::string> taken, std::string shown);
    void Fit();

    // A graph is being built or laid out, or its drawing is still being put into the scene.
    bool Busy() const { return Running_ || HasPending_ || Drawing_ || Waiting_; }
    const TSchemeGraph& Graph() const { return *Shown_.Graph; }
    // The drawn box of a node (null when the map is not drawn).
    TRoomBoxItem* Box(const std::string& id) const;
    // The drawn box at a point of the scene (null: none).
    TRoomBoxItem* BoxAt(const QPointF& at) const;
    const std::vector<TRoomBoxItem*>& Boxes() const { return Boxes_; }
    int ArrowCount() const { return ArrowCount_; }

    QLabel* Status = nullptr; // "Схема строится…", a note, or the map's size
    QToolButton* FitButton = nullptr;
    TSchemeGraphicsView* View = nullptr;

    // A box's and a way's geometry and texts, made ready for their items on the worker.
    struct TPreparedBox;
    struct TPreparedWay;

signals:
    // A room's box was double-clicked: the id of its node.
    void RoomActivated(const QString& id);
    // A layout has been drawn (or its note shown).
    void LayoutDone();

private:
    struct TDrawing;
    struct TJob {
        std::function<TSchemeGraph()> Make;        // runs on the worker
        std::shared_ptr<const TSchemeGraph> Shown; // the graph drawn when the job started
        std::shared_ptr<const TSchemeGraph> Graph;
        TSchemeLayout Layout;
        std::shared_ptr<const TDrawing> Drawing; // the items' geometry, made on the worker
        bool Unchanged = false;                  // the graph built equals Shown: nothing laid out
        QString Key;
        unsigned Number = 0;
    };
    void StartJob();
    void JobDone(unsigned number);
    void ShowBuilding();
    void Draw();
    // Puts the next slice of the drawing into the scene; the last one fits and marks the map.
    void DrawSlice(unsigned number);
    void ApplyMarks();
    // Seen whole, a large map shows its ways as one drawing of lines instead of one item each.
    void ApplyDetail();
    // `page`: the size of the page the map is fitted into.
    static std::shared_ptr<const TDrawing> Prepare(const TSchemeGraph& graph, const TSchemeLayout& layout,
                                                   QSize page);
    static void DrawWaysPicture(TDrawing& drawing, const QRectF& area, QSize page);
    static bool SameGraph(const TSchemeGraph& a, const TSchemeGraph& b);

    std::thread Worker_;
    bool Running_ = false;
    std::mutex JobLock_; // the worker's job between the threads
    TJob Job_;           // laid out by the worker
    TJob Pending_;       // waits for the worker
    bool HasPending_ = false;
    TJob Shown_;
    QString LastKey_; // of the latest map asked for
    unsigned Numbers_ = 0;
    // The number of the latest map asked for: a job of another number is stale, and the worker
    // gives it up at its next step.
    std::atomic<unsigned> Newest_{0};
    bool Drawing_ = false;
    bool Waiting_ = false; // for what the map is built from
    size_t DrawnBoxes_ = 0, DrawnPaths_ = 0;
    QString ShownStatus_;
    std::vector<TRoomBoxItem*> Boxes_;
    QGraphicsItem* WaysLayer_ = nullptr;  // the ways' items are its children
    QGraphicsItem* BoxesLayer_ = nullptr; // the boxes' items are its children
    class TOverviewItem* Overview_ = nullptr;
    int ArrowCount_ = 0;
    std::vector<std::string> Taken_;
    std::string Current_;
};

// A room's box: its name, drawn by its flags and play marks.
class TRoomBoxItem : public QGraphicsRectItem {
public:
    TRoomBoxItem(const TSchemeNode& node, const QRectF& rect, const QString& tip);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    TSchemeBoxStyle Style() const;
    // The colour of its name.
    QColor TextInk() const;

    TSchemeNode Node;
    bool Taken = false;
    bool Current = false;
};

} // namespace ovr
