#pragma once
// Zooming a page that is already on screen. Pages give their sizes in pixels (style sheets,
// picture sizes), so the viewer's own font size alone would leave them as they are: every font
// size, picture size and paragraph margin of the page is scaled instead. The unzoomed values
// stay in the formats themselves, so zooming again (or back to 1) never drifts.
class QTextDocument;

namespace ovr {

// Scales the whole page, its default font included, to `factor` times its unzoomed sizes. False
// when there was nothing to do (a page never zoomed, at the normal size).
bool ZoomDocument(QTextDocument& document, double factor);
// Scales the paragraphs touching the positions `from` ... `to` (text just inserted).
void ZoomDocumentRange(QTextDocument& document, int from, int to, double factor);
// The factor the page was last zoomed to (1 for a page never zoomed).
double DocumentZoomFactor(const QTextDocument& document);

} // namespace ovr
