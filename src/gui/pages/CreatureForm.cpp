#include "gui/pages/CreatureForm.h"

#include "core/content/CreatureInfo.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"
#include "gui/ui/SecondaryWindows.h"
#include "gui/ui/UserSettings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace ovr {

namespace {

const QString kSizeKey = QStringLiteral("CreatureWindow/Size");
constexpr QSize kDefaultSize(395, 294);
constexpr QSize kSmallestSize(120, 80);

// The size the last creature window was closed with, if it makes sense on this screen.
QSize RememberedSize() {
    const QSize saved = TUserSettings().value(kSizeKey).toSize();
    if (!saved.isValid() || saved.width() < kSmallestSize.width() || saved.height() < kSmallestSize.height())
        return kDefaultSize;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? saved.boundedTo(screen->availableGeometry().size()) : saved;
}

} // namespace

TovrViewCreatureForm::TovrViewCreatureForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ovrViewCreatureForm"));
    CardViewer = AddCardViewer(this);
    // A small button over the card's lower right corner, clear of the scroll bar.
    FightButton = new QPushButton(QStringLiteral("В бой"), this);
    FightButton->setObjectName(QStringLiteral("FightButton"));
    FightButton->setToolTip(QStringLiteral("Добавить существо в бой"));
    FightButton->setCursor(Qt::PointingHandCursor);
    resize(RememberedSize());
}

void TovrViewCreatureForm::SetCreature(TCreatureInfo* creature, const std::string& programFolder) {
    Creature = creature;
    BaseDir = programFolder;
    CardViewer->SetServerRoot(BaseDir);
    CardViewer->LoadFromString(Creature->MakeHtml(BaseDir + "creatures"), BaseDir);
    CardViewer->Relayout();
    setWindowTitle(QStringLiteral("Существо: ") + ToQString(Creature->Name));
}

void TovrViewCreatureForm::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QWidget::resizeEvent(event);
        const QSize button = FightButton->sizeHint();
        FightButton->setGeometry(width() - button.width() - 22, height() - button.height() - 6,
                                 button.width(), button.height());
        FightButton->raise();
    });
}

void TovrViewCreatureForm::changeEvent(QEvent* event) {
    Guarded([&] {
        QWidget::changeEvent(event);
        PutAwayWhenMinimised(this, event); // a creature window is put away, not minimised
    });
}

void TovrViewCreatureForm::closeEvent(QCloseEvent* event) {
    Guarded([&] {
        QWidget::closeEvent(event);
        if (!event->isAccepted())
            return;
        Closing_ = true;
        TUserSettings().setValue(kSizeKey, size());
    });
}

} // namespace ovr
