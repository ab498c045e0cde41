#pragma once
// The picture and map page of the modules page: the picture in a scroll box, centred when it is
// smaller than the box; for a map also the map's text beside it, behind a splitter whose position
// holds from one map to the next. Hint areas of a map show their text as a tooltip while the
// mouse is over them.
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string>

class QLabel;
class QScrollArea;
class QSplitter;

namespace ovr {

class THtmlViewer;
class TMapInfo;

class TMapView : public QWidget {
    Q_OBJECT
public:
    explicit TMapView(QWidget* parent = nullptr);

    // A plain picture; `path1251` is the picture file.
    void ShowPicture(const QString& caption, const std::string& path1251);
    // A map of the module folder `dir1251`: its picture beside its text, captioned with its
    // title (`caption` when it has none). The map stays the caller's; it must outlive the page
    // or be taken back with ForgetMap.
    void ShowMap(const QString& caption, TMapInfo& map, const std::string& dir1251);
    // No module: nothing shown.
    void ShowNothing();
    void ForgetMap();

    void SizePaintBox();
    // The hint under the point of the picture box, shown; none there: the shown hint hidden.
    void HitTestHints(int x, int y);
    void ShowMapHint(const QString& text, const QRect& rect);
    void HideMapHint();
    void ClearMapView();

    bool HintShown() const { return HintShown_; }
    const QString& HintText() const { return HintText_; }
    QRect HintRect() const { return HintRect_; }
    const QImage& MapBitmap() const { return MapBitmap_; }
    bool MapSplit() const { return MapSplit_; }
    float MapSplitRatio() const { return MapSplitRatio_; }
    // Where the picture is drawn in the picture box.
    QPoint PictureOffset() const;

    QLabel* CaptionHeader = nullptr;         // header: the page's caption
    QSplitter* MapSplitter = nullptr;        // between the picture and the map text
    QScrollArea* PictureScrollBox = nullptr; // the picture's scroll box
    QWidget* PictureBox = nullptr;           // the picture
    THtmlViewer* MapTextViewer = nullptr;    // the map text

signals:
    // A link of the map text was clicked.
    void HotSpotClick(const QString& link, bool& handled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TPaintBox;
    void SplitForMap();
    void UnsplitForPicture();
    void LoadBitmap(const std::string& path1251);

    QImage MapBitmap_;
    TMapInfo* Map_ = nullptr;
    float MapSplitRatio_ = 0;
    bool MapSplit_ = false;
    bool HintShown_ = false;
    QRect HintRect_;
    QString HintText_;
};

} // namespace ovr
