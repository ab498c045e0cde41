#include "gui/play/GameTextPage.h"

#include "core/play/PlayEngine.h"
#include "gui/app/Application.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/MenuViewerHooks.h"
#include "gui/ui/ViewerZoom.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovr {

namespace {

QToolButton* MakeToolButton(QWidget* bar, const QString& name, const QString& caption, const QString& hint,
                            QStyle::StandardPixmap picture) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(bar->style()->standardIcon(picture));
    button->setToolTip(hint);
    if (caption.isEmpty()) {
        button->setFixedSize(30, 27);
    } else {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFixedSize(85, 27);
    }
    return button;
}

QFrame* MakeSeparator(QWidget* bar) {
    auto* line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(8);
    return line;
}

} // namespace

TGameTextPage::TGameTextPage(TWndProcList& hooks, QWidget* parent) : QWidget(parent), Hooks(hooks) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel31 = MakeBlueHeaderBar(QStringLiteral("Ход игры"), this);
    Panel31->setObjectName(QStringLiteral("Panel31"));
    column->addWidget(Panel31);
    CreateToolBar();
    column->addWidget(Panel35);

    Splitter8 = new QSplitter(Qt::Vertical, this);
    Splitter8->setObjectName(QStringLiteral("Splitter8"));
    Splitter8->setChildrenCollapsible(false);
    Splitter8->setHandleWidth(5);
    HtmlViewer5 = new THtmlViewer(Splitter8);
    HtmlViewer5->setObjectName(QStringLiteral("HtmlViewer5"));
    ScrollBox3 = new QScrollArea(Splitter8);
    ScrollBox3->setObjectName(QStringLiteral("ScrollBox3"));
    ScrollBox3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox3->setFrameShape(QFrame::NoFrame);
    ScrollBox3->setBackgroundRole(QPalette::Base);
    ScrollBox3->setWidgetResizable(false);
    ChoiceBox_ = new QWidget;
    ChoiceBox_->setObjectName(QStringLiteral("ChoiceBox"));
    ScrollBox3->setWidget(ChoiceBox_);
    ScrollBox3->viewport()->installEventFilter(this);
    Splitter8->addWidget(HtmlViewer5);
    Splitter8->addWidget(ScrollBox3);
    Splitter8->setSizes({259, 150});
    Splitter8->setStretchFactor(0, 1);
    column->addWidget(Splitter8, 1);
    connect(HtmlViewer5, &THtmlViewer::HotSpotClick, this, &TGameTextPage::HotSpotClick);
    // The choices follow the zoom of the text: once each has zoomed, they are stacked anew.
    connect(&TViewerZoom::Instance(), &TViewerZoom::LevelChanged, this,
            GuardedSlot([this] { StackViewers(ScrollBox3); }), Qt::QueuedConnection);
}

void TGameTextPage::CreateToolBar() {
    Panel35 = new QWidget(this);
    Panel35->setObjectName(QStringLiteral("Panel35"));
    Panel35->setFixedHeight(29);
    auto* row = new QHBoxLayout(Panel35);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    SpeedButton30 = MakeToolButton(Panel35, QStringLiteral("SpeedButton30"), {},
                                   QStringLiteral("Сохранить игровую сессию"), QStyle::SP_DialogSaveButton);
    SpeedButton31 = MakeToolButton(Panel35, QStringLiteral("SpeedButton31"), {},
                                   QStringLiteral("Загрузить игровую сессию"), QStyle::SP_DialogOpenButton);
    SpeedButton23 = MakeToolButton(Panel35, QStringLiteral("SpeedButton23"), QStringLiteral("Назад"),
                                   QStringLiteral("Предыдущий шаг игры"), QStyle::SP_ArrowBack);
    SpeedButton24 = MakeToolButton(Panel35, QStringLiteral("SpeedButton24"), QStringLiteral("Вперед"),
                                   QStringLiteral("Следующий шаг игры"), QStyle::SP_ArrowForward);
    SpeedButton24->setLayoutDirection(Qt::RightToLeft); // the picture right of the caption
    SpeedButton25 = MakeToolButton(Panel35, QStringLiteral("SpeedButton25"), QStringLiteral("Сброс"),
                                   QStringLiteral("Начать игру заново"), QStyle::SP_BrowserReload);
    SpeedButton26 =
        MakeToolButton(Panel35, QStringLiteral("SpeedButton26"), QStringLiteral("Заметки"),
                       QStringLiteral("Открытые по ходу игры заметки"), QStyle::SP_FileDialogContentsView);
    SpeedButton29 =
        MakeToolButton(Panel35, QStringLiteral("SpeedButton29"), QStringLiteral("Описания"),
                       QStringLiteral("Описания встреченных вещей"), QStyle::SP_FileDialogInfoView);
    SpeedButton34 = MakeToolButton(Panel35, QStringLiteral("SpeedButton34"), QStringLiteral("Записи"),
                                   QStringLiteral("Записи ведущего"), QStyle::SP_FileDialogDetailedView);
    row->addWidget(SpeedButton30);
    row->addWidget(SpeedButton31);
    row->addWidget(MakeSeparator(Panel35));
    row->addWidget(SpeedButton23);
    row->addWidget(SpeedButton24);
    row->addWidget(MakeSeparator(Panel35));
    for (QToolButton* button : {SpeedButton25, SpeedButton26, SpeedButton29, SpeedButton34})
        row->addWidget(button);
    row->addStretch(1);
}

void TGameTextPage::ShowGamePage(const TGamePage& page) {
    ClearChoices();
    if (page.Html.empty()) {
        HtmlViewer5->Clear();
        return;
    }
    HtmlViewer5->SetServerRoot(page.BaseDir);
    // A move inside a visit changes only its newest parts: the parts before stay as laid out.
    HtmlViewer5->LoadPiecesFromString(page.Html, page.PartStarts, page.PartsEnd, page.BaseDir);
    for (const TGameChoice& choice : page.Choices)
        AddChoiceViewer(page.BaseDir, choice.Tag, choice.CaptionHtml);
    StackViewers(ScrollBox3);
    FitChoicePane();
    ScrollToNewestPart(page.PartStarts.size() > 1);
}

void TGameTextPage::FitChoicePane() {
    const QList<int> sizes = Splitter8->sizes();
    if (sizes.size() != 2)
        return;
    const int total = sizes[0] + sizes[1];
    const int wanted = ChoiceBox_->height() + 2 * ScrollBox3->frameWidth();
    // The choices grow their pane where the page has room; the text keeps at least 40 percent of
    // it. A pane already large enough stays as the game master left it.
    const int largest = total - std::max(HtmlViewer5->minimumSizeHint().height(), total * 2 / 5);
    const int height = std::min(wanted, largest);
    if (height > sizes[1])
        Splitter8->setSizes({total - height, height});
}

void TGameTextPage::ScrollToNewestPart(bool addedPart) {
    // DocumentHeight lays the page out at the current width.
    const int height = HtmlViewer5->DocumentHeight();
    if (!addedPart) {
        HtmlViewer5->SetPosition(0); // a new visit opens at its heading
        return;
    }
    // The parts before the newest each end with a rule: the newest begins after the last rule.
    QTextDocument* document = HtmlViewer5->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    int top = 0;
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            top = static_cast<int>(layout->blockBoundingRect(block).bottom());
            break;
        }
    }
    // A part that fits shows whole at the bottom; a longer one from its beginning.
    const int pane = HtmlViewer5->viewport()->height();
    if (height - top <= pane)
        HtmlViewer5->SetPosition(HtmlViewer5->verticalScrollBar()->maximum());
    else
        HtmlViewer5->SetPosition(top);
}

void TGameTextPage::AddChoiceViewer(const std::string& baseDir, int index, const std::string& captionHtml) {
    THtmlViewer* viewer = CreateMenuViewer(ChoiceBox_, index);
    viewer->setObjectName(QStringLiteral("Choice%1").arg(index));
    viewer->SetZoomable(true); // the choices read at the size of the text
    viewer->SetServerRoot(baseDir);
    viewer->LoadFromString(ChoiceDocument(captionHtml), baseDir);
    viewer->show();
    Hooks.Add(viewer, new TMenuViewerHandler([this](int tag) { emit ChoiceChosen(tag); }));
}

void TGameTextPage::ClearChoices() {
    for (THtmlViewer* viewer : ChoiceViewers())
        delete viewer;
}

std::vector<THtmlViewer*> TGameTextPage::ChoiceViewers() const {
    std::vector<THtmlViewer*> viewers;
    for (QObject* child : ChoiceBox_->children())
        if (auto* viewer = qobject_cast<THtmlViewer*>(child))
            viewers.push_back(viewer);
    return viewers;
}

bool TGameTextPage::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (watched == ScrollBox3->viewport() && event->type() == QEvent::Resize)
            StackViewers(ScrollBox3);
        return QWidget::eventFilter(watched, event);
    });
}

} // namespace ovr
