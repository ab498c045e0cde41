#pragma once
// The zoom of the page viewers, for reading across the table: one level for all of them, in
// percent, changed by Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel in any viewer and kept in the
// user's settings ("view/zoom") for the next start.
#include <QObject>

namespace ovr {

class TViewerZoom : public QObject {
    Q_OBJECT
public:
    static constexpr int kNormal = 100;
    static constexpr int kSmallest = 50;
    static constexpr int kLargest = 300;

    // The zoom every viewer follows.
    static TViewerZoom& Instance();

    int Level() const { return Level_; }
    double Factor() const { return Level_ / 100.0; }
    // One step larger or smaller; Reset goes back to the normal size.
    void ZoomIn();
    void ZoomOut();
    void Reset();
    // Any level, kept within the smallest and largest, and stored in the settings.
    void SetLevel(int percent);
    // The level stored by an earlier run (normal when none, or when it cannot be read).
    void LoadLevel();

signals:
    void LevelChanged(int percent);

private:
    TViewerZoom() = default;
    int Level_ = kNormal;
};

} // namespace ovr
