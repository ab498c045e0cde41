/*
 * Keeps the main window's normal geometry, maximized flag, current page and every page's splitter
 * states in TUserSettings under fixed keys. On restore, the saved size is held to the screen
 * holding most of it, and the window is centred there when its top strip would not lie on any
 * screen. Each splitter's key is built from its page's layout key and its own key, or its index
 * among the page's splitters. Saving and restoring therefore have to see the same pages with their
 * splitters in the same order.
 */
#include "gui/app/WindowLayout.h"

#include "gui/ui/LayoutKeys.h"
#include "gui/ui/UserSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QWidget>

namespace ovr {

namespace {

// The grab strip runs along the window's top, 16 pixels high. At least 64 pixels of its width, at
// full height, must lie within one screen.
constexpr int kGrabWidth = 64; // of the top edge that must lie on a screen
constexpr int kGrabHeight = 16;
// The floor for a restored size; the cap is the chosen screen's available area.
constexpr QSize kSmallestWindow(200, 150);

const QString kGeometryKey = QStringLiteral("MainWindow/Geometry");
const QString kMaximizedKey = QStringLiteral("MainWindow/Maximized");
const QString kPageKey = QStringLiteral("MainWindow/Page");

QList<QRect> AvailableScreens() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

// Every splitter of every page with its settings key: the page's layout key and the splitter's
// (or its place among the page's splitters when it has none).
template <typename TVisit> void ForEachSplitter(const QStackedWidget& pages, TVisit visit) {
    for (int index = 0; index < pages.count(); ++index) {
        const QWidget* page = pages.widget(index);
        const QList<QSplitter*> splitters = page->findChildren<QSplitter*>();
        for (qsizetype number = 0; number < splitters.size(); ++number) {
            QSplitter* splitter = splitters[number];
            const QString key = LayoutKey(*splitter);
            // A splitter without a key of its own is saved by its position among the page's
            // splitters, e.g. "Splitters/<page key>/0".
            const QString name = key.isEmpty() ? QString::number(number) : key;
            visit(QStringLiteral("Splitters/%1/%2").arg(LayoutKey(*page), name), *splitter);
        }
    }
}

// The screen that holds most of the rectangle, or the primary one.
const QScreen* ScreenOf(const QRect& window) {
    // The primary screen is kept when no screen overlaps the rectangle at all, since only an area
    // above 0 replaces it.
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = window.intersected(screen->availableGeometry());
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// The saved size, held to its screen: where it was when that place can be reached, else centred.
void PlaceWindow(QWidget& window, QRect saved) {
    const QScreen* screen = ScreenOf(saved);
    // The primary screen can be null when the system reports no screens; the window is then left
    // where it is.
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // Clamped to the screen, then raised to the floor: 3000×2000 on a 1920×1040 area becomes
    // 1920×1040, and 100×80 becomes 200×150.
    saved.setSize(saved.size().boundedTo(area.size()).expandedTo(kSmallestWindow));
    // Reachability is checked against every screen, so a window whose top strip lies on a
    // neighbouring screen keeps its place.
    if (!IsReachable(saved, AvailableScreens()))
        saved.moveCenter(area.center());
    window.setGeometry(saved);
}

} // namespace

bool IsReachable(const QRect& window, const QList<QRect>& screens) {
    const QRect top(window.topLeft(), QSize(window.width(), kGrabHeight));
    for (const QRect& screen : screens) {
        const QRect shared = top.intersected(screen);
        // The full height must overlap, so a window whose top edge is above the screen is
        // unreachable. At y = -5 on a screen starting at 0 only 11 rows overlap.
        if (shared.width() >= kGrabWidth && shared.height() == kGrabHeight)
            return true;
    }
    return false;
}

void SaveWindowLayout(const QWidget& window, const QStackedWidget& pages) {
    TUserSettings settings;
    // normalGeometry keeps the un-maximized rectangle even while the window is maximized, so
    // un-maximizing after a restart returns to it.
    settings.setValue(kGeometryKey, window.normalGeometry());
    settings.setValue(kMaximizedKey, window.isMaximized());
    settings.setValue(kPageKey, pages.currentIndex());
    ForEachSplitter(pages, [&settings](const QString& key, QSplitter& splitter) {
        settings.setValue(key, splitter.saveState());
    });
}

void RestoreWindowLayout(QWidget& window, QStackedWidget& pages) {
    TUserSettings settings;
    const QRect geometry = settings.value(kGeometryKey).toRect();
    // With nothing saved, toRect gives a null rectangle, which is not valid, and the default
    // placement stays.
    if (geometry.isValid())
        PlaceWindow(window, geometry);
    if (settings.value(kMaximizedKey).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    ForEachSplitter(pages, [&settings](const QString& key, QSplitter& splitter) {
        const QByteArray state = settings.value(key).toByteArray();
        // Splitters with no saved state keep the sizes their page gave them.
        if (!state.isEmpty())
            splitter.restoreState(state);
    });
}

int SavedPage(const QStackedWidget& pages) {
    bool ok = false;
    const int page = TUserSettings().value(kPageKey).toInt(&ok);
    // Returns -1 when the value is missing, not a number, or out of range, e.g. a page index saved
    // when there were more pages.
    return ok && page >= 0 && page < pages.count() ? page : -1;
}

} // namespace ovr
