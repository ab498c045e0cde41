/*
 * Provides a search bar placed inside a QTextEdit, whose text cursor is the bar's only search
 * state. Each search starts from the current selection, and a match that is found becomes the new
 * selection. Typing searches again from the selection's start, Enter and F3 move on from its end,
 * and the Shift forms go back from its start. Find wraps round once and marks a miss by tinting
 * the edit and showing NotFoundLabel. An event filter on the edit takes Escape, F3, Shift+Enter
 * and the Find key before the window's shortcuts see them.
 */
#include "gui/ui/FindBar.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/NightTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace ovr {

namespace {

// The typed text as a pattern in which "е" and "ё" match each other; letter case is ignored.
QRegularExpression FindPattern(const QString& text) {
    // Every character other than the two letters is escaped, so "a.b" becomes "a\.b" and the dot
    // matches only a dot.
    QString pattern;
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        // The check is made on the lower-case form, so the capital forms of both letters take the
        // same branch.
        if (lower == QChar(0x0435) || lower == QChar(0x0451))
            pattern += QStringLiteral("[\u0435\u0451]");
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

QToolButton* MakeBarButton(QWidget* bar, const QString& text, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // NoFocus keeps the keyboard in the edit when a button is clicked, so typing goes on after a
    // click.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

bool IsKey(const QKeyEvent& key, QKeySequence::StandardKey standard) {
    return key.matches(standard);
}

} // namespace

TFindBar::TFindBar(QTextEdit& viewer) : QWidget(&viewer), Viewer(viewer) {
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("FindEdit"));
    Edit->setPlaceholderText(QStringLiteral("Найти на странице"));
    Edit->setClearButtonEnabled(true);
    // The filter lets eventFilter see the edit's keys before the edit and the window do.
    Edit->installEventFilter(this);
    PreviousButton =
        MakeBarButton(this, QStringLiteral("▲"), QStringLiteral("Предыдущее совпадение (Shift+F3)"));
    NextButton = MakeBarButton(this, QStringLiteral("▼"), QStringLiteral("Следующее совпадение (F3)"));
    NotFoundLabel = new QLabel(QStringLiteral("Не найдено"), this);
    NotFoundLabel->setObjectName(QStringLiteral("NotFoundLabel"));
    NotFoundLabel->hide();
    CloseButton = MakeBarButton(this, QStringLiteral("✕"), QStringLiteral("Закрыть (Esc)"));
    row->addWidget(Edit, 1);
    row->addWidget(PreviousButton);
    row->addWidget(NextButton);
    row->addWidget(NotFoundLabel);
    row->addWidget(CloseButton);
    hide();

    // Typing finds the first match from where the current one starts, so it grows with the text.
    connect(Edit, &QLineEdit::textEdited, this,
            GuardedSlot([this] { Find(Viewer.textCursor().selectionStart(), false); }));
    // Enter and the ▼ button search like F3, from the end of the current match.
    connect(Edit, &QLineEdit::returnPressed, this, GuardedSlot([this] { FindNext(); }));
    connect(PreviousButton, &QToolButton::clicked, this, GuardedSlot([this] { FindPrevious(); }));
    connect(NextButton, &QToolButton::clicked, this, GuardedSlot([this] { FindNext(); }));
    connect(CloseButton, &QToolButton::clicked, this, GuardedSlot([this] { Close(); }));
}

void TFindBar::Open() {
    show();
    raise();
    // Selecting the old text lets new typing replace it, while Enter still searches for it again.
    Edit->setFocus(Qt::ShortcutFocusReason);
    Edit->selectAll();
}

void TFindBar::Close() {
    hide();
    NotFoundLabel->hide();
    // Focus goes back to the viewer so that its keys work at once; Closed is raised only after the
    // bar is hidden.
    Viewer.setFocus(Qt::OtherFocusReason);
    emit Closed();
}

bool TFindBar::FindNext() {
    // Starting at the selection's end passes over the current match: with a match at 10 to 14, the
    // search starts at 14.
    return Find(Viewer.textCursor().selectionEnd(), false);
}

bool TFindBar::FindPrevious() {
    // Searching backward from the selection's start skips the current match in the same way.
    return Find(Viewer.textCursor().selectionStart(), true);
}

bool TFindBar::Find(int from, bool backward) {
    const QString text = Edit->text();
    // An empty text clears the miss marks and selects nothing.
    if (text.isEmpty()) {
        ShowFound(true);
        return false;
    }
    const QRegularExpression pattern = FindPattern(text);
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor found = Viewer.document()->find(pattern, from, flags);
    // The wrap is tried once, from the page's end when going backward and from its start
    // otherwise, so a second miss means the page lacks the text.
    if (found.isNull()) // round the end (or the start) of the page
        found = Viewer.document()->find(pattern, backward ? Viewer.document()->characterCount() : 0, flags);
    ShowFound(!found.isNull());
    if (found.isNull())
        return false;
    // The match becomes the viewer's selection, which is where the next search starts.
    Viewer.setTextCursor(found);
    Viewer.ensureCursorVisible();
    return true;
}

void TFindBar::ShowFound(bool found) {
    NotFoundLabel->setVisible(!found);
    // In the night theme a miss tints the edit a darker red; an empty style sheet on a hit
    // restores the default look.
    const bool night = TNightTheme::Instance().IsNight();
    Edit->setStyleSheet(found   ? QString()
                        : night ? QStringLiteral("QLineEdit { background: #5c2a2a; }")
                                : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        // Only key events of the edit are handled here; every other event goes on unchanged.
        if (watched != Edit ||
            (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
            return QWidget::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        // A plain Enter is left to the edit, which raises returnPressed; only Shift+Enter is taken
        // here.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool ours = key->key() == Qt::Key_Escape || key->key() == Qt::Key_F3 || (enter && shift) ||
                          IsKey(*key, QKeySequence::Find);
        if (!ours)
            return QWidget::eventFilter(watched, event);
        // The bar's keys are not the window's shortcuts (Escape closing a window, Ctrl+F of the window).
        event->accept();
        // Accepting ShortcutOverride stops Qt from firing a window shortcut for the key and sends
        // it on as a KeyPress, which this filter handles below; acting on both events would run
        // the action twice.
        if (event->type() == QEvent::ShortcutOverride)
            return true;
        // Shift with F3 or Enter goes back; any other key that reaches this point is F3 going
        // forward.
        if (key->key() == Qt::Key_Escape)
            Close();
        else if (IsKey(*key, QKeySequence::Find))
            Edit->selectAll();
        else if (shift)
            FindPrevious();
        else
            FindNext();
        // Returning true keeps the key from reaching the edit itself.
        return true;
    });
}

} // namespace ovr
