/*
 * A frameless waiting box that closes only when ModuleLoaded is passed the same module pointer it
 * was built with. Its reject does nothing, so user close actions are ignored.
 */
#include "gui/modules/LoadingForm.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace ovr {

TovrLoadingForm::TovrLoadingForm(TModuleInfo* module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Module(module) {
    setObjectName(QStringLiteral("ovrLoadingForm"));
    // After accept closes the window, Qt deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MessageLabel = new QLabel(QStringLiteral("Загрузка модуля. Пожалуйста,  подождите..."), this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setAlignment(Qt::AlignCenter);
    MessageLabel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    MessageLabel->setLineWidth(2);
    layout->addWidget(MessageLabel);
    // The caption fits whatever the desktop's font is.
    setFixedSize(std::max(276, QFontMetrics(small).horizontalAdvance(MessageLabel->text()) + 24), 58);
}

void TovrLoadingForm::reject() {}

// Compared by pointer: any other module returns false and the box stays open.
bool TovrLoadingForm::ModuleLoaded(const TModuleInfo* module) {
    if (module != Module)
        return false;
    accept();
    return true;
}

} // namespace ovr
