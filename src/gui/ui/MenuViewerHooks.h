#pragma once
// Hooks that turn small HTML viewers into menu entries: the viewer turns pale green under the
// mouse, and a click (press and release inside it, any button) chooses it. The entrance viewers
// of the location page and the choice viewers of the game text page post their choice to the
// main window, which acts on it after the click has been handled.
#include "gui/ui/WndProcHooks.h"

class QScrollArea;

namespace ovr {

class THtmlViewer;

// The tag a menu viewer carries (the entrance or choice it stands for).
void SetViewerTag(QWidget* viewer, int tag);
int ViewerTag(const QWidget* viewer);

// A hook whose control reports to the main window.
class TCustomHandler : public TWndProcHandler {
public:
    explicit TCustomHandler(QObject* form) : Form(form) {}

    QObject* Form; // receiver of the posted messages
};

class TMenuViewerHandler : public TCustomHandler {
public:
    using TCustomHandler::TCustomHandler;

    void HookControl(QWidget* control) override;
    void WndProc(QEvent* event) override;
    // The viewer was clicked. The base does nothing.
    virtual void Choose() {}

    bool Hot = false;
    bool Pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THtmlViewer* Viewer() const;
    void ViewportMouse(QEvent* event);
};

// A choice of the game text page: posts WM_CHOICE_CHOSEN with the viewer's tag.
class TMenuViewerHandler_Variant : public TMenuViewerHandler {
public:
    using TMenuViewerHandler::TMenuViewerHandler;
    void Choose() override;
};

// An entrance of the location page: posts WM_ENTRANCE_CHOSEN with the viewer's tag.
class TMenuViewerHandler_Entering : public TMenuViewerHandler {
public:
    using TMenuViewerHandler::TMenuViewerHandler;
    void Choose() override;
};

// A viewer used as a menu entry: window background, no border, no scroll bars, no text
// selection, the arrow cursor, names starting with "/" taken from the installation folder.
THtmlViewer* CreateMenuViewer(QWidget* box, int tag);

// Stacks the viewers of the scroll box's content top-down in creation order, each as wide as the
// box and as high as its laid-out page.
void StackViewers(QScrollArea* box);

// Highlight colour of a menu viewer under the mouse.
inline constexpr QRgb kHotViewerColour = 0xD1FFD1;

} // namespace ovr
