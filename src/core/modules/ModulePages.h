#pragma once
// What the modules page shows of a module, worked out without the window: the room list order,
// the page strip (three fixed pages and one per picture or map), the entrances of the location
// page, the strip's scrolling and the hit test of map hints.
#include "core/modules/MapInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace ovr {

class TModuleInfo;
class TRoomInfo;

// The module's locations in room-list order (sectors first, then rooms; CompareLocations). Empty
// while the module is not loaded.
std::vector<TRoomInfo*> SortedLocations(const TModuleInfo& module);

// One button of the page strip.
struct TModulePage {
    std::string Caption;
    int ImageIndex = 0; // picture of the button: 0 description, 1 text, 2 map of rooms, 3+ pictures and maps
    std::unique_ptr<TMapInfo> Map; // the map of a ".map" entry, else null
};

constexpr int kDescriptionPage = 0; // "Описание и начало"
constexpr int kModuleTextPage = 1;  // "Текст модуля"
constexpr int kSchemePage = 2;      // "Схема"
constexpr int kFirstPicturePage = 3;

// The three fixed pages, then one page per picture or map entry: a ".map" file (any letter case)
// is read from the module folder and captioned with its title when it has one. A map file that
// cannot be read is logged and leaves the page a map without picture or text.
std::vector<TModulePage> BuildPageList(const TModuleInfo& module);

// An entrance of the location page whose room exists.
struct TEntrance {
    int Index = 0; // its position in the module's entrance list
    std::string Html;
};

// The entrance viewer's page for a caption.
std::string EntranceHtml(const std::string& caption);
// The entrances whose room is a location of the module, each captioned with its caption or,
// without one, with the location's name. None while the module is not loaded.
std::vector<TEntrance> ModuleEntrances(const TModuleInfo& module);

// The page strip's scrolling: buttons of a fixed width side by side, the first visible one
// leftmost.
class TPageStrip {
public:
    static constexpr int kButtonWidth = 180;

    int FirstVisiblePage = 0;

    // How many buttons a strip of this width shows (at least one).
    static int VisibleCount(int width);
    // The left edge of button `index`.
    int ButtonLeft(int index) const { return (index - FirstVisiblePage) * kButtonWidth; }
    // Pulls the strip back so that no empty room is left at the right while buttons are hidden
    // on the left.
    void ClampFirstPage(int buttonCount, int width);
    // Scrolls the down button into view; -1 (no button down) changes nothing.
    void ScrollToDownPage(int downIndex, int width);
    // The arrow buttons: one button left or right, within the strip. True when it moved.
    bool ScrollLeft();
    bool ScrollRight(int buttonCount, int width);
};

// The hint of the map under the point (picture-box coordinates): the picture is drawn at
// (offsetX, offsetY); where areas overlap the later hint wins. -1 when no area holds the point.
int HitTestHints(const TMapInfo& map, int x, int y, int offsetX, int offsetY);

// Where a picture of this size sits in a box: centred when it is smaller, else at the edge.
int CentredOffset(int boxSize, int pictureSize);

// The share of the view the picture takes beside a map text: a ratio outside 0.01 ... 0.99 (a
// first map) becomes 0.75.
float UsableSplitRatio(float ratio);
// The ratio remembered when a map page gives way to a picture: a view width of 0 counts as 2.
float RememberedSplitRatio(int pictureBoxWidth, int viewWidth);

} // namespace ovr
