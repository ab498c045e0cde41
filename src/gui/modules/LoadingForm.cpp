#include "gui/modules/LoadingForm.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace ovr {

TovrLoadingForm::TovrLoadingForm(TModuleInfo* module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Module(module) {
    setObjectName(QStringLiteral("ovrLoadingForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QLabel(QStringLiteral("Загрузка модуля. Пожалуйста,  подождите..."), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    layout->addWidget(Panel1);
    // The caption fits whatever the desktop's font is.
    setFixedSize(std::max(276, QFontMetrics(small).horizontalAdvance(Panel1->text()) + 24), 58);
}

void TovrLoadingForm::reject() {}

bool TovrLoadingForm::ModuleLoaded(const TModuleInfo* module) {
    if (module != Module)
        return false;
    accept();
    return true;
}

} // namespace ovr
