#pragma once
// The main window's layout kept between runs in the user's settings: its size and position, the
// page shown and the splitters of the pages. A saved position that is off every screen is
// ignored; values that make no sense leave the default layout as it is.
#include <QList>
#include <QRect>

class QStackedWidget;
class QWidget;

namespace ovr {

void SaveWindowLayout(const QWidget& window, const QStackedWidget& pages);
// Size, position and splitters, before the window is shown.
void RestoreWindowLayout(QWidget& window, QStackedWidget& pages);
// The page shown when the window was last closed, or -1.
int SavedPage(const QStackedWidget& pages);

// A window can be grabbed and moved when a piece of its top edge lies on one of the screens.
bool IsReachable(const QRect& window, const QList<QRect>& screens);

} // namespace ovr
