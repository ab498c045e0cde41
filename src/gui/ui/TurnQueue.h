#pragma once
// Work done a piece per turn of the event loop, so that no turn holds the window for long: the
// pages that follow an include read again (which may change every page) refresh one after another.
#include <QObject>

#include <functional>
#include <utility>
#include <vector>

namespace ovr {

class TTurnQueue : public QObject {
    Q_OBJECT
public:
    explicit TTurnQueue(QObject* parent) : QObject(parent) {}

    // Runs `piece` on a later turn of the event loop, after the pieces queued before it; a piece
    // of the same `key` still waiting runs once, in its first place.
    void Queue(int key, std::function<void()> piece);
    bool Empty() const { return Pieces_.empty(); }

private:
    void RunNext();

    std::vector<std::pair<int, std::function<void()>>> Pieces_;
    bool Scheduled_ = false;
};

} // namespace ovr
