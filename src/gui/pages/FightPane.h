#pragma once
// The fight as a page beside the fighter list. After a change only the blocks that changed (a
// fighter's paragraph, the round) are read again and put in place of the old ones, a few at once
// and the rest in the next turns of the event loop, so that a large fight never holds the window
// up; the page is read whole only when its blocks come and go (fighters added or removed).
#include "core/combat/FightReport.h"

#include <QObject>
#include <string>
#include <vector>

namespace ovr {

class THtmlViewer;

class TFightPane : public QObject {
public:
    // Blocks read again at once, and in each later turn.
    static constexpr size_t kBlocksPerTurn = 8;

    TFightPane(THtmlViewer& viewer, std::string location1251);

    // The viewer is to show this page.
    void Show(TFightHtmlParts parts);
    // Blocks still to be put in place.
    size_t Pending() const;

private:
    void LoadWhole();
    // Puts up to `count` changed blocks in place; false when the document is not what the shown
    // blocks made (it is then read whole).
    bool Replace(size_t count);
    void ReplaceLater();

    THtmlViewer& Viewer;
    std::string Location_;
    TFightHtmlParts Wanted_;
    std::vector<std::string> InDocument_; // each block of the document as it was read
    bool Scheduled_ = false;
};

} // namespace ovr
