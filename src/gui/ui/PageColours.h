#pragma once
// Readable colours of a laid-out page: text whose colour reads poorly on its ground (a colour the
// markup set, red on parchment) is darkened by day and lightened at night until it reads well; at
// night the grounds the page sets light (blocks, table cells, frames, marked text) turn dark first.
// Pictures are left as they are.
#include <QColor>

class QTextDocument;

namespace ovr {

// The colour nearest to `ink` (same hue) that reaches kReadableContrast on `ground`: lighter on a
// dark ground, darker on a light one. `ink` itself when it reads well already.
QColor ReadableInk(const QColor& ink, const QColor& ground);
// The dark counterpart of a light ground (same hue); a dark ground as it is.
QColor NightGround(const QColor& ground);

// Makes the page's text readable between the positions `from` and `to` (-1: the end), at night
// after darkening its light grounds. `ground` and `ink` are what the viewer draws where the page
// sets none.
void MakePageReadable(QTextDocument& page, bool night, const QColor& ground, const QColor& ink, int from = 0,
                      int to = -1);

} // namespace ovr
