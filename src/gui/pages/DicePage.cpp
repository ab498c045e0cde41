/*
 * Builds the dice page and carries out its throws. The constructor renders every die face once
 * into the three picture vectors; ShowThrow only picks from them by value. A full throw, from the
 * button or from OnContentLoaded at start-up, goes through ThrowDice: the free function
 * ovr::ThrowDice rolls, ShowThrow updates labels and faces, and AddToLog records the entry. Typed
 * expressions pass through ParseDiceExpression and RollExpression into the same AddToLog. Log_
 * keeps the entries and supplies the text for the clipboard, while LogView only displays their
 * lines, newest first.
 */
#include "gui/pages/DicePage.h"

#include "gui/pages/DiceFaces.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovr {

namespace {

// The label is exactly kDieFaceSize square, the size of every face pixmap, so a face fills it with
// no scaling. A translucent background lets the pixmap's transparent corners show the page behind.
QLabel* MakeFace(QWidget* parent, const QString& name, const QString& hint) {
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setFixedSize(kDieFaceSize, kDieFaceSize);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setToolTip(hint);
    image->setAttribute(Qt::WA_TranslucentBackground);
    return image;
}

// Every value label is bold and 1.2 times the default size. Only the derived values get the themed
// ink, which sets them apart from the thrown ones.
QLabel* MakeValueLabel(QWidget* parent, const QString& name, bool derived) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2); // read across the table
    label->setFont(bold);
    if (derived)
        SetThemedInk(label, QColor(0x00, 0x00, 0x80)); // navy by day
    return label;
}

// Wide enough for the whole example caption (and so for a typical expression) whatever the
// window's size.
int ExpressionEditWidth(const QLineEdit& edit) {
    // The frame option is filled the way the style expects for a line edit, so sizeFromContents
    // can add the style's own frame and padding around the text width.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QFontMetrics metrics(edit.font());
    // Both sides of the text and the cursor, and two characters to spare so the text never touches the
    // frame.
    const int margins = 2 * 2 + 1 + 2 * metrics.averageCharWidth();
    const QSize text(metrics.horizontalAdvance(edit.placeholderText()) + margins, metrics.height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &edit).width();
}

std::string CurrentTime() {
    return FromQString(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// A group of controls under a header bar.
QWidget* MakeGroup(QWidget* parent, QLabel* header, QLayout* body) {
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(header);
    column->addLayout(body);
    column->addStretch(1);
    return group;
}

} // namespace

// Faces are rendered before CreateControls, once per page, so every later throw only swaps pixmaps
// that already exist.
TDicePage::TDicePage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    ZeroSixTwelvePictures = ZeroSixTwelveFaces();
    SixSidedPictures = SixSidedFaces();
    ThreeSidedPictures = ThreeSidedFaces();
    CreateControls();
}

void TDicePage::CreateControls() {
    TitleBar = MakeTitleBar(QStringLiteral("Выбрасывание значений кубиков"), this);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));

    auto* content = new QWidget(this);
    auto* faces = new QHBoxLayout;
    faces->setSpacing(10);
    FaceA = MakeFace(content, QStringLiteral("FaceA"), QStringLiteral("Шестизначный (1)"));
    FaceB = MakeFace(content, QStringLiteral("FaceB"), QStringLiteral("Шестизначный (2)"));
    FaceC = MakeFace(content, QStringLiteral("FaceC"), QStringLiteral("Шестизначный (3)"));
    FaceD = MakeFace(content, QStringLiteral("FaceD"), QStringLiteral("Шестизначный (4)"));
    ThreeSidedFace = MakeFace(content, QStringLiteral("ThreeSidedFace"), QStringLiteral("Трехзначный"));
    ZeroSixTwelveFace = MakeFace(content, QStringLiteral("ZeroSixTwelveFace"), QStringLiteral("0-6-12"));
    // The four six-sided dice come first, then a gap, then the three-sided and 0-6-12 dice. The
    // same left-to-right order is used for the value rows below.
    for (QLabel* image : {FaceA, FaceB, FaceC, FaceD})
        faces->addWidget(image);
    faces->addSpacing(14);
    faces->addWidget(ThreeSidedFace);
    faces->addWidget(ZeroSixTwelveFace);
    faces->addSpacing(24);

    ThrowButton = new QToolButton(content);
    ThrowButton->setObjectName(QStringLiteral("ThrowButton"));
    ThrowButton->setText(QStringLiteral("Бросить"));
    ThrowButton->setIcon(QIcon(DieGlyph(36, 5)));
    ThrowButton->setIconSize(QSize(36, 36));
    ThrowButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The throw button has the same square size as the faces, so it lines up with them as one more
    // tile in the row.
    ThrowButton->setFixedSize(kDieFaceSize, kDieFaceSize);
    ThrowButton->setToolTip(QStringLiteral("Бросить все кубики"));
    faces->addWidget(ThrowButton);
    faces->addStretch(1);

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(30);
    values->setVerticalSpacing(4);
    ValueA = MakeValueLabel(content, QStringLiteral("ValueA"), false);
    ValueB = MakeValueLabel(content, QStringLiteral("ValueB"), false);
    ValueC = MakeValueLabel(content, QStringLiteral("ValueC"), false);
    ValueD = MakeValueLabel(content, QStringLiteral("ValueD"), false);
    ThreeSidedValue = MakeValueLabel(content, QStringLiteral("ThreeSidedValue"), false);
    ZeroSixTwelveValue = MakeValueLabel(content, QStringLiteral("ZeroSixTwelveValue"), false);
    Derived1To11 = MakeValueLabel(content, QStringLiteral("Derived1To11"), true);
    Derived1To8 = MakeValueLabel(content, QStringLiteral("Derived1To8"), true);
    Derived1To18 = MakeValueLabel(content, QStringLiteral("Derived1To18"), true);
    Derived3To18 = MakeValueLabel(content, QStringLiteral("Derived3To18"), true);
    Derived1To11->setToolTip(QStringLiteral("Определяется двумя первыми шестизначными кубиками"));
    Derived1To8->setToolTip(QStringLiteral("Определяется первым шестизначным и трехзначным кубиками"));
    Derived1To18->setToolTip(QStringLiteral("Определяется первым шестизначным кубиком и кубиком 0-6-12"));
    Derived3To18->setToolTip(QStringLiteral("Определяется четырьмя шестизначными кубиками"));
    const QLabel* thrown[] = {ValueA, ValueB, ValueC, ValueD, ThreeSidedValue, ZeroSixTwelveValue};
    const QLabel* derived[] = {Derived1To11, Derived1To8, Derived1To18, Derived3To18};
    // Thrown values fill column 0, rows 0 to 5. Derived values fill column 1, rows 0 to 3, beside
    // the first four thrown values.
    for (int row = 0; row < 6; ++row)
        values->addWidget(const_cast<QLabel*>(thrown[row]), row, 0);
    for (int row = 0; row < 4; ++row)
        values->addWidget(const_cast<QLabel*>(derived[row]), row, 1);

    ValuesHeader = MakeHeaderBar(QStringLiteral("Выброшенные значения"), content);
    ValuesHeader->setObjectName(QStringLiteral("ValuesHeader"));
    HintHeader = MakeHeaderBar(QStringLiteral("Подсказка"), content);
    HintHeader->setObjectName(QStringLiteral("HintHeader"));

    HintLabel = new QLabel(content);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    // A fixed size keeps the label from changing the layout's width or height, whatever the
    // wrapped hint text needs.
    HintLabel->setFixedSize(429, 121);
    HintLabel->setWordWrap(true);
    HintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* hint = new QVBoxLayout;
    hint->addWidget(HintLabel);

    auto* groups = new QHBoxLayout;
    groups->setSpacing(16);
    // The values group takes the spare width (stretch 1); the hint group keeps its fixed width.
    groups->addWidget(MakeGroup(content, ValuesHeader, values), 1);
    groups->addWidget(MakeGroup(content, HintHeader, hint));

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(18);
    column->addLayout(faces);
    column->addLayout(groups);
    // The log group gets stretch 1, so extra height in the page goes to the log view.
    column->addWidget(CreateLogGroup(content), 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TitleBar);
    layout->addWidget(content, 1);

    connect(ThrowButton, &QToolButton::clicked, this, GuardedSlot([this] { ThrowClick(); }));
}

// Builds the log header, the expression row, the error line and the log view. The widgets are
// created with `parent`; adding them to the group's layouts places them inside the returned group.
QWidget* TDicePage::CreateLogGroup(QWidget* parent) {
    LogHeader = MakeHeaderBar(QStringLiteral("Журнал бросков"), parent);
    LogHeader->setObjectName(QStringLiteral("LogHeader"));

    ExpressionEdit = new QLineEdit(parent);
    ExpressionEdit->setObjectName(QStringLiteral("ExpressionEdit"));
    ExpressionEdit->setPlaceholderText(QStringLiteral("Например 2к6+3, к20, 4к6-1"));
    // The width is computed after the placeholder is set, because ExpressionEditWidth measures the
    // placeholder text.
    ExpressionEdit->setFixedWidth(ExpressionEditWidth(*ExpressionEdit));
    ExpressionButton = new QToolButton(parent);
    ExpressionButton->setObjectName(QStringLiteral("ExpressionButton"));
    ExpressionButton->setText(QStringLiteral("Бросить выражение"));
    ExpressionButton->setToolTip(QStringLiteral("Бросить кубики выражения (Enter)"));
    CopyLogButton = new QToolButton(parent);
    CopyLogButton->setObjectName(QStringLiteral("CopyLogButton"));
    CopyLogButton->setText(QStringLiteral("Копировать"));
    CopyLogButton->setToolTip(QStringLiteral("Скопировать журнал бросков как текст"));
    ExpressionError = new QLabel(parent);
    ExpressionError->setObjectName(QStringLiteral("ExpressionError"));
    SetThemedStyleSheet(ExpressionError, QStringLiteral("color: maroon;"), QStringLiteral("color: #ff8a80;"));
    // Below the field, a long message wraps instead of widening the window.
    ExpressionError->setWordWrap(true);
    // A wrapped label still asks for the width of a long line; the page's width is its own to give.
    ExpressionError->setMinimumWidth(1);

    auto* row = new QHBoxLayout;
    row->addWidget(ExpressionEdit);
    row->addWidget(ExpressionButton);
    row->addStretch(1);
    row->addWidget(CopyLogButton);

    LogView = new QPlainTextEdit(parent);
    LogView->setObjectName(QStringLiteral("LogView"));
    LogView->setReadOnly(true);
    // The view is read-only and only ever gets text prepended, so undo history would only grow.
    LogView->document()->setUndoRedoEnabled(false);
    // One throw per line: no wrapping, so long lines scroll sideways instead of breaking.
    LogView->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* body = new QVBoxLayout;
    body->addLayout(row);
    body->addWidget(ExpressionError);
    body->addWidget(LogView, 1);
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(LogHeader);
    column->addLayout(body, 1);

    // Enter in the field and the button both run ThrowExpression, so they behave the same way.
    connect(ExpressionEdit, &QLineEdit::returnPressed, this, GuardedSlot([this] { ThrowExpression(); }));
    connect(ExpressionButton, &QToolButton::clicked, this, GuardedSlot([this] { ThrowExpression(); }));
    connect(CopyLogButton, &QToolButton::clicked, this, GuardedSlot([this] { CopyLog(); }));
    return group;
}

void TDicePage::ThrowExpression() {
    TDiceExpression expression;
    // ParseDiceExpression returns an empty string on success. The error label is set on every
    // attempt, so a good expression also clears the previous message.
    const std::string error = ParseDiceExpression(FromQString(ExpressionEdit->text()), expression);
    ExpressionError->setText(ToQString(error));
    if (error.empty())
        AddToLog(RollExpression(expression, CurrentTime()));
}

void TDicePage::CopyLog() {
    // Copies Log_'s own text, not the contents of LogView.
    QGuiApplication::clipboard()->setText(ToQString(Log_.Text()));
}

// The newest throw goes on top; the lines below stay as they are, so a throw costs the same
// however long the log has grown.
void TDicePage::AddToLog(TDiceLogEntry entry) {
    // The line is built before the entry is moved into Log_, because after std::move the entry can
    // no longer be read.
    const QString line = ToQString(DiceLogLine(entry)) + QLatin1Char('\n');
    Log_.Add(std::move(entry));
    // A new cursor starts at position 0, so insertText puts the line above all earlier ones.
    QTextCursor top(LogView->document());
    top.insertText(line);
    // Scrolls back to the top, where the newest line now is.
    LogView->moveCursor(QTextCursor::Start);
}

QString TDicePage::HintText() {
    return QStringLiteral(
        "1...3 - результат броска трехзначного кубика\n"
        "1...6 - результат броска шестизначного кубика\n"
        "1...11 - сумма двух шестизначных кубиков минус 1\n"
        "1...8 - результат трехзначного и шестизначного кубиков минус 1\n"
        "1...18 - сумма кубика 0-6-12 и шестизначного кубика\n"
        "3...18 - сумма трех максимальных значений из четырех брошенных шестизначных кубиков");
}

void TDicePage::OnContentLoaded() {
    HintLabel->setText(HintText());
    // The first throw runs at start-up, so the faces and values are never blank.
    ThrowDice();
}

void TDicePage::ThrowDice() {
    // The qualifier is needed: inside the class, a bare ThrowDice would name this member function
    // and call itself instead of the dice roll.
    const TDiceThrow dice = ovr::ThrowDice();
    ShowThrow(dice);
    AddToLog(DiceThrowEntry(dice, CurrentTime()));
}

void TDicePage::ShowThrow(const TDiceThrow& dice) {
    ValueA->setText(QStringLiteral("Шестизначный 1: %1").arg(dice.A));
    ValueB->setText(QStringLiteral("Шестизначный 2: %1").arg(dice.B));
    ValueC->setText(QStringLiteral("Шестизначный 3: %1").arg(dice.C));
    ValueD->setText(QStringLiteral("Шестизначный 4: %1").arg(dice.D));
    ThreeSidedValue->setText(QStringLiteral("Трехзначный: %1").arg(dice.T));
    ZeroSixTwelveValue->setText(QStringLiteral("Кубик 0-6-12: %1").arg(dice.Z));
    Derived1To11->setText(QStringLiteral("Значение 1...11: %1").arg(dice.Value1To11()));
    Derived1To8->setText(QStringLiteral("Значение 1...8: %1").arg(dice.Value1To8()));
    Derived1To18->setText(QStringLiteral("Значение 1...18: %1").arg(dice.Value1To18()));
    Derived3To18->setText(QStringLiteral("Значение 3...18: %1").arg(dice.Value3To18()));

    // An index outside the list gives an empty pixmap, which clears the label instead of reading
    // past the vector's end.
    auto face = [](const std::vector<QPixmap>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                                   : QPixmap();
    };
    // 0-6-12 faces are stored by value / 6: Z = 12 gives picture 2. Six- and three-sided faces are
    // stored by value - 1: A = 6 gives picture 5.
    ZeroSixTwelveFace->setPixmap(face(ZeroSixTwelvePictures, dice.Z / 6));
    FaceA->setPixmap(face(SixSidedPictures, dice.A - 1));
    FaceB->setPixmap(face(SixSidedPictures, dice.B - 1));
    FaceC->setPixmap(face(SixSidedPictures, dice.C - 1));
    FaceD->setPixmap(face(SixSidedPictures, dice.D - 1));
    ThreeSidedFace->setPixmap(face(ThreeSidedPictures, dice.T - 1));
}

} // namespace ovr
