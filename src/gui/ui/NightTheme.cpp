/*
 * Keeps one application-wide theme: a day, night or follow-desktop choice stored in the user
 * settings, together with the palette in force. TNightTheme notes the palette the application has
 * when it is first asked for. From the choice and that palette it decides whether it is night,
 * swaps the application palette when that answer changes, and emits Changed with the old palette.
 * The free helpers tie single widgets to the theme: they apply a colour or a style sheet now, then
 * again on every Changed.
 */
#include "gui/ui/NightTheme.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/PageColours.h"
#include "gui/ui/UserSettings.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace ovr {

namespace {

// The settings key holds one of the names ChoiceName gives.
const QString kSettingKey = QStringLiteral("View/Theme");

// FollowDesktop, and any value outside the enum, is stored as "desktop", the name ChoiceNamed
// falls back to.
QString ChoiceName(TThemeChoice choice) {
    switch (choice) {
    case TThemeChoice::Day:
        return QStringLiteral("day");
    case TThemeChoice::Night:
        return QStringLiteral("night");
    case TThemeChoice::FollowDesktop:
        break;
    }
    return QStringLiteral("desktop");
}

// Any other name, including a missing or empty setting, means following the desktop, so an unknown
// stored value is never an error.
TThemeChoice ChoiceNamed(const QString& name) {
    if (name == QLatin1String("day"))
        return TThemeChoice::Day;
    if (name == QLatin1String("night"))
        return TThemeChoice::Night;
    return TThemeChoice::FollowDesktop;
}

} // namespace

// The palette is captured before any theme palette is set, so Desktop_ keeps the application's
// starting palette for good.
TNightTheme::TNightTheme() : Desktop_(QApplication::palette()) {}

TNightTheme& TNightTheme::Instance() {
    static TNightTheme theme;
    return theme;
}

void TNightTheme::Start() {
    const TUserSettings settings;
    // Not remembered, so starting writes nothing back to the settings.
    SetChoice(ChoiceNamed(settings.value(kSettingKey).toString()), false);
}

bool TNightTheme::DesktopIsDark() const {
    return IsDark(Desktop_);
}

void TNightTheme::SetChoice(TThemeChoice choice, bool remember) {
    // The choice is stored even when the look stays the same. For example, Night on a dark desktop
    // followed by FollowDesktop keeps Night_ true and returns early below, yet Choice_ is updated.
    Choice_ = choice;
    if (remember) {
        TUserSettings settings;
        settings.setValue(kSettingKey, ChoiceName(choice));
    }
    const bool night =
        choice == TThemeChoice::Night || (choice == TThemeChoice::FollowDesktop && DesktopIsDark());
    // Nothing changes on screen, so no palette is set and Changed is not emitted.
    if (night == Night_)
        return;
    Night_ = night;
    // Taken before setPalette, so listeners receive the palette that was in force.
    const QPalette previous = QApplication::palette();
    // The desktop's own palette where it is of the theme chosen; else the program's night, or
    // the style's own light palette for the day on a dark desktop.
    if (night == DesktopIsDark())
        QApplication::setPalette(Desktop_);
    else
        QApplication::setPalette(night ? NightPalette() : QApplication::style()->standardPalette());
    // Widgets with a style sheet of their own keep the palette they were polished with until
    // they are polished again.
    for (QWidget* widget : QApplication::allWidgets())
        if (!widget->styleSheet().isEmpty())
            widget->setStyleSheet(widget->styleSheet());
    // Emitted after the palette is set and the style sheets are polished again, so listeners
    // reading QApplication::palette already see the new theme.
    emit Changed(previous);
}

// A wish that matches the desktop becomes following the desktop, so later the program tracks the
// desktop again. Night on a dark desktop stores FollowDesktop; night on a light desktop stores
// Night.
void TNightTheme::SetNight(bool night) {
    if (night == DesktopIsDark())
        SetChoice(TThemeChoice::FollowDesktop);
    else
        SetChoice(night ? TThemeChoice::Night : TThemeChoice::Day);
}

bool TNightTheme::IsDark(const QPalette& palette) {
    // A lightness below half, taken from the active window colour alone, counts as dark.
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

QPalette TNightTheme::NightPalette() {
    // The three colour groups get the same colours. The exception is WindowText, Text and
    // ButtonText, which take the muted ink in the disabled group. Roles not set here keep the
    // default-constructed palette's colours.
    QPalette night;
    const QColor ink(0xe4, 0xe1, 0xda);
    const QColor muted(0x8c, 0x8a, 0x86);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        night.setColor(group, QPalette::Window, QColor(0x2a, 0x2b, 0x2e));
        night.setColor(group, QPalette::WindowText, disabled ? muted : ink);
        night.setColor(group, QPalette::Base, QColor(0x1e, 0x1f, 0x22));
        night.setColor(group, QPalette::AlternateBase, QColor(0x27, 0x28, 0x2c));
        night.setColor(group, QPalette::Text, disabled ? muted : ink);
        night.setColor(group, QPalette::Button, QColor(0x34, 0x35, 0x39));
        night.setColor(group, QPalette::ButtonText, disabled ? muted : ink);
        night.setColor(group, QPalette::BrightText, QColor(0xff, 0xff, 0xff));
        night.setColor(group, QPalette::Highlight, QColor(0x2f, 0x5d, 0x9a));
        night.setColor(group, QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        night.setColor(group, QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        night.setColor(group, QPalette::LinkVisited, QColor(0xc5, 0x9a, 0xf9));
        night.setColor(group, QPalette::ToolTipBase, QColor(0x34, 0x35, 0x39));
        night.setColor(group, QPalette::ToolTipText, ink);
        night.setColor(group, QPalette::PlaceholderText, QColor(0x9c, 0x9a, 0x96));
        night.setColor(group, QPalette::Light, QColor(0x4c, 0x4d, 0x52));
        night.setColor(group, QPalette::Midlight, QColor(0x3e, 0x3f, 0x44));
        night.setColor(group, QPalette::Mid, QColor(0x33, 0x34, 0x38));
        night.setColor(group, QPalette::Dark, QColor(0x16, 0x17, 0x19));
        night.setColor(group, QPalette::Shadow, QColor(0x00, 0x00, 0x00));
    }
    return night;
}

QString TNightTheme::NightCss() {
    return QStringLiteral("body { background-color: #1e1f22; color: #e4e1da; }\n"
                          "h1, h2, h3, dt, div.hdr1 { color: #f0c987; }\n"
                          "div.hdr1 { background-color: #332c21; }\n"
                          "div.hdr2 { color: #e9a86f; background-color: #2a2620; }\n"
                          "div.unique { color: #ff8f80; }\n"
                          "p.subtitle { color: #c8b49a; }\n"
                          "p.note { background-color: #2c2822; color: #e0d4bb; }\n"
                          "a { color: #8ab4f8; }\n"
                          "a.golink { color: #8ab4f8; }\n"
                          "a.itemlink { color: #f0b860; }\n"
                          "a.dicelink { color: #f5a36c; }\n"
                          "table { border-color: #5a5048; }\n"
                          "td { background-color: #25262a; border-color: #4a4540; }\n"
                          "tr.tbl_hdr, tr.tbl_hdr td { background-color: #4a3a22; color: #fff3c4; }\n"
                          "hr { color: #5a5048; }\n");
}

QString TNightTheme::LinkCss(bool night) {
    // Both sheets style the same two link classes and differ only in colours, so putting one in
    // place of the other fully replaces the look of the links.
    return night
               ? QStringLiteral("a.golink { color: #8ab4f8; font-weight: bold; text-decoration: underline; } "
                                "a.dicelink { color: #f5a36c; text-decoration: underline; }")
               : QStringLiteral("a.golink { color: #1d4e89; font-weight: bold; text-decoration: underline; } "
                                "a.dicelink { color: #8b3a0e; text-decoration: underline; }");
}

void SetThemedInk(QWidget* widget, const QColor& ink) {
    // The window colour is read from the application palette each time this runs, so the ink
    // follows the theme in place rather than being fixed once.
    const auto apply = [widget, ink] {
        QPalette colours = widget->palette();
        colours.setColor(QPalette::WindowText,
                         ReadableInk(ink, QApplication::palette().color(QPalette::Window)));
        widget->setPalette(colours);
    };
    apply();
    // The widget is the connection's context, so the connection ends when the widget is destroyed.
    // Each call to this function adds one more connection.
    QObject::connect(&TNightTheme::Instance(), &TNightTheme::Changed, widget, GuardedSlot(apply));
}

void SetThemedStyleSheet(QWidget* widget, const QString& day, const QString& night) {
    const auto apply = [widget, day, night] {
        // Reads IsNight when it runs, which is correct because Changed is emitted only after
        // Night_ has been updated.
        widget->setStyleSheet(TNightTheme::Instance().IsNight() ? night : day);
    };
    apply();
    QObject::connect(&TNightTheme::Instance(), &TNightTheme::Changed, widget, GuardedSlot(apply));
}

QColor ThemedColour(const QColor& day, const QColor& night) {
    // Decided once per call, so a colour kept from it does not follow later changes of theme.
    return TNightTheme::Instance().IsNight() ? night : day;
}

} // namespace ovr
