#pragma once
// Clicking a link of a shown page by its text, as a reader does.
#include "gui/ui/HtmlViewer.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace ovr::test {

// Clicks into the middle of the first character of the first occurrence of `text`. False when
// the page does not hold the text.
inline bool ClickLinkText(THtmlViewer& viewer, const QString& text) {
    const QTextCursor found = viewer.document()->find(text);
    if (found.isNull())
        return false;
    QTextCursor inside(found);
    inside.setPosition(found.selectionStart() + 1);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, viewer.cursorRect(inside).center());
    return true;
}

} // namespace ovr::test
