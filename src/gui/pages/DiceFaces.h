#pragma once
// The pictures of the game's dice, drawn in code: faces of the six-sided die, the three-sided
// die and the 0-6-12 die (73 x 73, transparent around the die), and the small die glyph of the
// roll buttons.
#include <QPixmap>
#include <vector>

namespace ovr {

constexpr int kDieFaceSize = 73;

// Face n (1-6) of the six-sided die is picture n - 1.
std::vector<QPixmap> SixSidedFaces();
// Face n (1-3) of the three-sided die is picture n - 1.
std::vector<QPixmap> ThreeSidedFaces();
// Face 6k (0, 6, 12) of the 0-6-12 die is picture k.
std::vector<QPixmap> ZeroSixTwelveFaces();

// A small die for buttons that roll, `size` pixels square.
QPixmap DieGlyph(int size, int pips = 5);

} // namespace ovr
