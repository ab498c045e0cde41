#pragma once
// The small dialogs of the fight page: how many creatures enter, the life points of a creature
// whose card gives none, and the attack of one fighter on another.
#include "core/combat/Fight.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovr {

// How many creatures named `name` enter the fight (1 offered); 0 when cancelled.
int AskFighterCount(QWidget* parent, const QString& name);
// The life points of each creature named `name`; 0 when cancelled.
int AskFighterLife(QWidget* parent, const QString& name);

// Attacker, target, modifier and attack; "Бросить" throws, a hit throws the attack's damage and
// "Нанести урон" applies it to the target.
class TAttackDialog : public QDialog {
    Q_OBJECT
public:
    // `applyDamage(target, damage)` changes the fight and returns what went wrong, or nothing.
    TAttackDialog(TFight& fight, int32_t attacker, int32_t target,
                  std::function<std::string(int32_t, int32_t)> applyDamage, QWidget* parent);

    QComboBox* AttackerBox = nullptr;
    QComboBox* TargetBox = nullptr;
    QLineEdit* ModifierEdit = nullptr;
    QComboBox* AttackBox = nullptr;
    QPushButton* ThrowButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QLabel* ResultLabel = nullptr;

private:
    void FillAttacks();
    void Throw();
    void Apply();

    TFight& Fight_;
    std::function<std::string(int32_t, int32_t)> ApplyDamage_;
    int32_t DamageTarget_ = -1;
    int32_t Damage_ = 0;
};

} // namespace ovr
