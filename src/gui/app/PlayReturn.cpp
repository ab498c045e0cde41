#include "gui/app/PlayReturn.h"

#include "gui/ui/Guarded.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>

namespace ovr {

TPlayReturn::TPlayReturn(QWidget& window, QStackedWidget& pages, QAbstractButton& button, int playPage,
                         std::function<void()> returnToPlay)
    : QObject(&window), Window(window), Pages(pages), Button(button), PlayPage(playPage),
      ReturnToPlay(std::move(returnToPlay)) {
    Button.hide();
    connect(&Button, &QAbstractButton::clicked, this, GuardedSlot([this] { Return(); }));
    connect(&Pages, &QStackedWidget::currentChanged, this, GuardedSlot([this](int page) {
        if (page != ArmedPage_)
            Disarm();
    }));
    qApp->installEventFilter(this);
}

TPlayReturn::~TPlayReturn() {
    if (QCoreApplication* application = QCoreApplication::instance()) // a window may outlive it
        application->removeEventFilter(this);
}

void TPlayReturn::LinkFollowed(int pageBefore) {
    const int shown = Pages.currentIndex();
    if (pageBefore != PlayPage || shown == PlayPage)
        return; // the link opened a window, or stayed in play
    ArmedPage_ = shown;
    Button.show();
}

void TPlayReturn::Return() {
    if (!Armed())
        return;
    Disarm();
    ReturnToPlay();
}

void TPlayReturn::Disarm() {
    ArmedPage_ = -1;
    Button.hide();
}

// Alt+Left pressed in the main window while the page opened from the game text is shown. It is
// taken ahead of the page's own Alt+Left (the rules book's "Назад").
bool TPlayReturn::IsReturnKey(QObject* watched, QEvent* event) const {
    if (!Armed() || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_Left || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget != nullptr && widget->window() == &Window && Pages.currentIndex() == ArmedPage_;
}

bool TPlayReturn::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&] {
        if (!IsReturnKey(watched, event))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            Return();
        return true;
    });
}

} // namespace ovr
