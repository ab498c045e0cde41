#pragma once
// TMapInfo: a module map, a small description file that names an image, gives it a title and a
// text, and marks rectangular hint areas on the image.
#include "core/content/GameInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovr {

struct TMapRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0; // image pixels; Right and Bottom exclusive

    bool Contains(int32_t x, int32_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool operator==(const TMapRect&) const = default;
};

struct TMapHint {
    TMapRect Rect;
    std::string Text; // as written
};

class TMapInfo : public TGameInfo {
public:
    std::vector<TMapHint> Hints; // file order
    std::string Image;           // ИЗОБРАЖЕНИЕ
    std::string Text;            // ТЕКСТ, HTML

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    std::string MakeBody(const std::string& baseFolder) override;
    std::string StyleSheet() override;

    void AddHint(const std::string& text, const TMapRect& rect);
    void ClearHints() { Hints.clear(); }
    int HintCount() const { return static_cast<int>(Hints.size()); }
    const TMapHint* GetHint(int index) const;

private:
    void ParseHints(const std::string& body);
};

// One hint entry: "x, y, width, height, text". False when it has fewer than four numbers.
bool ParseHintEntry(std::string_view entry, TMapRect& rect, std::string& text);

} // namespace ovr
