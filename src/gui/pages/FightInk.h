#pragma once
// The fight page's own text colours, a day one and a night one each, both reading on the ground
// of their theme: alerts (a morale check due, an error, a miss), notes, a hit, and the marks in
// the fighter list.
#include <QColor>
#include <QString>

namespace ovr {

enum class TFightInk { Alert, Note, Success, Mark };

QColor FightInkColour(TFightInk ink, bool night);
// The colour for the theme in place.
QColor FightInkColour(TFightInk ink);
// A label's style sheet with that colour.
QString FightInkStyle(TFightInk ink, bool bold = false);

} // namespace ovr
