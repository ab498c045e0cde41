/*
 * Works out what the modules page shows without touching a window: the sorted locations, the page
 * strip entries with their maps read from disk, entrance captions as small HTML pages, strip
 * scrolling arithmetic, the hint under a point and picture placement. The free functions keep no
 * state. The only state is a TPageStrip's FirstVisiblePage, which each scrolling method reads and
 * moves against the current strip width.
 */
#include "core/modules/ModulePages.h"

#include "core/modules/ModuleInfo.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Log.h"

#include <algorithm>

namespace ovr {

std::vector<TRoomInfo*> SortedLocations(const TModuleInfo& module) {
    std::vector<TRoomInfo*> rooms;
    // Clamping turns that -1 into an empty list. Cast to size_t, a negative count would ask
    // reserve for an enormous size.
    const int count = std::max(0, module.RoomCount()); // -1 while loading
    rooms.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        rooms.push_back(module.GetRoom(i));
    // std::sort does not keep the relative order of locations that CompareLocations ranks equal,
    // for example two with the same name.
    std::sort(rooms.begin(), rooms.end(),
              [](const TRoomInfo* a, const TRoomInfo* b) { return CompareLocations(a, b) < 0; });
    return rooms;
}

namespace {

bool IsMapFile(const std::string& file) {
    return UpperCase1251(ExtractFileExt(file)) == ".MAP";
}

std::unique_ptr<TMapInfo> ReadMap(const std::string& path) {
    auto map = std::make_unique<TMapInfo>();
    try {
        map->LoadFromFile(path);
    } catch (const EFileOpenError& error) {
        Log(std::string("Exception: ") + error.what());
        // The partly filled map is replaced by a fresh empty one. Only EFileOpenError is caught
        // here; other exceptions leave BuildPageList.
        map = std::make_unique<TMapInfo>();
    }
    return map;
}

} // namespace

std::vector<TModulePage> BuildPageList(const TModuleInfo& module) {
    std::vector<TModulePage> pages;
    pages.push_back({"Описание и начало"_cp, kDescriptionPage, nullptr});
    pages.push_back({"Текст модуля"_cp, kModuleTextPage, nullptr});
    pages.push_back({"Схема"_cp, kSchemePage, nullptr});
    for (int i = 0; i < module.MapCount(); ++i) {
        // Entry i gets button picture i + 3, so the first picture or map entry uses picture 3. The
        // caption starts as the module's caption for that entry.
        TModulePage page{module.MapCaption(i), i + kFirstPicturePage, nullptr};
        const std::string file = module.MapFile(i);
        // Only ".map" entries are read; other entries keep a null Map.
        if (IsMapFile(file)) {
            page.Map = ReadMap(module.Dir + file);
            if (!page.Map->Title.empty())
                page.Caption = page.Map->Title;
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

std::string EntranceHtml(const std::string& caption) {
    return "<html><body><div style=\"font: 12px Verdana;\">" + caption + "</div></body></html>";
}

std::vector<TEntrance> ModuleEntrances(const TModuleInfo& module) {
    std::vector<TEntrance> entrances;
    for (int i = 0; i < module.EntranceCount(); ++i) {
        // An entrance naming no known location is left out, but Index keeps the entry's position,
        // so the indexes of the result can skip numbers.
        const TRoomInfo* room = module.FindRoom(module.EntranceRoom(i));
        if (room == nullptr)
            continue;
        std::string caption = module.EntranceCaption(i);
        if (caption.empty())
            caption = room->Name;
        entrances.push_back({i, EntranceHtml(caption)});
    }
    return entrances;
}

int TPageStrip::VisibleCount(int width) {
    // For example, a width of 500 shows 500 / 180 = 2 buttons, and a width of 100 gives 0, which
    // is raised to 1.
    return std::max(1, width / kButtonWidth);
}

void TPageStrip::ClampFirstPage(int buttonCount, int width) {
    const int visible = VisibleCount(width);
    // For example, with 10 buttons, 3 visible and FirstVisiblePage 9, the loop steps down to 7 so
    // that buttons 7 to 9 fill the strip. When every button fits, the strip starts at 0.
    if (visible < buttonCount) {
        while (FirstVisiblePage > 0 && buttonCount - FirstVisiblePage < visible)
            --FirstVisiblePage;
    } else {
        FirstVisiblePage = 0;
    }
}

void TPageStrip::ScrollToDownPage(int downIndex, int width) {
    if (downIndex == -1)
        return;
    const int visible = VisibleCount(width);
    // For example, with 3 visible, first 0 and down button 5, first becomes 3 so that button 5 is
    // the rightmost one shown.
    if (downIndex < FirstVisiblePage)
        FirstVisiblePage = downIndex;
    else if (downIndex >= FirstVisiblePage + visible)
        FirstVisiblePage = downIndex - visible + 1;
}

bool TPageStrip::ScrollLeft() {
    if (FirstVisiblePage <= 0)
        return false;
    --FirstVisiblePage;
    return true;
}

bool TPageStrip::ScrollRight(int buttonCount, int width) {
    // The limit is buttonCount minus visible: with 5 buttons and 2 visible, the strip stops at
    // first page 3. When everything fits, the limit is zero or less and the strip never moves.
    if (FirstVisiblePage >= buttonCount - VisibleCount(width))
        return false;
    ++FirstVisiblePage;
    return true;
}

int HitTestHints(const TMapInfo& map, int x, int y, int offsetX, int offsetY) {
    for (int i = map.HintCount() - 1; i >= 0; --i) {
        const TMapRect& rect = map.Hints[static_cast<size_t>(i)].Rect;
        // 64-bit: hint rectangles come from content and may lie anywhere.
        const int64_t px = static_cast<int64_t>(x) - offsetX;
        const int64_t py = static_cast<int64_t>(y) - offsetY;
        // Left and Top are inside the area, Right and Bottom are outside it.
        if (px >= rect.Left && px < rect.Right && py >= rect.Top && py < rect.Bottom)
            return i;
    }
    return -1;
}

int CentredOffset(int boxSize, int pictureSize) {
    // Integer division drops the odd pixel: a box of 300 and a picture of 101 give 99.
    return pictureSize < boxSize ? (boxSize - pictureSize) / 2 : 0;
}

float UsableSplitRatio(float ratio) {
    return ratio < 0.01f || ratio > 0.99f ? 0.75f : ratio;
}

float RememberedSplitRatio(int pictureBoxWidth, int viewWidth) {
    // For example, a picture box of 450 in a view of 600 is remembered as 0.75.
    return static_cast<float>(pictureBoxWidth) / static_cast<float>(viewWidth == 0 ? 2 : viewWidth);
}

} // namespace ovr
