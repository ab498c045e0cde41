/*
 * Asks fight questions through modal input dialogs and runs the attack dialog. TAttackDialog reads
 * fighters from the TFight it references and throws through TFight::Attack. It keeps the last
 * hit's target and damage until "Нанести урон" passes them to the applyDamage callback; the dialog
 * does not change a fighter's life itself. Combo box rows are fighter indices, because both boxes
 * are filled in the fight's own order.
 */
#include "gui/pages/FightDialogs.h"

#include "gui/pages/FightInk.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/QtText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovr {

int AskFighterCount(QWidget* parent, const QString& name) {
    bool ok = false;
    // The dialog starts at 1, allows 1 to 100 in steps of 1, and is modal. Returning 0 on cancel
    // cannot clash with a real answer, since 0 is outside the allowed range.
    const int count = QInputDialog::getInt(parent, QStringLiteral("В бой"),
                                           QStringLiteral("Сколько существ «%1» добавить в бой?").arg(name),
                                           1, 1, 100, 1, &ok);
    return ok ? count : 0;
}

int AskFighterLife(QWidget* parent, const QString& name) {
    bool ok = false;
    // The dialog starts at 10 and allows 1 to kMaxFightLife. As with the count, 0 can only mean
    // cancel.
    const int life = QInputDialog::getInt(
        parent, QStringLiteral("В бой"),
        QStringLiteral("В описании «%1» нет кубиков жизни.\nОчки жизни каждого:").arg(name), 10, 1,
        kMaxFightLife, 1, &ok);
    return ok ? life : 0;
}

TAttackDialog::TAttackDialog(TFight& fight, int32_t attacker, int32_t target,
                             std::function<std::string(int32_t, int32_t)> applyDamage, QWidget* parent)
    : QDialog(parent), Fight_(fight), ApplyDamage_(std::move(applyDamage)) {
    setObjectName(QStringLiteral("AttackDialog"));
    setWindowTitle(QStringLiteral("Атака"));
    auto* form = new QFormLayout;
    AttackerBox = new QComboBox(this);
    TargetBox = new QComboBox(this);
    // Both boxes list the fighters in Fighters() order, so a box's current index is the fighter
    // index passed to Attack and to FillAttacks.
    for (const TFighter& fighter : fight.Fighters()) {
        AttackerBox->addItem(ToQString(fighter.Name));
        TargetBox->addItem(ToQString(fighter.Name));
    }
    // These calls come before AttackBox exists and before the currentIndexChanged connection
    // below. Connecting first would run FillAttacks on a null AttackBox.
    AttackerBox->setCurrentIndex(attacker);
    TargetBox->setCurrentIndex(target);
    ModifierEdit = new QLineEdit(QStringLiteral("0"), this);
    ModifierEdit->setToolTip(QStringLiteral("Прибавляется к броску 1...18: «2», «-1»"));
    AttackBox = new QComboBox(this);
    form->addRow(QStringLiteral("Атакует:"), AttackerBox);
    form->addRow(QStringLiteral("Цель:"), TargetBox);
    form->addRow(QStringLiteral("Модификатор:"), ModifierEdit);
    form->addRow(QStringLiteral("Атака:"), AttackBox);
    ResultLabel = new QLabel(this);
    ResultLabel->setWordWrap(true);
    ResultLabel->setMinimumWidth(340);
    ResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(this);
    ThrowButton = buttons->addButton(QStringLiteral("Бросить"), QDialogButtonBox::ActionRole);
    ThrowButton->setDefault(true);
    ApplyButton = buttons->addButton(QStringLiteral("Нанести урон"), QDialogButtonBox::ActionRole);
    // Stays disabled until a throw hits and damage was thrown, so there is nothing to apply before
    // then.
    ApplyButton->setEnabled(false);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(ResultLabel);
    column->addWidget(buttons);
    // Called directly once, because the connection made afterwards does not see the initial
    // selection.
    FillAttacks();
    connect(AttackerBox, &QComboBox::currentIndexChanged, this, GuardedSlot([this] { FillAttacks(); }));
    connect(ThrowButton, &QPushButton::clicked, this, GuardedSlot([this] { Throw(); }));
    connect(ApplyButton, &QPushButton::clicked, this, GuardedSlot([this] { Apply(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TAttackDialog::FillAttacks() {
    AttackBox->clear();
    // Item data is the attack's index in the fighter's Attacks, or -1 for no damage throw. For
    // attacks {bite, claw} the items carry -1, 0 and 1.
    AttackBox->addItem(QStringLiteral("без броска урона"), -1);
    const int attacker = AttackerBox->currentIndex();
    if (attacker < 0)
        return;
    const std::vector<std::string>& attacks = Fight_.Fighters()[static_cast<size_t>(attacker)].Attacks;
    for (size_t k = 0; k < attacks.size(); ++k)
        AttackBox->addItem(ToQString(attacks[k]), static_cast<int>(k));
    // The first real attack is preselected when there is one (row 1). Otherwise only "без броска
    // урона" remains.
    AttackBox->setCurrentIndex(attacks.empty() ? 0 : 1);
}

void TAttackDialog::Throw() {
    TAttackResult result;
    const int32_t target = TargetBox->currentIndex();
    const std::string error =
        Fight_.Attack(AttackerBox->currentIndex(), target, FromQString(ModifierEdit->text()),
                      AttackBox->currentData().toInt(), result);
    // Disabled before anything else, so a failed or missed throw never leaves the previous hit's
    // damage ready to apply.
    ApplyButton->setEnabled(false);
    if (!error.empty()) {
        ResultLabel->setStyleSheet(FightInkStyle(TFightInk::Alert));
        ResultLabel->setText(ToQString(error));
        return;
    }
    ResultLabel->setStyleSheet(result.Hit ? FightInkStyle(TFightInk::Success, true)
                                          : QStringLiteral("font-weight: bold"));
    ResultLabel->setText(ToQString(result.Outcome)); // who attacks whom is in the boxes above
    // Target and damage are stored at throw time, so changing TargetBox afterwards does not
    // redirect damage that was already thrown.
    DamageTarget_ = target;
    Damage_ = result.Damage;
    ApplyButton->setEnabled(result.Hit && result.DamageThrown);
    ApplyButton->setText(QStringLiteral("Нанести урон %1").arg(result.Damage));
}

void TAttackDialog::Apply() {
    const std::string error = ApplyDamage_(DamageTarget_, Damage_);
    // Disabled whether the call succeeds or fails, so the same damage cannot be applied twice.
    // After an error the dialog stays open and shows the message.
    ApplyButton->setEnabled(false);
    if (!error.empty()) {
        ResultLabel->setStyleSheet(FightInkStyle(TFightInk::Alert));
        ResultLabel->setText(ToQString(error));
        return;
    }
    accept();
}

} // namespace ovr
