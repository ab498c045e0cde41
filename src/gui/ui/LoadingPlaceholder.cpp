/*
 * A label parented to the page, sized to it and raised above its siblings. An event filter on the
 * page follows each resize, so the cover always spans the whole page.
 */
#include "gui/ui/LoadingPlaceholder.h"

#include "gui/ui/Guarded.h"

#include <QEvent>

namespace ovr {

TLoadingPlaceholder::TLoadingPlaceholder(QWidget* page) : QLabel(QStringLiteral("Загрузка..."), page) {
    setObjectName(QStringLiteral("LoadingPlaceholder"));
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setGeometry(page->rect());
    raise();
    page->installEventFilter(this);
}

bool TLoadingPlaceholder::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returns false so the page still handles its own resize.
        return false;
    });
}

} // namespace ovr
