/*
 * Keeps one zoom level, in percent, for the whole process. Steps follow a fixed ladder and levels
 * are clamped to 50..300. SetLevel writes each real change to the user settings and emits
 * LevelChanged, while LoadLevel emits without writing.
 */
#include "gui/ui/ViewerZoom.h"

#include "gui/ui/UserSettings.h"

#include <algorithm>
#include <array>

namespace ovr {

namespace {

// Must stay sorted ascending: ZoomIn and ZoomOut binary-search it.
constexpr std::array kSteps = {50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};
const char* const kZoomKey = "view/zoom";

int Bounded(int percent) {
    return std::clamp(percent, static_cast<int>(TViewerZoom::kSmallest),
                      static_cast<int>(TViewerZoom::kLargest));
}

} // namespace

TViewerZoom& TViewerZoom::Instance() {
    static TViewerZoom zoom;
    return zoom;
}

void TViewerZoom::ZoomIn() {
    // upper_bound gives the first step strictly above the level, so 100 goes to 110 and an
    // off-ladder 80 goes to 90; at 300 nothing happens.
    const auto* next = std::upper_bound(kSteps.begin(), kSteps.end(), Level_);
    if (next != kSteps.end())
        SetLevel(*next);
}

void TViewerZoom::ZoomOut() {
    // lower_bound gives the first step not below the level, and the one before it is strictly
    // smaller: 100 goes to 90, 80 goes to 75, 50 stays.
    const auto* below = std::lower_bound(kSteps.begin(), kSteps.end(), Level_);
    if (below != kSteps.begin())
        SetLevel(*(below - 1));
}

void TViewerZoom::Reset() {
    SetLevel(kNormal);
}

void TViewerZoom::SetLevel(int percent) {
    percent = Bounded(percent);
    // After clamping, 400 at level 300 changes nothing, so nothing is written or emitted.
    if (percent == Level_)
        return;
    Level_ = percent;
    TUserSettings().setValue(QLatin1StringView(kZoomKey), Level_);
    emit LevelChanged(Level_);
}

void TViewerZoom::LoadLevel() {
    bool number = false;
    const int stored = TUserSettings().value(QLatin1StringView(kZoomKey), kNormal).toInt(&number);
    // A stored 500 loads as 300; text that is not a number loads as kNormal.
    const int level = number ? Bounded(stored) : kNormal;
    if (level == Level_)
        return;
    Level_ = level;
    emit LevelChanged(Level_);
}

} // namespace ovr
