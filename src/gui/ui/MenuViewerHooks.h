#pragma once
// Hooks that turn small HTML viewers into menu entries: the viewer turns pale green under the
// mouse, and a click (press and release inside it, any button) chooses it: the entrance viewers
// of the location page and the choice viewers of the game text page report the viewer's tag.
#include "gui/ui/WndProcHooks.h"

#include <functional>

class QScrollArea;

namespace ovr {

class THtmlViewer;

// The tag a menu viewer carries (the entrance or choice it stands for).
void SetViewerTag(QWidget* viewer, int tag);
int ViewerTag(const QWidget* viewer);

class TMenuViewerHandler : public TWndProcHandler {
public:
    // `chosen` hears the tag of the viewer when it is clicked.
    explicit TMenuViewerHandler(std::function<void(int tag)> chosen) : Chosen(std::move(chosen)) {}

    void HookControl(QWidget* control) override;

    bool Hot = false;
    bool Pressed = false;

protected:
    bool ControlEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THtmlViewer* Viewer() const;
    void ViewportMouse(QEvent* event);

    std::function<void(int tag)> Chosen;
};

// A viewer used as a menu entry: window background, no border, no scroll bars, no text
// selection, the arrow cursor, names starting with "/" taken from the installation folder.
THtmlViewer* CreateMenuViewer(QWidget* box, int tag);

// Stacks the viewers of the scroll box's content top-down in creation order, each as wide as the
// box and as high as its laid-out page.
void StackViewers(QScrollArea* box);

// Highlight colour of a menu viewer under the mouse.
inline constexpr QRgb kHotViewerColour = 0xD1FFD1;
// The same at night: a dark green the page's light text reads on.
inline constexpr QRgb kNightHotViewerColour = 0x25452C;

} // namespace ovr
