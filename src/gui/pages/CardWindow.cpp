/*
 * Shows a card in a top-level window that is deleted when it closes and holds a viewer made by
 * AddCardViewer; ShowCard loads the HTML into it and sets the title. Find looks through the
 * application's top-level widgets for the TCardWindow of a record, so no list of open windows is
 * kept.
 */
#include "gui/pages/CardWindow.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/SecondaryWindows.h"

#include <QApplication>
#include <QCloseEvent>

namespace ovr {

TCardWindow::TCardWindow(QWidget* owner, const void* record) : QWidget(owner, Qt::Window), Record_(record) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CardWindow"));
    CardViewer = AddCardViewer(this);
    resize(460, 420);
}

void TCardWindow::ShowCard(const QString& title, const std::string& html1251,
                           const std::string& programFolder) {
    CardViewer->SetServerRoot(programFolder);
    CardViewer->LoadFromString(html1251, programFolder);
    CardViewer->Relayout();
    setWindowTitle(title);
}

TCardWindow* TCardWindow::Find(const void* record) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* card = qobject_cast<TCardWindow*>(window);
        // A window whose close was accepted still exists until Qt deletes it, so it is skipped
        // here and a new window opens for the record.
        if (card != nullptr && card->Record_ == record && !card->Closing_)
            return card;
    }
    return nullptr;
}

void TCardWindow::changeEvent(QEvent* event) {
    Guarded([&] {
        QWidget::changeEvent(event);
        PutAwayWhenMinimised(this, event);
    });
}

void TCardWindow::closeEvent(QCloseEvent* event) {
    Guarded([&] {
        QWidget::closeEvent(event);
        // Only an accepted close marks the window: one that refuses to close stays open and
        // findable.
        if (event->isAccepted())
            Closing_ = true;
    });
}

} // namespace ovr
