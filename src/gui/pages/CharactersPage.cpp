/*
 * Builds the characters page: a block with a value label and a roll button for each parameter, a
 * list of character classes and the card viewer, split side by side. Values live in Params, with
 * kUnsetParam for one not yet given; SetParam stores a value, hides its roll button and enables
 * "Показать" once none is unset. A single ParamEdit, made on first use, floats over the label of
 * the parameter in ParamEditTag_, and eventFilter routes its keys as well as the labels' clicks
 * and hovering. FillCharacterList rebuilds Listed_ from the library with Filling_ set, so the
 * list's row signal shows no card while it fills, then shows the card once.
 */
#include "gui/pages/CharactersPage.h"

#include "core/app/ContentLibrary.h"
#include "core/content/ListRules.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "gui/pages/DiceFaces.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/ListColours.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/NameListView.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"
#include "gui/ui/SizableEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStringList>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace ovr {

namespace {

// The value labels inside ValuesPanel: rows 16 pixels apart.
constexpr int kRowStep = 16;
constexpr int kFirstRowTop = 7;
constexpr int kValueLeft = 16;
constexpr int kValuesPanelLeft = 104;
constexpr int kValuesPanelWidth = 78;
// A 7-pixel margin above the first row and below the last; for six parameters that is 14 + 96 =
// 110 pixels.
constexpr int kValuesPanelHeight = kFirstRowTop * 2 + kRowStep * kParamCount;
// Hover colour of a value label: red 153, green 170, blue 255.
const QColor kHotValue(153, 170, 255);

const QString kAllCharacters = QStringLiteral("Персонажи (все)");
const QString kAllowedCharacters = QStringLiteral("Персонажи (при данных параметрах)");

} // namespace

TCharactersPage::TCharactersPage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    CreateControls();
}

QWidget* TCharactersPage::CreateParamBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setFixedHeight(kValuesPanelHeight);
    // 104 + 78 + 4 = 186 pixels, so the values panel fits with 4 to spare.
    block->setMinimumWidth(kValuesPanelLeft + kValuesPanelWidth + 4);

    ValuesPanel = new QWidget(block);
    ValuesPanel->setObjectName(QStringLiteral("ValuesPanel"));
    ValuesPanel->setGeometry(kValuesPanelLeft, 0, kValuesPanelWidth, kValuesPanelHeight);

    QFont bold = font();
    bold.setBold(true);
    // One icon, shared by every roll button.
    const QIcon rollGlyph(DieGlyph(16, 5));
    for (int i = 0; i < kParamCount; ++i) {
        const int top = kFirstRowTop + i * kRowStep;
        auto* name = new QLabel(ToQString(ParamNames[i]), block);
        name->setObjectName(QStringLiteral("ParamNameLabel%1").arg(i));
        name->setFont(bold);
        // The name runs from x 10 to 100, right-aligned just left of the values panel at 104.
        name->setGeometry(10, top, kValuesPanelLeft - 14, kRowStep);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ParamNameLabels[i] = name;

        auto* value = new QLabel(QStringLiteral("-"), ValuesPanel);
        value->setObjectName(QStringLiteral("ValueLabel%1").arg(i));
        // ValueLabelIndex finds a label's parameter by its pointer in ValueLabels, not by this
        // property.
        value->setProperty("Tag", i);
        value->setGeometry(kValueLeft, top, 30, kRowStep);
        value->setAlignment(Qt::AlignCenter);
        value->setFont(bold);
        value->setCursor(Qt::PointingHandCursor);
        value->setAutoFillBackground(true);
        value->setBackgroundRole(QPalette::Button);
        value->setToolTip(QStringLiteral("Щёлкните, чтобы ввести значение"));
        // QLabel has no click signal, so clicks and hovering arrive through eventFilter.
        value->installEventFilter(this);
        ValueLabels[i] = value;

        auto* roll = new QToolButton(ValuesPanel);
        roll->setObjectName(QStringLiteral("RollButton%1").arg(i));
        roll->setProperty("Tag", i);
        roll->setIcon(rollGlyph);
        roll->setIconSize(QSize(13, 13));
        roll->setAutoRaise(true);
        // At x 50, just right of the value label, which is 30 wide from x 16 and ends at 46.
        roll->setGeometry(kValueLeft + 34, top, 18, kRowStep);
        roll->setToolTip(QStringLiteral("Бросить кубики"));
        // `i` is captured by value, so each button rolls its own parameter.
        connect(roll, &QToolButton::clicked, this, GuardedSlot([this, i] { RollParameterClick(i); }));
        RollButtons[i] = roll;
    }
    return block;
}

void TCharactersPage::CreateControls() {
    auto* left = new QWidget(this);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(4, 4, 2, 4);
    column->setSpacing(4);

    ParamsHeader = MakeHeaderBar(QStringLiteral("Набросать параметры"), left);
    ParamsHeader->setObjectName(QStringLiteral("ParamsHeader"));
    column->addWidget(ParamsHeader);
    column->addWidget(CreateParamBlock(left));

    auto makeButton = [left](const QString& caption, const QString& name, TPageGlyph glyph) {
        auto* button = new QToolButton(left);
        button->setObjectName(name);
        button->setText(caption);
        button->setIcon(PageGlyph(glyph));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return button;
    };
    ShowAllowedButton =
        makeButton(QStringLiteral("Показать"), QStringLiteral("ShowAllowedButton"), TPageGlyph::Show);
    ShowAllowedButton->setToolTip(QStringLiteral("Показать персонажей, доступных при этих параметрах"));
    // Enabled by SetParam once every parameter is set; ResetParams disables it again.
    ShowAllowedButton->setEnabled(false);
    ResetButton = makeButton(QStringLiteral("Сброс"), QStringLiteral("ResetButton"), TPageGlyph::Reset);
    ResetButton->setToolTip(QStringLiteral("Сбросить параметры и показать всех персонажей"));
    HelpButton = makeButton(QStringLiteral("Справка"), QStringLiteral("HelpButton"), TPageGlyph::Help);
    HelpButton->setToolTip(QStringLiteral("Параметры персонажа в книге правил"));
    AddButtonShortcut(HelpButton, QKeySequence(Qt::Key_F1), this); // the page's key, not the button's menu
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    buttons->addWidget(ShowAllowedButton);
    buttons->addWidget(ResetButton);
    buttons->addWidget(HelpButton);
    column->addLayout(buttons);

    ListHeader = MakeHeaderBar(kAllCharacters, left);
    ListHeader->setObjectName(QStringLiteral("ListHeader"));
    column->addSpacing(4);
    column->addWidget(ListHeader);
    CharacterList = new TNameListView(left);
    CharacterList->setItemDelegate(new TListRowDelegate(CharacterList));
    CharacterList->setObjectName(QStringLiteral("CharacterList"));
    CharacterList->setStyleSheet(QStringLiteral("QListView::item { padding: 2px 3px; }"));
    column->addWidget(CharacterList, 1);

    CardViewer = new THtmlViewer(this);
    CardViewer->setObjectName(QStringLiteral("CardViewer"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(CardViewer);
    splitter->setStretchFactor(1, 1);
    // Starting widths only; the stretch factor gives any extra width to the card.
    splitter->setSizes({250, 610});
    splitter->setChildrenCollapsible(false);

    TitleBar = MakeTitleBar(QStringLiteral("Игровые персонажи"), this);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TitleBar);
    layout->addWidget(splitter, 1);

    connect(ShowAllowedButton, &QToolButton::clicked, this, GuardedSlot([this] { ShowAllowedClick(); }));
    connect(ResetButton, &QToolButton::clicked, this, GuardedSlot([this] { ResetClick(); }));
    connect(HelpButton, &QToolButton::clicked, this, GuardedSlot([this] { HelpClick(); }));
    connect(CharacterList, &TNameListView::currentRowChanged, this, GuardedSlot([this] {
                // The fill and reselect code sets Filling_ and shows the card itself once, after
                // the list is complete.
                if (!Filling_)
                    ShowSelectedCharacter();
            }));
    connect(CardViewer, &THtmlViewer::HotSpotClick, this,
            GuardedSlot(this, &TCharactersPage::CardViewerHotSpotClick));
}

void TCharactersPage::OnContentLoaded() {
    FillCharacterList();
}

// --- parameters -------------------------------------------------------------------------------

void TCharactersPage::RollParameterClick(int index) {
    const int32_t value = RollParameter();
    // An edit open on this parameter is dropped without commit, so its text cannot overwrite the
    // rolled value.
    if (ParamEdit != nullptr && ParamEditTag_ == index)
        ParamEdit->hide();
    SetParam(index, value);
}

void TCharactersPage::SetParam(int index, int32_t value) {
    // An index outside the parameters is ignored.
    if (index < 0 || index >= kParamCount)
        return;
    // The roll button of a set parameter stays hidden until ResetParams brings all of them back.
    SetParamButtonVisible(index, false);
    Params[static_cast<size_t>(index)] = value;
    ValueLabels[static_cast<size_t>(index)]->setText(QString::number(value));
    // The button is only enabled here; it is disabled only in ResetParams.
    if (!AnyParamUnset())
        ShowAllowedButton->setEnabled(true);
}

void TCharactersPage::SetParamButtonVisible(int index, bool visible) {
    // Found by object name; an index with no such button changes nothing.
    if (auto* button = findChild<QToolButton*>(QStringLiteral("RollButton%1").arg(index)))
        button->setVisible(visible);
}

void TCharactersPage::ResetParams() {
    ParamFilterOn = false;
    for (QLabel* label : ValueLabels)
        label->setText(QStringLiteral("-"));
    Params.fill(kUnsetParam);
    for (int i = 0; i < kParamCount; ++i)
        SetParamButtonVisible(i, true);
    ShowAllowedButton->setEnabled(false);
    ListHeader->setText(kAllCharacters);
    // ParamFilterOn is already false, so the refilled list holds every character.
    FillCharacterList();
}

// Any parameter can be typed, a set one again: the edit opens with its value selected.
void TCharactersPage::OpenParamEdit(int index) {
    // Any open edit is dropped uncommitted; ValueLabelClick commits before calling this.
    HideParamEdit();
    if (index < 0 || index >= kParamCount)
        return;
    if (ParamEdit == nullptr) {
        ParamEdit = new TSizableEdit(ValuesPanel);
        ParamEdit->setObjectName(QStringLiteral("ParamEdit"));
        ParamEdit->setMaxLength(6);
        ParamEdit->installEventFilter(this);
    }
    const int32_t value = Params[static_cast<size_t>(index)];
    ParamEdit->setText(value == kUnsetParam ? QString() : QString::number(value));
    ParamEdit->selectAll();
    // For parameter 2 the edit spans y 35 to 55, covering the label at 39 to 55; x 14 and width 32
    // cover the 30-wide label at x 16.
    ParamEdit->setGeometry(kValueLeft - 2, index * kRowStep + 3, 32, 20);
    // The parameter a later commit writes to.
    ParamEditTag_ = index;
    ParamEdit->show();
    // Raised so it sits above the labels and roll buttons created before it.
    ParamEdit->raise();
    ParamEdit->setFocus();
}

// Takes the typed value. Nothing typed closes the edit as it was; a text that is no value says so
// beside the edit, which stays open with the text selected: false then.
bool TCharactersPage::CommitParamEdit() {
    // With no edit open there is nothing to take, and callers go on as after a commit.
    if (ParamEdit == nullptr || ParamEdit->isHidden())
        return true;
    if (ParamEdit->text().trimmed().isEmpty()) {
        HideParamEdit();
        return true;
    }
    int32_t value = kUnsetParam;
    // An empty message means the text was read into `value`; any other message is the reason it
    // was refused.
    const std::string message = ReadTypedParam(FromQString(ParamEdit->text()), value);
    if (!message.empty()) {
        ParamEdit->selectAll();
        ParamEdit->setFocus();
        // The tooltip sits under the edit's bottom-left corner.
        QToolTip::showText(ParamEdit->mapToGlobal(QPoint(0, ParamEdit->height())), ToQString(message),
                           ParamEdit);
        return false;
    }
    SetParam(ParamEditTag_, value);
    HideParamEdit();
    return true;
}

void TCharactersPage::HideParamEdit() {
    if (ParamEdit != nullptr && !ParamEdit->isHidden()) {
        ParamEdit->hide();
        // Clears any refusal tooltip left from a failed commit.
        QToolTip::hideText();
    }
}

void TCharactersPage::ValueLabelClick(int index) {
    // A refused text keeps the edit open on its parameter and the click opens nothing.
    if (CommitParamEdit())
        OpenParamEdit(index);
}

void TCharactersPage::ValueLabelMouseEnter(int index) {
    QLabel* label = ValueLabels[static_cast<size_t>(index)];
    // The label fills its background with the Button role, so changing that colour in a copy of
    // its palette recolours it.
    QPalette colours = label->palette();
    colours.setColor(QPalette::Button, kHotValue);
    label->setPalette(colours);
}

void TCharactersPage::ValueLabelMouseLeave(int index) {
    QLabel* label = ValueLabels[static_cast<size_t>(index)];
    QPalette colours = label->palette();
    // Back to the page's own Button colour.
    colours.setColor(QPalette::Button, palette().color(QPalette::Button));
    label->setPalette(colours);
}

bool TCharactersPage::ParamEditKeyDown(int key) {
    const int current = ParamEditTag_;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A refused commit leaves the edit open with its tooltip; the key is consumed either way.
        CommitParamEdit();
        return true;
    case Qt::Key_Escape: // the value stays as it was
        HideParamEdit();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // Worked out before the commit: when the current parameter is the only unset one, the
        // commit sets it and no edit opens.
        const int next = key == Qt::Key_Down ? NextUnsetParam(current) : PrevUnsetParam(current);
        // No unset parameter in that direction (-1), or only the current one, opens no new edit.
        if (CommitParamEdit() && next != -1 && next != current)
            OpenParamEdit(next);
        return true;
    }
    default:
        // Any other key goes on to the edit.
        return false;
    }
}

int TCharactersPage::ValueLabelIndex(QObject* object) const {
    const auto found = std::find(ValueLabels.begin(), ValueLabels.end(), object);
    // -1 for anything that is not a value label.
    return found == ValueLabels.end() ? -1 : static_cast<int>(found - ValueLabels.begin());
}

bool TCharactersPage::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (watched == ParamEdit && ParamEdit != nullptr) {
            if (event->type() == QEvent::ShortcutOverride &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                event->accept(); // Escape belongs to the edit while it is open
            if (event->type() == QEvent::KeyPress)
                return ParamEditKeyDown(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
        const int index = ValueLabelIndex(watched);
        if (index >= 0) {
            switch (event->type()) {
            case QEvent::MouseButtonRelease:
                // A release counts as a click only inside the label, so pressing and dragging off
                // cancels it.
                if (static_cast<QWidget*>(watched)->rect().contains(
                        static_cast<QMouseEvent*>(event)->position().toPoint()))
                    ValueLabelClick(index);
                break;
            case QEvent::Enter:
                ValueLabelMouseEnter(index);
                break;
            case QEvent::Leave:
                ValueLabelMouseLeave(index);
                break;
            default:
                break;
            }
        }
        // The labels' events still go on to their normal handling.
        return QWidget::eventFilter(watched, event);
    });
}

void TCharactersPage::ShowAllowedClick() {
    ListHeader->setText(kAllowedCharacters);
    ParamFilterOn = true;
    // ListedCharacters reads the current Params on each fill, so the list follows the values shown
    // now.
    FillCharacterList();
}

void TCharactersPage::ResetClick() {
    // ResetParams refills the list and the card; the edit is hidden after that.
    ResetParams();
    HideParamEdit();
}

void TCharactersPage::HelpClick() {
    Main.ShowBookEntry("params");
}

// --- the list and the card --------------------------------------------------------------------

TCharacterInfo* TCharactersPage::CharacterAt(int index) const {
    // Any row outside Listed_, including -1 for no selection, gives null.
    if (index < 0 || index >= static_cast<int>(Listed_.size()))
        return nullptr;
    return Listed_[static_cast<size_t>(index)];
}

TCharacterInfo* TCharactersPage::SelectedCharacter() const {
    return CharacterAt(CharacterList->currentRow());
}

void TCharactersPage::FillCharacterList() {
    const int oldIndex = CharacterList->currentRow();
    // Kept so that ReselectIndex can place the selection in the new list.
    const TCharacterInfo* oldRecord = SelectedCharacter();

    Filling_ = true;
    // Updates stay off while the texts and the selection change, so the list repaints once.
    CharacterList->setUpdatesEnabled(false);
    Listed_ = ListedCharacters(Main.Library().Characters, ParamFilterOn, Params);
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(Listed_.size()));
    for (const TCharacterInfo* character : Listed_)
        texts.push_back(ToQString(character->Name));
    CharacterList->SetTexts(texts);
    CharacterList->setCurrentRow(ReselectIndex(oldIndex, oldRecord, Listed_));
    CharacterList->setUpdatesEnabled(true);
    Filling_ = false;

    // Shown once, after Filling_ is cleared.
    ShowSelectedCharacter();
}

void TCharactersPage::ContentChanged() {
    const TCharacterInfo* old = SelectedCharacter();
    const std::string dir = old != nullptr ? old->Dir : std::string();
    const std::string name = old != nullptr ? old->Name : std::string();
    // Folder and name are copied before the refill, so the same class is found again by its file
    // rather than by its record pointer; the viewer's position is taken before the card is
    // replaced.
    const int position = CardViewer->Position();
    FillCharacterList();
    const int same = IndexOfSameFile(Listed_, dir, name);
    // When the class is gone, the card FillCharacterList showed stays, at its own position.
    if (same < 0)
        return;
    Filling_ = true;
    CharacterList->setCurrentRow(same);
    Filling_ = false;
    ShowSelectedCharacter();
    // Set after the card is loaded again, so the reader stays at the same place.
    CardViewer->SetPosition(position);
}

void TCharactersPage::ShowSelectedCharacter() {
    TCharacterInfo* character = SelectedCharacter();
    if (character == nullptr) {
        CardViewer->Clear();
        return;
    }
    const std::string appDir = AppDir();
    CardViewer->SetServerRoot(appDir);
    // The card's HTML is made against the Characters folder under the program folder.
    CardViewer->LoadFromString(character->MakeHtml(appDir + "Characters"), appDir);
    CardViewer->Relayout();
}

void TCharactersPage::ShowCharacter(const std::string& target) {
    std::vector<TCharacterInfo*> all;
    // The search runs over every character, not only the listed ones.
    for (const auto& character : Main.Library().Characters)
        all.push_back(character.get());
    TCharacterInfo* record = FindNamedRecord(all, target);
    auto rowOf = [this](const TCharacterInfo* wanted) {
        const auto found = std::find(Listed_.begin(), Listed_.end(), wanted);
        return found == Listed_.end() ? -1 : static_cast<int>(found - Listed_.begin());
    };
    int row = record != nullptr ? rowOf(record) : -1;
    if (record != nullptr && row < 0) {
        ResetParams(); // the filter hides it: back to every character
        // The row is looked up again in the list ResetParams rebuilt.
        row = rowOf(record);
    }
    // Reached for a name that matches no character, and for one not listed even after the reset.
    if (row < 0) {
        ShowErrorBox(Main.HostWindow(), QStringLiteral("Описание для такого персонажа не найдено"));
        Log("Not found character link: " + target);
        return;
    }
    Filling_ = true;
    CharacterList->setCurrentRow(row);
    Filling_ = false;
    ShowSelectedCharacter();
    // The page is switched to after the class is selected and its card shown.
    Main.SetPage(kCharactersPage);
}

void TCharactersPage::CardViewerHotSpotClick(const QString& link, bool& handled) {
    // `handled` is true only when RouteLink took the link.
    handled = Main.RouteLink(link, true);
}

} // namespace ovr
