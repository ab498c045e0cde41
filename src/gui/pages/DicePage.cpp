#include "gui/pages/DicePage.h"

#include "gui/pages/DiceFaces.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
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

QLabel* MakeFace(QWidget* parent, const QString& name, const QString& hint) {
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setFixedSize(kDieFaceSize, kDieFaceSize);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setToolTip(hint);
    image->setAttribute(Qt::WA_TranslucentBackground);
    return image;
}

QLabel* MakeValueLabel(QWidget* parent, const QString& name, bool derived) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2); // read across the table
    label->setFont(bold);
    if (derived)
        label->setStyleSheet(QStringLiteral("color: navy;"));
    return label;
}

// Wide enough for the whole example caption (and so for a typical expression) whatever the
// window's size.
int ExpressionEditWidth(const QLineEdit& edit) {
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

TDicePage::TDicePage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    ImageList1 = ZeroSixTwelveFaces();
    ImageList2 = SixSidedFaces();
    ImageList3 = ThreeSidedFaces();
    CreateControls();
}

void TDicePage::CreateControls() {
    Panel3 = MakeTitleBar(QStringLiteral("Выбрасывание значений кубиков"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));

    auto* content = new QWidget(this);
    auto* faces = new QHBoxLayout;
    faces->setSpacing(10);
    Image1 = MakeFace(content, QStringLiteral("Image1"), QStringLiteral("Шестизначный (1)"));
    Image2 = MakeFace(content, QStringLiteral("Image2"), QStringLiteral("Шестизначный (2)"));
    Image5 = MakeFace(content, QStringLiteral("Image5"), QStringLiteral("Шестизначный (3)"));
    Image6 = MakeFace(content, QStringLiteral("Image6"), QStringLiteral("Шестизначный (4)"));
    Image3 = MakeFace(content, QStringLiteral("Image3"), QStringLiteral("Трехзначный"));
    Image4 = MakeFace(content, QStringLiteral("Image4"), QStringLiteral("0-6-12"));
    for (QLabel* image : {Image1, Image2, Image5, Image6})
        faces->addWidget(image);
    faces->addSpacing(14);
    faces->addWidget(Image3);
    faces->addWidget(Image4);
    faces->addSpacing(24);

    SpeedButton4 = new QToolButton(content);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("Бросить"));
    SpeedButton4->setIcon(QIcon(DieGlyph(36, 5)));
    SpeedButton4->setIconSize(QSize(36, 36));
    SpeedButton4->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SpeedButton4->setFixedSize(kDieFaceSize, kDieFaceSize);
    SpeedButton4->setToolTip(QStringLiteral("Бросить все кубики"));
    faces->addWidget(SpeedButton4);
    faces->addStretch(1);

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(30);
    values->setVerticalSpacing(4);
    Label1 = MakeValueLabel(content, QStringLiteral("Label1"), false);
    Label2 = MakeValueLabel(content, QStringLiteral("Label2"), false);
    Label3 = MakeValueLabel(content, QStringLiteral("Label3"), false);
    Label4 = MakeValueLabel(content, QStringLiteral("Label4"), false);
    Label5 = MakeValueLabel(content, QStringLiteral("Label5"), false);
    Label6 = MakeValueLabel(content, QStringLiteral("Label6"), false);
    Label8 = MakeValueLabel(content, QStringLiteral("Label8"), true);
    Label9 = MakeValueLabel(content, QStringLiteral("Label9"), true);
    Label10 = MakeValueLabel(content, QStringLiteral("Label10"), true);
    Label11 = MakeValueLabel(content, QStringLiteral("Label11"), true);
    Label8->setToolTip(QStringLiteral("Определяется двумя первыми шестизначными кубиками"));
    Label9->setToolTip(QStringLiteral("Определяется первым шестизначным и трехзначным кубиками"));
    Label10->setToolTip(QStringLiteral("Определяется первым шестизначным кубиком и кубиком 0-6-12"));
    Label11->setToolTip(QStringLiteral("Определяется четырьмя шестизначными кубиками"));
    const QLabel* thrown[] = {Label1, Label2, Label3, Label4, Label5, Label6};
    const QLabel* derived[] = {Label8, Label9, Label10, Label11};
    for (int row = 0; row < 6; ++row)
        values->addWidget(const_cast<QLabel*>(thrown[row]), row, 0);
    for (int row = 0; row < 4; ++row)
        values->addWidget(const_cast<QLabel*>(derived[row]), row, 1);

    Panel5 = MakeHeaderBar(QStringLiteral("Выброшенные значения"), content);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel6 = MakeHeaderBar(QStringLiteral("Подсказка"), content);
    Panel6->setObjectName(QStringLiteral("Panel6"));

    Label7 = new QLabel(content);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setFixedSize(429, 121);
    Label7->setWordWrap(true);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* hint = new QVBoxLayout;
    hint->addWidget(Label7);

    auto* groups = new QHBoxLayout;
    groups->setSpacing(16);
    groups->addWidget(MakeGroup(content, Panel5, values), 1);
    groups->addWidget(MakeGroup(content, Panel6, hint));

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(18);
    column->addLayout(faces);
    column->addLayout(groups);
    column->addWidget(CreateLogGroup(content), 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel3);
    layout->addWidget(content, 1);

    connect(SpeedButton4, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton4Click(); }));
}

QWidget* TDicePage::CreateLogGroup(QWidget* parent) {
    LogHeader = MakeHeaderBar(QStringLiteral("Журнал бросков"), parent);
    LogHeader->setObjectName(QStringLiteral("LogHeader"));

    ExpressionEdit = new QLineEdit(parent);
    ExpressionEdit->setObjectName(QStringLiteral("ExpressionEdit"));
    ExpressionEdit->setPlaceholderText(QStringLiteral("Например 2к6+3, к20, 4к6-1"));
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
    ExpressionError->setStyleSheet(QStringLiteral("color: maroon;"));
    // Below the field, a long message wraps instead of widening the window.
    ExpressionError->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(ExpressionEdit);
    row->addWidget(ExpressionButton);
    row->addStretch(1);
    row->addWidget(CopyLogButton);

    LogView = new QPlainTextEdit(parent);
    LogView->setObjectName(QStringLiteral("LogView"));
    LogView->setReadOnly(true);
    LogView->document()->setUndoRedoEnabled(false);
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

    connect(ExpressionEdit, &QLineEdit::returnPressed, this, GuardedSlot([this] { ThrowExpression(); }));
    connect(ExpressionButton, &QToolButton::clicked, this, GuardedSlot([this] { ThrowExpression(); }));
    connect(CopyLogButton, &QToolButton::clicked, this, GuardedSlot([this] { CopyLog(); }));
    return group;
}

void TDicePage::ThrowExpression() {
    TDiceExpression expression;
    const std::string error = ParseDiceExpression(FromQString(ExpressionEdit->text()), expression);
    ExpressionError->setText(ToQString(error));
    if (error.empty())
        AddToLog(RollExpression(expression, CurrentTime()));
}

void TDicePage::CopyLog() {
    QGuiApplication::clipboard()->setText(ToQString(Log_.Text()));
}

// The newest throw goes on top; the lines below stay as they are, so a throw costs the same
// however long the log has grown.
void TDicePage::AddToLog(TDiceLogEntry entry) {
    const QString line = ToQString(DiceLogLine(entry)) + QLatin1Char('\n');
    Log_.Add(std::move(entry));
    QTextCursor top(LogView->document());
    top.insertText(line);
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
    Label7->setText(HintText());
    ThrowDice();
}

void TDicePage::ThrowDice() {
    const TDiceThrow dice = ovr::ThrowDice();
    ShowThrow(dice);
    AddToLog(DiceThrowEntry(dice, CurrentTime()));
}

void TDicePage::ShowThrow(const TDiceThrow& dice) {
    Label1->setText(QStringLiteral("Шестизначный 1: %1").arg(dice.A));
    Label2->setText(QStringLiteral("Шестизначный 2: %1").arg(dice.B));
    Label3->setText(QStringLiteral("Шестизначный 3: %1").arg(dice.C));
    Label4->setText(QStringLiteral("Шестизначный 4: %1").arg(dice.D));
    Label5->setText(QStringLiteral("Трехзначный: %1").arg(dice.T));
    Label6->setText(QStringLiteral("Кубик 0-6-12: %1").arg(dice.Z));
    Label8->setText(QStringLiteral("Значение 1...11: %1").arg(dice.Value1To11()));
    Label9->setText(QStringLiteral("Значение 1...8: %1").arg(dice.Value1To8()));
    Label10->setText(QStringLiteral("Значение 1...18: %1").arg(dice.Value1To18()));
    Label11->setText(QStringLiteral("Значение 3...18: %1").arg(dice.Value3To18()));

    auto face = [](const std::vector<QPixmap>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                                   : QPixmap();
    };
    Image4->setPixmap(face(ImageList1, dice.Z / 6));
    Image1->setPixmap(face(ImageList2, dice.A - 1));
    Image2->setPixmap(face(ImageList2, dice.B - 1));
    Image5->setPixmap(face(ImageList2, dice.C - 1));
    Image6->setPixmap(face(ImageList2, dice.D - 1));
    Image3->setPixmap(face(ImageList3, dice.T - 1));
}

} // namespace ovr
