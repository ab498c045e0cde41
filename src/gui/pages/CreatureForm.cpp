/*
 * Shows a creature's card in a top-level window that is deleted when it closes, with a row holding
 * "В бой" under the viewer. The window's size is shared through user settings: each new window
 * opens at the size the last one was closed with, and an accepted close saves its size.
 * SetCreature keeps the record and the program folder and loads the card from them.
 */
#include "gui/pages/CreatureForm.h"

#include "core/content/CreatureInfo.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/Pictures.h"
#include "gui/ui/QtText.h"
#include "gui/ui/SecondaryWindows.h"
#include "gui/ui/UserSettings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

namespace ovr {

namespace {

const QString kSizeKey = QStringLiteral("CreatureWindow/Size");
constexpr QSize kDefaultSize(395, 294);
constexpr QSize kSmallestSize(120, 80);

// The size the last creature window was closed with, if it makes sense on this screen.
QSize RememberedSize() {
    const QSize saved = TUserSettings().value(kSizeKey).toSize();
    // A saved 100 x 300 is narrower than 120, so the window gets the default 395 x 294.
    if (!saved.isValid() || saved.width() < kSmallestSize.width() || saved.height() < kSmallestSize.height())
        return kDefaultSize;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Bounded by the primary screen's free area: 2000 x 900 on a 1920 x 1040 area gives 1920 x
    // 900.
    return screen != nullptr ? saved.boundedTo(screen->availableGeometry().size()) : saved;
}

} // namespace

TovrViewCreatureForm::TovrViewCreatureForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ovrViewCreatureForm"));
    CardViewer = AddCardViewer(this);
    // A row under the card, the button at its right end.
    FightButton = new QPushButton(ToolButtonPicture(TToolPicture::Fight), QStringLiteral("В бой"), this);
    FightButton->setObjectName(QStringLiteral("FightButton"));
    FightButton->setToolTip(QStringLiteral("Добавить существо в бой"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 3, 4, 4);
    row->addStretch(1);
    row->addWidget(FightButton);
    // The row is appended only when the window's layout, made by AddCardViewer, is a box layout;
    // otherwise no layout takes it.
    if (auto* column = qobject_cast<QBoxLayout*>(layout()))
        column->addLayout(row);
    resize(RememberedSize());
}

void TovrViewCreatureForm::SetCreature(TCreatureInfo* creature, const std::string& programFolder) {
    Creature = creature;
    BaseDir = programFolder;
    CardViewer->SetServerRoot(BaseDir);
    // The card is made against the creatures folder under the program folder.
    CardViewer->LoadFromString(Creature->MakeHtml(BaseDir + "creatures"), BaseDir);
    CardViewer->Relayout();
    setWindowTitle(QStringLiteral("Существо: ") + ToQString(Creature->Name));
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
