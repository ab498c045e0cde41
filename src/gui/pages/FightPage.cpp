/*
 * Builds the fight page and turns each control into a call on the TFight held in Fight_. Each
 * change goes through Done, which shows the error or clears the message and calls Refresh. Refresh
 * redraws the list, labels, buttons, mark suggestions and HTML pane, and keeps the selection. Dice
 * thrown inside the fight go to the Throws_ log and are passed on to the host by ForwardThrows,
 * with Forwarded_ counting what was already sent. Throws made on the page itself are logged
 * directly. Links in the HTML pane with the fight: scheme open a creature card or throw one of a
 * fighter's attacks; any other link goes to the host.
 */
#include "gui/pages/FightPage.h"

#include "core/app/ContentLibrary.h"
#include "core/combat/FightFile.h"
#include "core/combat/FightReport.h"
#include "core/content/CombatStats.h"
#include "core/content/CreatureInfo.h"
#include "core/content/ListRules.h"
#include "core/text/Folders.h"
#include "core/text/TextTools.h"
#include "gui/pages/FightDialogs.h"
#include "gui/pages/FightInk.h"
#include "gui/pages/FightList.h"
#include "gui/pages/FightPane.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

namespace ovr {

namespace {

// Gives the wall-clock timestamp stamped on each dice log entry, both for throws inside the fight
// and for attack links.
std::string CurrentTime() {
    return FromQString(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// N moves to the next fighter and Delete removes, while the keyboard is in the list.
class TListKeys : public QObject {
public:
    TListKeys(QObject* parent, std::function<void()> next, std::function<void()> remove)
        : QObject(parent), Next_(std::move(next)), Remove_(std::move(remove)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events other than key presses go to the base filter untouched.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl and Alt combinations are not consumed, so page shortcuts such as Ctrl+Delete still
        // reach their buttons.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Returning true consumes the key, so the list does not also treat N as a search letter or
        // Delete as its own key.
        if (key->key() == Qt::Key_N) {
            Guarded(Next_);
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            Guarded(Remove_);
            return true;
        }
        return false;
    }

private:
    std::function<void()> Next_, Remove_;
};

// The object name lets a control be found by name, and the hint becomes its tooltip.
QPushButton* MakeButton(const QString& caption, const QString& name, const QString& hint, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

} // namespace

// The dice log must be attached before LoadFromFile, and the controls must exist before it,
// because loading ends in Refresh, which fills them.
TFightPage::TFightPage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    Fight_.SetDiceLog(&Throws_, CurrentTime);
    CreateControls();
    CreateKeys();
    LoadFromFile();
}

std::string TFightPage::FightFilePath() {
    return WritableDir() + "fight.txt";
}

// Lays out the left column of controls top to bottom, places the HTML viewer to its right in a
// splitter, and then connects each control.
void TFightPage::CreateControls() {
    auto* left = new QWidget(this);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(4, 4, 2, 4);
    column->setSpacing(4);

    auto* rounds = new QHBoxLayout;
    NewRoundButton = MakeButton(QStringLiteral("Новый раунд"), QStringLiteral("NewRoundButton"),
                                QStringLiteral("Бросить 1...8 за каждую сторону и начать раунд"), left);
    RoundLabel = new QLabel(left);
    RoundLabel->setObjectName(QStringLiteral("RoundLabel"));
    RoundLabel->setWordWrap(true);
    QFont bold = RoundLabel->font();
    bold.setBold(true);
    RoundLabel->setFont(bold);
    PerFighterCheck = new QCheckBox(QStringLiteral("Бросок каждому"), left);
    PerFighterCheck->setObjectName(QStringLiteral("PerFighterCheck"));
    PerFighterCheck->setToolTip(QStringLiteral("Каждый боец бросает 1...8 за себя, а не сторона за всех"));
    rounds->addWidget(NewRoundButton);
    rounds->addWidget(RoundLabel, 1);
    rounds->addWidget(PerFighterCheck);
    column->addLayout(rounds);

    auto* tools = new QHBoxLayout;
    UndoButton = MakeButton(QStringLiteral("Отменить"), QStringLiteral("UndoButton"),
                            QStringLiteral("Отменить последнее изменение боя"), left);
    RedoButton = MakeButton(QStringLiteral("Вернуть"), QStringLiteral("RedoButton"),
                            QStringLiteral("Вернуть отменённое изменение"), left);
    AttackButton = MakeButton(QStringLiteral("Атака..."), QStringLiteral("AttackButton"),
                              QStringLiteral("Бросок атаки выбранного бойца"), left);
    RemoveButton = MakeButton(QStringLiteral("Убрать"), QStringLiteral("RemoveButton"),
                              QStringLiteral("Убрать выбранную метку или выбранных бойцов"), left);
    NewFightButton = MakeButton(QStringLiteral("Новый бой"), QStringLiteral("NewFightButton"),
                                QStringLiteral("Начать новый бой; этот останется как предыдущий"), left);
    PreviousFightButton = MakeButton(QStringLiteral("Предыдущий бой"), QStringLiteral("PreviousFightButton"),
                                     QStringLiteral("Вернуться к предыдущему бою (и обратно)"), left);
    for (QPushButton* button : {UndoButton, RedoButton, AttackButton, RemoveButton})
        tools->addWidget(button);
    tools->addStretch(1);
    tools->addWidget(NewFightButton);
    tools->addWidget(PreviousFightButton);
    column->addLayout(tools);

    FighterList = new TFighterList(left);
    FighterList->setObjectName(QStringLiteral("FighterList"));
    FighterList->setToolTip(QStringLiteral("N — следующий боец, Delete — убрать"));
    column->addWidget(FighterList, 1);

    auto* life = new QHBoxLayout;
    auto* lifeLabel = new QLabel(QStringLiteral("Урон / лечение:"), left);
    LifeEdit = new QLineEdit(left);
    LifeEdit->setObjectName(QStringLiteral("LifeEdit"));
    LifeEdit->setPlaceholderText(QStringLiteral("7, -7, +3 или 2к6"));
    LifeEdit->setToolTip(
        QStringLiteral("«7» или «-7» — урон, «+3» — лечение, «2к6» — бросок урона; Enter применяет"));
    lifeLabel->setBuddy(LifeEdit);
    ApplyButton = MakeButton(QStringLiteral("Применить"), QStringLiteral("ApplyButton"),
                             QStringLiteral("Применить к выбранным бойцам"), left);
    life->addWidget(lifeLabel);
    life->addWidget(LifeEdit, 1);
    life->addWidget(ApplyButton);
    column->addLayout(life);

    MessageLabel = new QLabel(left);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MessageLabel->hide();
    column->addWidget(MessageLabel);

    auto* marks = new QHBoxLayout;
    MarkBox = new QComboBox(left);
    MarkBox->setObjectName(QStringLiteral("MarkBox"));
    MarkBox->setEditable(true);
    // NoInsert keeps typed marks out of the list; the items come only from the fight's known marks
    // in Refresh.
    MarkBox->setInsertPolicy(QComboBox::NoInsert);
    MarkBox->lineEdit()->setPlaceholderText(QStringLiteral("метка: ослеплён, под заклинанием Сон..."));
    MarkRoundsSpin = new QSpinBox(left);
    MarkRoundsSpin->setObjectName(QStringLiteral("MarkRoundsSpin"));
    // A value of 0 shows the special text instead of a number and is passed on as a mark with no
    // round limit.
    MarkRoundsSpin->setRange(0, kMaxMarkRounds);
    MarkRoundsSpin->setSpecialValueText(QStringLiteral("без срока"));
    MarkRoundsSpin->setSuffix(QStringLiteral(" р."));
    MarkRoundsSpin->setToolTip(QStringLiteral("Сколько раундов держится метка"));
    AddMarkButton = MakeButton(QStringLiteral("Пометить"), QStringLiteral("AddMarkButton"),
                               QStringLiteral("Добавить метку выбранным бойцам"), left);
    marks->addWidget(MarkBox, 1);
    marks->addWidget(MarkRoundsSpin);
    marks->addWidget(AddMarkButton);
    column->addLayout(marks);

    auto* morale = new QHBoxLayout;
    MoraleLabel = new QLabel(left);
    MoraleLabel->setObjectName(QStringLiteral("MoraleLabel"));
    MoraleLabel->setWordWrap(true);
    MoraleButton = MakeButton(QStringLiteral("Проверить мораль"), QStringLiteral("MoraleButton"),
                              QStringLiteral("Бросить 1...11 против морали каждого стоящего существа"), left);
    morale->addWidget(MoraleLabel, 1);
    morale->addWidget(MoraleButton);
    column->addLayout(morale);
    MoraleResultLabel = new QLabel(left);
    MoraleResultLabel->setObjectName(QStringLiteral("MoraleResultLabel"));
    MoraleResultLabel->setWordWrap(true);
    MoraleResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MoraleResultLabel->hide();
    column->addWidget(MoraleResultLabel);

    auto* party = new QHBoxLayout;
    auto* partyLabel = new QLabel(QStringLiteral("В отряд:"), left);
    PartyNameEdit = new QLineEdit(left);
    PartyNameEdit->setObjectName(QStringLiteral("PartyNameEdit"));
    PartyNameEdit->setPlaceholderText(QStringLiteral("имя персонажа"));
    partyLabel->setBuddy(PartyNameEdit);
    PartyLifeSpin = new QSpinBox(left);
    PartyLifeSpin->setObjectName(QStringLiteral("PartyLifeSpin"));
    // The character's life can be 1 to 9999, and 10 is the starting value.
    PartyLifeSpin->setRange(1, 9999);
    PartyLifeSpin->setValue(10);
    PartyLifeSpin->setPrefix(QStringLiteral("ОЖ "));
    PartyLifeSpin->setToolTip(QStringLiteral("Очки жизни"));
    AddPartyButton = MakeButton(QStringLiteral("Добавить"), QStringLiteral("AddPartyButton"),
                                QStringLiteral("Добавить персонажа в отряд"), left);
    party->addWidget(partyLabel);
    party->addWidget(PartyNameEdit, 1);
    party->addWidget(PartyLifeSpin);
    party->addWidget(AddPartyButton);
    column->addLayout(party);

    NoteLabel = new QLabel(left);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    NoteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NoteLabel->hide();
    column->addWidget(NoteLabel);

    FightViewer = new THtmlViewer(this);
    FightViewer->setObjectName(QStringLiteral("FightViewer"));
    FightViewer->setMinimumWidth(120); // the page may be narrow: its paragraphs wrap
    // The pane fills the viewer from the HTML parts that Refresh passes it.
    Pane = new TFightPane(*FightViewer, AppDir());

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("FightSplitter"));
    Splitter->addWidget(left);
    Splitter->addWidget(FightViewer);
    // Only the left column grows when the splitter widens; the viewer keeps its width.
    Splitter->setStretchFactor(0, 1);
    Splitter->setSizes({480, 420});
    Splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter);

    connect(NewRoundButton, &QPushButton::clicked, this, GuardedSlot([this] { NewRound(); }));
    connect(PerFighterCheck, &QCheckBox::toggled, this, GuardedSlot([this](bool on) {
                // Refresh calls setChecked, which emits toggled again; comparing with the stored
                // setting stops that from making a second change.
                if (on != Fight_.Data().ThrowPerFighter) {
                    Fight_.SetThrowPerFighter(on);
                    Refresh();
                }
            }));
    connect(UndoButton, &QPushButton::clicked, this, GuardedSlot([this] { Undo(); }));
    connect(RedoButton, &QPushButton::clicked, this, GuardedSlot([this] { Redo(); }));
    connect(AttackButton, &QPushButton::clicked, this, GuardedSlot([this] { OpenAttack(); }));
    connect(RemoveButton, &QPushButton::clicked, this, GuardedSlot([this] { RemoveSelected(); }));
    connect(NewFightButton, &QPushButton::clicked, this, GuardedSlot([this] { NewFight(); }));
    connect(PreviousFightButton, &QPushButton::clicked, this, GuardedSlot([this] { SwapWithPrevious(); }));
    connect(ApplyButton, &QPushButton::clicked, this, GuardedSlot([this] { ApplyLifeChange(); }));
    connect(LifeEdit, &QLineEdit::returnPressed, this, GuardedSlot([this] { ApplyLifeChange(); }));
    connect(AddMarkButton, &QPushButton::clicked, this, GuardedSlot([this] { AddMark(); }));
    connect(MarkBox->lineEdit(), &QLineEdit::returnPressed, this, GuardedSlot([this] { AddMark(); }));
    connect(MoraleButton, &QPushButton::clicked, this, GuardedSlot([this] { CheckMorale(); }));
    connect(AddPartyButton, &QPushButton::clicked, this, GuardedSlot([this] { AddCharacter(); }));
    connect(PartyNameEdit, &QLineEdit::returnPressed, this, GuardedSlot([this] { AddCharacter(); }));
    // Only fighter and mark rows have a parent; a double click on a mark opens its fighter's card.
    connect(FighterList, &QTreeWidget::itemDoubleClicked, this, GuardedSlot([this](QTreeWidgetItem* item) {
                if (item != nullptr && item->parent() != nullptr)
                    OpenCard(item->data(TFighterList::kNameColumn, TFighterList::kFighterRole).toInt());
            }));
    // The labels and the list's marks and fallen rows hold theme colours set earlier, so they are
    // restyled when the theme changes.
    connect(&TNightTheme::Instance(), &TNightTheme::Changed, this, GuardedSlot([this] {
        ShowInks();
        FighterList->ShowInks();
    }));
    connect(FightViewer, &THtmlViewer::HotSpotClick, this, GuardedSlot(this, &TFightPage::ViewerLinkClicked));
    // The filter is owned by the list and deletes with it.
    FighterList->installEventFilter(new TListKeys(
        FighterList, [this] { NextFighter(); }, [this] { RemoveSelected(); }));
}

// Runs after CreateControls, because it attaches keys to existing buttons and adds the keys to
// their existing tooltips.
void TFightPage::CreateKeys() {
    AddButtonShortcut(NewRoundButton, QKeySequence(Qt::Key_F5), this);
    AddButtonShortcut(UndoButton, QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    AddButtonShortcut(RedoButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
    AddButtonShortcut(AttackButton, QKeySequence(Qt::Key_F6), this);
    AddButtonShortcut(MoraleButton, QKeySequence(Qt::Key_F7), this);
    AddButtonShortcut(NewFightButton, QKeySequence(Qt::Key_F8), this);
    AddButtonShortcut(RemoveButton, QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
    const QKeySequence lifeKeys(Qt::CTRL | Qt::Key_D);
    // Ctrl+D focuses the life field and selects its text, so a new amount replaces the old one.
    AddWindowShortcut(this, lifeKeys, [this] {
        LifeEdit->setFocus(Qt::ShortcutFocusReason);
        LifeEdit->selectAll();
    });
    LifeEdit->setToolTip(HintWithKeys(LifeEdit->toolTip(), lifeKeys));
    const QKeySequence markKeys(Qt::CTRL | Qt::Key_M);
    AddWindowShortcut(this, markKeys, [this] { MarkBox->setFocus(Qt::ShortcutFocusReason); });
    MarkBox->setToolTip(HintWithKeys(QStringLiteral("Метка выбранным бойцам; Enter добавляет"), markKeys));
    const QKeySequence partyKeys(Qt::CTRL | Qt::Key_J);
    AddWindowShortcut(this, partyKeys, [this] { PartyNameEdit->setFocus(Qt::ShortcutFocusReason); });
    PartyNameEdit->setToolTip(HintWithKeys(QStringLiteral("Имя персонажа; Enter добавляет"), partyKeys));
    const QKeySequence listKeys(Qt::CTRL | Qt::Key_L);
    AddWindowShortcut(this, listKeys, [this] { FighterList->setFocus(Qt::ShortcutFocusReason); });
    FighterList->setToolTip(HintWithKeys(FighterList->toolTip(), listKeys));
}

// When the fight file cannot be read and is set aside, the note names the place it was moved to,
// or omits it when no path came back. Either way a new fight is started.
void TFightPage::LoadFromFile() {
    std::string aside;
    if (LoadFight(FightFilePath(), Fight_, &aside) == TFightLoad::SetAside) {
        NoteLabel->setText(aside.empty()
                               ? QStringLiteral("Файл боя не прочитан; начат новый бой.")
                               : QStringLiteral("Файл боя не прочитан и отложен как %1; начат новый бой.")
                                     .arg(NativePathText(aside)));
        NoteLabel->show();
    }
    SaveFightOnChanges(Fight_, FightFilePath());
    // Nothing is selected on start, because no selection exists yet to keep.
    Refresh({}, -1);
}

// --- showing ----------------------------------------------------------------------------------

void TFightPage::Refresh() {
    // Keeps whatever the user has selected and current across the redraw.
    Refresh(FighterList->SelectedFighters(), FighterList->CurrentFighter());
}

void TFightPage::Refresh(std::vector<int32_t> selected, int32_t current) {
    // Throws made by the change are sent to the host before anything else is shown.
    ForwardThrows();
    const int32_t count = static_cast<int32_t>(Fight_.Fighters().size());
    // After a removal, indexes past the new end are dropped; for example, with 3 fighters left, a
    // selection of 1 and 4 becomes 1.
    std::erase_if(selected, [count](int32_t fighter) { return fighter >= count; });
    FighterList->Show(Fight_, selected, current < count ? current : -1);
    RoundLabel->setText(ToQString(FightRoundText(Fight_.Round())));
    PerFighterCheck->setChecked(Fight_.Data().ThrowPerFighter);
    UndoButton->setEnabled(Fight_.CanUndo());
    RedoButton->setEnabled(Fight_.CanRedo());
    PreviousFightButton->setEnabled(Fight_.Previous() != nullptr);
    AttackButton->setEnabled(count > 0);

    // One line per side that needs a morale check, with the losses, the total and whether the
    // leader is gone.
    QStringList needs;
    for (const TFightSide side : {TFightSide::Party, TFightSide::Foes}) {
        const TMoraleNeed need = Fight_.MoraleNeed(side);
        if (need.Needed())
            needs << QStringLiteral("%1: выбыло %2 из %3%4 — нужна проверка морали")
                         .arg(ToQString(FightSideName(side)))
                         .arg(need.Lost)
                         .arg(need.Fighters)
                         .arg(need.LeaderLost ? QStringLiteral(", выбыл вожак") : QString());
    }
    MoraleLabel->setText(needs.join(QLatin1Char('\n')));
    // The flag is set before ShowInks, because ShowInks colours the morale label from it.
    MoraleAlert_ = !needs.isEmpty();
    ShowInks();
    MoraleButton->setEnabled(!needs.isEmpty());
    MoraleResultLabel->hide(); // a check's outcome holds until the fight changes

    // The combo box is rebuilt only when the fight's known marks change, and the typed text is put
    // back, because clear would erase it.
    if (ShownMarks_ != Fight_.KnownMarks()) {
        ShownMarks_ = Fight_.KnownMarks();
        const QString typed = MarkBox->currentText();
        MarkBox->clear();
        for (const std::string& mark : ShownMarks_)
            MarkBox->addItem(ToQString(mark));
        MarkBox->setCurrentText(typed);
    }

    // The pane shows the fight's HTML parts; the true argument's meaning lies in FightHtmlParts.
    Pane->Show(FightHtmlParts(Fight_, true));
}

void TFightPage::ShowInks() {
    // The sheet is set only when it differs, since setting one makes Qt restyle the label even
    // when nothing changed.
    const auto style = [](QLabel* label, const QString& sheet) {
        if (label->styleSheet() != sheet) // a new sheet styles the label anew
            label->setStyleSheet(sheet);
    };
    style(NoteLabel, FightInkStyle(TFightInk::Note));
    // Ordinary messages get no sheet, so they keep the theme's normal text colour.
    style(MessageLabel, MessageError_ ? FightInkStyle(TFightInk::Alert) : QString());
    style(MoraleLabel, MoraleAlert_ ? FightInkStyle(TFightInk::Alert, true) : QString());
}

// The error flag is stored first, because ShowInks reads it for the label colour; an empty text
// hides the label.
void TFightPage::ShowMessage(const std::string& text1251, bool error) {
    MessageError_ = error;
    ShowInks();
    MessageLabel->setText(ToQString(text1251));
    MessageLabel->setVisible(!text1251.empty());
}

// On error only the throws are forwarded and the message shown; the list and labels are not
// redrawn, and the caller gets false to stop further work. Success clears the message and
// refreshes with the selection kept.
bool TFightPage::Done(const std::string& error) {
    if (!error.empty()) {
        ForwardThrows();
        ShowMessage(error, true);
        return false;
    }
    ShowMessage({}, false);
    Refresh();
    return true;
}

// Each log entry is forwarded once: with 3 entries and Forwarded_ at 1, entries 1 and 2 are sent
// and Forwarded_ ends at 3.
void TFightPage::ForwardThrows() {
    const std::vector<TDiceLogEntry>& entries = Throws_.Entries();
    for (; Forwarded_ < entries.size(); ++Forwarded_)
        Main.LogDiceThrow(entries[Forwarded_]);
}

// --- changes ----------------------------------------------------------------------------------

void TFightPage::AddCreatures(const std::string& nameOrId, int count) {
    // The first creature in the library that the name or id matches is used.
    const TCreatureInfo* creature = nullptr;
    for (const auto& record : Main.Library().Creatures)
        if (IsNamedBy(*record, nameOrId)) {
            creature = record.get();
            break;
        }
    if (creature == nullptr) {
        ShowMessage("Существо «"_cp + nameOrId + "» не найдено"_cp, true);
        return;
    }
    const QString name = ToQString(creature->Name);
    // A count of 0 or less asks the user; cancelling, or giving 0 or less again, stops without a
    // message.
    if (count <= 0)
        count = AskFighterCount(Main.HostWindow(), name);
    if (count <= 0)
        return;
    std::unique_ptr<TGameInfo> copy;
    const TCombatStats stats = CombatStatsOf(static_cast<const TCreatureInfo&>(creature->WithText(copy)));
    TFighterTemplate pattern;
    pattern.Name = creature->Name;
    pattern.Side = TFightSide::Foes;
    pattern.Creature = creature->Name;
    pattern.LifeDice = stats.Life;
    // A creature with no life dice needs a life typed in; any answer of 0 or less cancels.
    if (!pattern.LifeDice) {
        pattern.TypedLife = AskFighterLife(Main.HostWindow(), name);
        if (pattern.TypedLife <= 0)
            return;
    }
    pattern.ArmourClass = stats.ArmourClass;
    pattern.Protection = stats.Protection;
    pattern.Morale = stats.Morale;
    for (const TDiceExpression& attack : stats.Attacks)
        pattern.Attacks.push_back(DiceExpressionText(attack));
    // The count before adding is taken as the index of the first new fighter, and the fighters
    // from there to the end are selected after Done has refreshed.
    const int32_t first = static_cast<int32_t>(Fight_.Fighters().size());
    if (!Done(Fight_.AddFighters(pattern, count)))
        return;
    std::vector<int32_t> added;
    for (int32_t i = first; i < static_cast<int32_t>(Fight_.Fighters().size()); ++i)
        added.push_back(i);
    FighterList->SelectFighters(added, first);
    // This message replaces the one that Done cleared.
    ShowMessage("В бой: "_cp + creature->Name + ", "_cp + std::to_string(count) + " шт."_cp, false);
}

void TFightPage::AddCharacter() {
    const int32_t first = static_cast<int32_t>(Fight_.Fighters().size());
    // The name and life are checked by the fight; on error the typed name stays in the field to be
    // corrected.
    if (!Done(Fight_.AddCharacter(FromQString(PartyNameEdit->text()), PartyLifeSpin->value())))
        return;
    PartyNameEdit->clear();
    // Selects and makes current the index that was the fighter count before the call.
    FighterList->SelectFighters({first}, first);
}

void TFightPage::NewRound() {
    Fight_.NewRound();
    // Done with no error only clears the message and refreshes, so the round label and the
    // initiative column are up to date before the order is shown.
    Done({});
    if (Fight_.Round().PerFighter) {
        QStringList order;
        for (const int32_t fighter : Fight_.ActingOrder()) {
            const TFighter& one = Fight_.Fighters()[static_cast<size_t>(fighter)];
            order << QStringLiteral("%1 (%2)").arg(ToQString(one.Name)).arg(one.Initiative);
        }
        // The acting order is shown with each fighter's own throw, in the message label that Done
        // has just cleared.
        MessageLabel->setText(QStringLiteral("Порядок: ") + order.join(QStringLiteral(", ")));
        MessageLabel->setVisible(true);
    }
}

void TFightPage::ApplyLifeChange() {
    // Life changes and marks act on the selected fighters, so an empty selection is reported
    // instead of being sent to the fight.
    const std::vector<int32_t> fighters = FighterList->SelectedFighters();
    if (fighters.empty()) {
        ShowMessage("Выберите бойцов в списке"_cp, true);
        return;
    }
    // The field is cleared only when the change was accepted, so a mistyped amount can be
    // corrected.
    if (Done(Fight_.ChangeLife(fighters, FromQString(LifeEdit->text()))))
        LifeEdit->clear();
}

void TFightPage::AddMark() {
    const std::vector<int32_t> fighters = FighterList->SelectedFighters();
    if (fighters.empty()) {
        ShowMessage("Выберите бойцов в списке"_cp, true);
        return;
    }
    // The combo box text is cleared only when the mark was accepted; the rounds spin box keeps its
    // value for the next mark.
    if (Done(Fight_.AddMark(fighters, FromQString(MarkBox->currentText()), MarkRoundsSpin->value())))
        MarkBox->setCurrentText(QString());
}

void TFightPage::RemoveSelected() {
    int32_t fighter = -1, mark = -1;
    // A current mark row that is also selected removes just that mark; otherwise every selected
    // fighter is removed.
    if (FighterList->CurrentMark(fighter, mark) && FighterList->currentItem()->isSelected()) {
        Done(Fight_.RemoveMark(fighter, mark));
        // After the mark goes, the selection moves to its fighter, because the mark row no longer
        // exists.
        FighterList->SelectFighters({fighter}, fighter);
        return;
    }
    const std::vector<int32_t> fighters = FighterList->SelectedFighters();
    if (fighters.empty()) {
        ShowMessage("Выберите бойцов в списке"_cp, true);
        return;
    }
    const std::string error = Fight_.RemoveFighters(fighters);
    if (!error.empty()) {
        ShowMessage(error, true);
        return;
    }
    ShowMessage({}, false);
    // The lowest removed index, kept inside the new list: removing 2 and 3 of 5 leaves 3 fighters
    // and selects index 2. Removing every fighter gives -1, which selects nothing.
    const int32_t next = std::min(fighters.front(), static_cast<int32_t>(Fight_.Fighters().size()) - 1);
    Refresh({next}, next);
}

void TFightPage::NextFighter() {
    // Cycles through the round's acting order: with the order 4, 1, 3 and fighter 3 current,
    // fighter 4 comes next; a current fighter outside the order also starts again from the first.
    const std::vector<int32_t> order = Fight_.ActingOrder();
    if (order.empty())
        return;
    const auto at = std::find(order.begin(), order.end(), FighterList->CurrentFighter());
    const int32_t next = at == order.end() || at + 1 == order.end() ? order.front() : *(at + 1);
    FighterList->SelectFighters({next}, next);
    // The new current row may be off screen after the selection moves.
    FighterList->scrollToItem(FighterList->currentItem());
}

void TFightPage::Undo() {
    // Refreshes only when something was undone, so an empty undo history leaves the message as it
    // is.
    if (Fight_.Undo())
        Done({});
}

void TFightPage::Redo() {
    if (Fight_.Redo())
        Done({});
}

void TFightPage::NewFight() {
    Fight_.NewFight();
    // The selection is cleared, because the old indexes belong to the fight just put aside.
    Refresh({}, -1);
    ShowMessage("Начат новый бой; прежний — «Предыдущий бой»"_cp, false);
}

void TFightPage::SwapWithPrevious() {
    // Does nothing when there is no previous fight to swap with.
    if (Fight_.SwapWithPrevious()) {
        Refresh({}, -1);
        ShowMessage("Показан предыдущий бой; та же кнопка возвращает обратно"_cp, false);
    }
}

void TFightPage::CheckMorale() {
    QStringList lines;
    for (const TFightSide side : {TFightSide::Party, TFightSide::Foes}) {
        // Only sides that need a check are thrown for, and each gets one line splitting its
        // fighters into fleeing and holding.
        if (!Fight_.MoraleNeed(side).Needed())
            continue;
        QStringList fleeing, holding;
        for (const TMoraleThrow& check : Fight_.CheckMorale(side)) {
            const QString line =
                QStringLiteral("%1 (%2 против %3)")
                    .arg(ToQString(Fight_.Fighters()[static_cast<size_t>(check.Fighter)].Name))
                    .arg(check.Throw)
                    .arg(check.Morale);
            (check.Flees ? fleeing : holding) << line;
        }
        QString text = ToQString(FightSideName(side)) + QStringLiteral(": ");
        if (fleeing.isEmpty() && holding.isEmpty())
            text += QStringLiteral("некому проверять мораль");
        else
            text +=
                QStringLiteral("бегут — %1; держатся — %2")
                    .arg(fleeing.isEmpty() ? QStringLiteral("никто") : fleeing.join(QStringLiteral(", ")),
                         holding.isEmpty() ? QStringLiteral("никто") : holding.join(QStringLiteral(", ")));
        lines << text;
    }
    // The morale throws are forwarded here, because this path changes nothing that would call
    // Refresh.
    ForwardThrows();
    MoraleResultLabel->setText(lines.join(QLatin1Char('\n')));
    // The result stays visible until the next Refresh hides it.
    MoraleResultLabel->setVisible(!lines.isEmpty());
}

void TFightPage::OpenAttack() {
    const int32_t count = static_cast<int32_t>(Fight_.Fighters().size());
    if (count == 0)
        return;
    // With no current fighter, the first fighter attacks.
    const int32_t attacker = std::max(FighterList->CurrentFighter(), 0);
    int32_t target = -1;
    // The default target is the first standing fighter on another side than the attacker; with
    // none, the dialog starts at fighter 0.
    for (int32_t i = 0; i < count && target < 0; ++i)
        if (Fight_.Fighters()[static_cast<size_t>(i)].Side !=
                Fight_.Fighters()[static_cast<size_t>(attacker)].Side &&
            Fight_.Fighters()[static_cast<size_t>(i)].Standing())
            target = i;
    TAttackDialog dialog(
        Fight_, attacker, std::max(target, 0),
        [this](int32_t fighter, int32_t damage) {
            const std::string error = Fight_.ChangeLife({fighter}, std::to_string(damage));
            Done(error);
            return error;
        },
        Main.HostWindow());
    dialog.exec();
    // Sends the throws made in the dialog once it closes.
    ForwardThrows();
}

// --- links ------------------------------------------------------------------------------------

void TFightPage::ViewerLinkClicked(const QString& link, bool& handled) {
    // Only links with the fight: scheme are handled here; the host decides for any other link and
    // reports through handled.
    if (!link.startsWith(QLatin1StringView("fight:"))) {
        handled = Main.RouteLink(link, true);
        return;
    }
    handled = true;
    // The text after the scheme is split on slashes: "card/3" opens fighter 3's card, and
    // "throw/3/1" throws attack 1 of fighter 3.
    const QStringList parts = link.mid(6).split(QLatin1Char('/'));
    const int32_t fighter = parts.size() > 1 ? parts[1].toInt() : -1;
    // An index outside the fight is ignored, but the link still counts as handled.
    if (fighter < 0 || fighter >= static_cast<int32_t>(Fight_.Fighters().size()))
        return;
    if (parts[0] == QLatin1StringView("card"))
        OpenCard(fighter);
    else if (parts[0] == QLatin1StringView("throw") && parts.size() > 2)
        ThrowAttack(fighter, parts[2].toInt());
}

void TFightPage::ThrowAttack(int32_t fighter, int32_t attack) {
    // The fighter index was checked by the caller; the attack index is checked here.
    const TFighter& one = Fight_.Fighters()[static_cast<size_t>(fighter)];
    if (attack < 0 || attack >= static_cast<int32_t>(one.Attacks.size()))
        return;
    TDiceExpression expression;
    if (const std::string error = ParseDiceExpression(one.Attacks[static_cast<size_t>(attack)], expression);
        !error.empty()) {
        ShowMessage(error, true);
        return;
    }
    // This throw is made outside the fight, so it is logged straight to the host and not through
    // Throws_ and ForwardThrows.
    const TDiceRoll roll = ThrowExpression(expression);
    TDiceLogEntry entry = ExpressionEntry(expression, roll, CurrentTime());
    // The fighter's name leads the dice text, so the log shows whose attack it was.
    entry.Dice = one.Name + ": " + entry.Dice;
    ShowMessage(entry.Dice + " = " + std::to_string(roll.Total), false);
    Main.LogDiceThrow(std::move(entry));
}

void TFightPage::OpenCard(int32_t fighter) {
    if (fighter < 0 || fighter >= static_cast<int32_t>(Fight_.Fighters().size()))
        return;
    const TFighter& one = Fight_.Fighters()[static_cast<size_t>(fighter)];
    // Only creatures have a card; the creature's name is hex-encoded into the link that the host
    // routes.
    if (one.IsCreature())
        Main.RouteLink(QStringLiteral("creature:") + ToQString(HexEncode(one.Creature)), true);
}

} // namespace ovr
