#pragma once
// The night theme for dim rooms: the window's widgets take a dark palette and the pages a night
// style sheet after their own. The choice is remembered in the user settings; by default the
// program follows the desktop: night when the palette it started with is dark. A click on the
// button that makes the theme the desktop's own goes back to following the desktop.
#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

class QWidget;

namespace ovr {

enum class TThemeChoice { FollowDesktop, Day, Night };

class TNightTheme : public QObject {
    Q_OBJECT
public:
    // The one theme of the program; the first call notes the application's palette as the
    // desktop's (create the application first).
    static TNightTheme& Instance();

    // Reads the remembered choice and puts the theme in place.
    void Start();
    TThemeChoice Choice() const { return Choice_; }
    // Puts the theme of `choice` in place; `remember` keeps it in the user settings.
    void SetChoice(TThemeChoice choice, bool remember = true);
    // The button and Ctrl+Shift+N: night or day, remembered.
    void SetNight(bool night);
    bool IsNight() const { return Night_; }
    bool DesktopIsDark() const;

    // The palette the widgets take at night.
    static QPalette NightPalette();
    // Whether a palette shows dark windows (its window colour is dark).
    static bool IsDark(const QPalette& palette);
    // The program's night style sheet, put after a page's own when the content brings none.
    static QString NightCss();
    // Colours of links the viewers set themselves (go links, dice links) for the theme in place.
    static QString LinkCss(bool night);

signals:
    // The theme changed; `previous` is the application's palette before the change.
    void Changed(const QPalette& previous);

private:
    TNightTheme();
    QPalette Desktop_;
    TThemeChoice Choice_ = TThemeChoice::FollowDesktop;
    bool Night_ = false;
};

// Gives the widget's text the colour `ink`, or the nearest one that reads on the window's ground
// in the theme in place, now and after every change of theme.
void SetThemedInk(QWidget* widget, const QColor& ink);

// Gives the widget the style sheet `day` by day and `night` at night, now and after every change
// of theme.
void SetThemedStyleSheet(QWidget* widget, const QString& day, const QString& night);

// `day` by day, `night` at night: for grounds a page paints itself.
QColor ThemedColour(const QColor& day, const QColor& night);

// Text reads well on its ground from this contrast ratio on.
inline constexpr double kReadableContrast = 4.5;

} // namespace ovr
