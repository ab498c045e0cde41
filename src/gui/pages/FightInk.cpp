/*
 * Maps each fight ink to a fixed day or night colour and turns it into a label style sheet. The
 * one-argument form and the style builder take the night flag from the shared night theme at the
 * moment of the call.
 */
#include "gui/pages/FightInk.h"

#include "gui/ui/NightTheme.h"

namespace ovr {

QColor FightInkColour(TFightInk ink, bool night) {
    switch (ink) {
    case TFightInk::Alert:
        return night ? QColor(0xff, 0x80, 0x80) : QColor(0xb0, 0x00, 0x00);
    case TFightInk::Note:
        return night ? QColor(0xe0, 0xa0, 0x50) : QColor(0x90, 0x50, 0x00);
    case TFightInk::Success:
        return night ? QColor(0x70, 0xd0, 0x70) : QColor(0x00, 0x60, 0x00);
    case TFightInk::Mark:
        return night ? QColor(0x90, 0xb0, 0xf0) : QColor(0x30, 0x50, 0x90);
    }
    // Reached only for a value outside the four enumerators, and gives a default, invalid QColor.
    return {};
}

QColor FightInkColour(TFightInk ink) {
    return FightInkColour(ink, TNightTheme::Instance().IsNight());
}

// The result is either "color: <name>" or that text followed by "; font-weight: bold".
QString FightInkStyle(TFightInk ink, bool bold) {
    return QStringLiteral("color: %1%2")
        .arg(FightInkColour(ink).name(), bold ? QStringLiteral("; font-weight: bold") : QString());
}

} // namespace ovr
