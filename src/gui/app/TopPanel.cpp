/*
 * Builds the strip of tool buttons above the pages from one table, kPageButtons. Each row gives
 * the field the made button is stored in, its caption, hint, tag, picture and Alt digit. The
 * constructor walks the table left to right: it makes each button, stores it through the row's
 * member pointer, adds it to an exclusive group under its tag and turns its clicks into
 * PageChosen(tag). After the page buttons it adds a separator, the bookmarks, "К игре" and night
 * buttons, and the search box. AddShortcuts walks the same table again, so it needs the
 * page-button fields the constructor filled.
 */
#include "gui/app/TopPanel.h"

#include "gui/search/SearchBox.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/Pictures.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

namespace ovr {

namespace {

// A pointer to a TTopPanel field, so a table row says which member of the panel receives its
// button; the constructor and AddShortcuts both go through it.
struct TPageButtonInfo {
    QToolButton* TTopPanel::*Member;
    const char* Caption;
    const char* Hint;
    int Tag;
    TToolPicture Picture;
    int Key; // Alt + this digit shows the page
};

// Left to right on the top panel; Alt+7 is the bookmarks' key, so the fight has Alt+8.
const TPageButtonInfo kPageButtons[] = {
    {&TTopPanel::BookButton, "Правила", "Книга правил Ольверно", kBookPage, TToolPicture::Book, 1},
    {&TTopPanel::BestiaryButton, "Существа", "Существа и обитатели Ольверно", kBestiaryPage,
     TToolPicture::Creatures, 2},
    {&TTopPanel::CharactersButton, "Персонажи", "Описания персонажей", kCharactersPage,
     TToolPicture::Characters, 3},
    {&TTopPanel::SpellsButton, "Заклинания", "Список заклинаний", kSpellLevelsPage, TToolPicture::Spells, 4},
    {&TTopPanel::DiceButton, "Кубики", "Выбрасывание кубиков", kDicePage, TToolPicture::Dice, 5},
    {&TTopPanel::ModulesButton, "Модули", "Игровые модули", kModulesPage, TToolPicture::Modules, 6},
    {&TTopPanel::FightButton, "Бой", "Бой: стороны, раунды, жизнь и метки бойцов", kFightPage,
     TToolPicture::Fight, 8},
};

// Captions are fitted to this width less 8 pixels; with 69 that leaves 61 pixels per caption.
constexpr int kToolButtonWidth = 69;
constexpr int kToolButtonHeight = 53;
constexpr int kNightButtonWidth = 34;

// The font of the tool buttons: the window's font, made smaller until every caption fits.
QFont ToolButtonFont(const QFont& base) {
    QFont font = base;
    // Qt reports a point size of -1 for a font set in pixels, so 9 points is used to start the
    // shrinking from.
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(9);
    const int room = kToolButtonWidth - 8;
    // Shrinks in half-point steps while above 6.5: from 9 it tries 9, 8.5, 8 and so on. At 7 a
    // failing check sets 6.5 and the loop ends, so 6.5 is returned unmeasured.
    while (font.pointSizeF() > 6.5) {
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const TPageButtonInfo& info : kPageButtons)
            fits = fits && metrics.horizontalAdvance(QString::fromUtf8(info.Caption)) <= room;
        if (fits)
            break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    return font;
}

QToolButton* MakeToolButton(QWidget* parent, const char* caption, const char* hint, TToolPicture picture) {
    auto* button = new QToolButton(parent);
    // The fitted font is worked out anew for every button from the parent's font.
    button->setFont(ToolButtonFont(parent->font()));
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setIcon(ToolButtonPicture(picture));
    button->setIconSize(QSize(30, 30));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // Checkable, so the exclusive page group can keep the shown page's button pressed.
    button->setCheckable(true);
    button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
    // With no focus, clicking a tool button does not take the keyboard from the page or the search
    // field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TTopPanel::TTopPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("TopPanel"));
    setFixedHeight(kToolButtonHeight);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    PageButtons_ = new QButtonGroup(this);
    // In an exclusive group, checking one button unchecks the rest, so at most one page button is
    // down.
    PageButtons_->setExclusive(true);
    for (const TPageButtonInfo& info : kPageButtons) {
        QToolButton* button = MakeToolButton(this, info.Caption, info.Hint, info.Picture);
        // Fills the field named in the table row; PageButton's lookup by tag and AddShortcuts rely
        // on these fields and group ids.
        this->*info.Member = button;
        PageButtons_->addButton(button, info.Tag);
        row->addWidget(button);
        // The tag is captured by value, so each button reports its own page rather than the loop's
        // last one.
        connect(button, &QToolButton::clicked, this,
                GuardedSlot([this, tag = info.Tag] { emit PageChosen(tag); }));
    }
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedWidth(8);
    row->addWidget(separator);
    // The bookmarks button is outside the page group, so pressing it does not release the shown
    // page's button.
    BookmarksButton = MakeToolButton(this, "Закладки", "Закладки", TToolPicture::Bookmarks);
    row->addWidget(BookmarksButton);
    PlayReturnButton =
        MakeToolButton(this, "К игре", "Вернуться к тексту игры (Alt+Left)", TToolPicture::Modules);
    PlayReturnButton->setObjectName(QStringLiteral("PlayReturnButton"));
    row->addWidget(PlayReturnButton);
    NightButton = MakeToolButton(this, "Ночной режим", "Ночной режим", TToolPicture::Night);
    NightButton->setObjectName(QStringLiteral("NightButton"));
    // A picture only: the window keeps its narrowest width; the hint names it.
    NightButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    NightButton->setFixedWidth(kNightButtonWidth);
    TNightTheme& theme = TNightTheme::Instance();
    NightButton->setChecked(theme.IsNight());
    // Clicking turns the theme on or off; the Changed connection below brings the button back in
    // line when the theme changes by any other route.
    connect(NightButton, &QToolButton::clicked, this,
            GuardedSlot([](bool night) { TNightTheme::Instance().SetNight(night); }));
    // NightButton is the context object, so this connection ends when the button is destroyed.
    connect(&theme, &TNightTheme::Changed, NightButton,
            GuardedSlot([this] { NightButton->setChecked(TNightTheme::Instance().IsNight()); }));
    row->addWidget(NightButton);
    row->addStretch(1);
    SearchBox = new TSearchBox(this);
    SearchBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The box may grow only as wide as its edit's maximum plus the box layout's left and right
    // margins; wider would be empty space.
    const QMargins margins = SearchBox->layout()->contentsMargins();
    SearchBox->setMaximumWidth(SearchBox->SearchEdit->maximumWidth() + margins.left() + margins.right());
    row->addWidget(SearchBox, 100); // as wide as it may be, narrower in a narrow window
}

QToolButton* TTopPanel::PageButton(int tag) const {
    // An unknown tag gives null from the group, and qobject_cast passes the null through.
    return qobject_cast<QToolButton*>(PageButtons_->button(tag));
}

void TTopPanel::AddShortcuts(QWidget& window, const std::function<void(int)>& showPage,
                             const std::function<void()>& openBookmarks) {
    for (const TPageButtonInfo& info : kPageButtons) {
        // Qt's digit keys have consecutive codes, so Key_0 + 3 is Key_3 and the row with Key 3
        // gets Alt+3.
        const QKeySequence keys(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + info.Key));
        AddWindowShortcut(&window, keys, [showPage, tag = info.Tag] { showPage(tag); });
        QToolButton* button = this->*info.Member;
        // The hint gains the shortcut keys, so this must run once, after the constructor has set
        // the plain hints.
        button->setToolTip(HintWithKeys(button->toolTip(), keys));
    }
    const QKeySequence bookmarks(Qt::ALT | Qt::Key_7);
    AddWindowShortcut(&window, bookmarks, openBookmarks);
    BookmarksButton->setToolTip(HintWithKeys(BookmarksButton->toolTip(), bookmarks));
    // Ctrl+Shift+N presses the night button, so the shortcut goes through the same clicked handler
    // as the mouse.
    AddButtonShortcut(NightButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), &window);
}

} // namespace ovr
