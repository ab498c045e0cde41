#include "gui/pages/CardWindow.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/SecondaryWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

namespace ovr {

TCardWindow::TCardWindow(QWidget* owner, const void* record) : QWidget(owner, Qt::Window), Record_(record) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CardWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    HtmlViewer1 = new THtmlViewer(this);
    HtmlViewer1->setObjectName(QStringLiteral("HtmlViewer1"));
    HtmlViewer1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(HtmlViewer1);
    resize(460, 420);
    CloseOnEscape(this);
    AddPageKeys(this, [this] { return HtmlViewer1; });
}

void TCardWindow::ShowCard(const QString& title, const std::string& html1251,
                           const std::string& programFolder) {
    HtmlViewer1->SetServerRoot(programFolder);
    HtmlViewer1->LoadFromString(html1251, programFolder);
    HtmlViewer1->Relayout();
    setWindowTitle(title);
}

TCardWindow* TCardWindow::Find(const void* record) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* card = qobject_cast<TCardWindow*>(window);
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
        if (event->isAccepted())
            Closing_ = true;
    });
}

} // namespace ovr
