/*
 * Builds and drives the game text page: a header, a tool bar of play buttons, and a vertical
 * splitter with the game text viewer above a scroll area of choice viewers. ShowGamePage is the
 * entry point; it deletes the old choice viewers, loads the page's HTML pieces, creates one
 * zoomable viewer per choice, stacks them, grows the choice pane and then scrolls the text. The
 * page keeps no list of the choice viewers: they are the THtmlViewer children of ChoiceBox_, and
 * ChoiceViewers finds them by scanning its children. A resize of the scroll area's viewport,
 * caught in eventFilter, and a queued zoom-level connection both restack the choices.
 */
#include "gui/play/GameTextPage.h"

#include "core/play/PlayEngine.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/LayoutKeys.h"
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

// A button without a caption shows only its icon and is 30x27 pixels; one with a caption puts the
// text beside the icon at 85x27. Buttons take no keyboard focus when clicked.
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

// A sunken vertical line, 8 pixels wide, that splits the tool bar's buttons into groups.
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
    GameTextHeader = MakeBlueHeaderBar(QStringLiteral("Ход игры"), this);
    GameTextHeader->setObjectName(QStringLiteral("GameTextHeader"));
    column->addWidget(GameTextHeader);
    CreateToolBar();
    column->addWidget(ToolBar);

    ChoiceSplitter = new QSplitter(Qt::Vertical, this);
    ChoiceSplitter->setObjectName(QStringLiteral("ChoiceSplitter"));
    KeepLayoutKey(*ChoiceSplitter, "Splitter8"); // the key its layout was saved under
    // Neither the text nor the choices can be dragged down to zero height.
    ChoiceSplitter->setChildrenCollapsible(false);
    ChoiceSplitter->setHandleWidth(5);
    GameTextViewer = new THtmlViewer(ChoiceSplitter);
    GameTextViewer->setObjectName(QStringLiteral("GameTextViewer"));
    ChoiceScrollBox = new QScrollArea(ChoiceSplitter);
    ChoiceScrollBox->setObjectName(QStringLiteral("ChoiceScrollBox"));
    ChoiceScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChoiceScrollBox->setFrameShape(QFrame::NoFrame);
    ChoiceScrollBox->setBackgroundRole(QPalette::Base);
    // ChoiceBox_ is not resized to fit the viewport, so its own size decides whether the area
    // scrolls.
    ChoiceScrollBox->setWidgetResizable(false);
    ChoiceBox_ = new QWidget;
    ChoiceBox_->setObjectName(QStringLiteral("ChoiceBox"));
    ChoiceScrollBox->setWidget(ChoiceBox_);
    // Resizes of the viewport reach eventFilter, which restacks the choices for the new size.
    ChoiceScrollBox->viewport()->installEventFilter(this);
    ChoiceSplitter->addWidget(GameTextViewer);
    ChoiceSplitter->addWidget(ChoiceScrollBox);
    // The starting heights are 259 for the text and 150 for the choices. Only the text pane has a
    // stretch factor, so extra height from enlarging the window goes to the text.
    ChoiceSplitter->setSizes({259, 150});
    ChoiceSplitter->setStretchFactor(0, 1);
    column->addWidget(ChoiceSplitter, 1);
    // Link clicks in the game text are passed on unchanged as the page's own HotSpotClick signal.
    connect(GameTextViewer, &THtmlViewer::HotSpotClick, this, &TGameTextPage::HotSpotClick);
    // The choices follow the zoom of the text: once each has zoomed, they are stacked anew.
    connect(&TViewerZoom::Instance(), &TViewerZoom::LevelChanged, this,
            GuardedSlot([this] { StackViewers(ChoiceScrollBox); }), Qt::QueuedConnection);
}

void TGameTextPage::CreateToolBar() {
    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // The 29-pixel height holds the 27-pixel buttons plus the 1-pixel top and bottom margins.
    ToolBar->setFixedHeight(29);
    auto* row = new QHBoxLayout(ToolBar);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    SaveSessionButton =
        MakeToolButton(ToolBar, QStringLiteral("SaveSessionButton"), {},
                       QStringLiteral("Сохранить игровую сессию"), QStyle::SP_DialogSaveButton);
    LoadSessionButton =
        MakeToolButton(ToolBar, QStringLiteral("LoadSessionButton"), {},
                       QStringLiteral("Загрузить игровую сессию"), QStyle::SP_DialogOpenButton);
    BackButton = MakeToolButton(ToolBar, QStringLiteral("BackButton"), QStringLiteral("Назад"),
                                QStringLiteral("Предыдущий шаг игры"), QStyle::SP_ArrowBack);
    ForwardButton = MakeToolButton(ToolBar, QStringLiteral("ForwardButton"), QStringLiteral("Вперед"),
                                   QStringLiteral("Следующий шаг игры"), QStyle::SP_ArrowForward);
    ForwardButton->setLayoutDirection(Qt::RightToLeft); // the picture right of the caption
    ResetButton = MakeToolButton(ToolBar, QStringLiteral("ResetButton"), QStringLiteral("Сброс"),
                                 QStringLiteral("Начать игру заново"), QStyle::SP_BrowserReload);
    NotesButton =
        MakeToolButton(ToolBar, QStringLiteral("NotesButton"), QStringLiteral("Заметки"),
                       QStringLiteral("Открытые по ходу игры заметки"), QStyle::SP_FileDialogContentsView);
    DescriptionsButton =
        MakeToolButton(ToolBar, QStringLiteral("DescriptionsButton"), QStringLiteral("Описания"),
                       QStringLiteral("Описания встреченных вещей"), QStyle::SP_FileDialogInfoView);
    MasterNotesButton = MakeToolButton(ToolBar, QStringLiteral("MasterNotesButton"), QStringLiteral("Записи"),
                                       QStringLiteral("Записи ведущего"), QStyle::SP_FileDialogDetailedView);
    row->addWidget(SaveSessionButton);
    row->addWidget(LoadSessionButton);
    row->addWidget(MakeSeparator(ToolBar));
    row->addWidget(BackButton);
    row->addWidget(ForwardButton);
    row->addWidget(MakeSeparator(ToolBar));
    for (QToolButton* button : {ResetButton, NotesButton, DescriptionsButton, MasterNotesButton})
        row->addWidget(button);
    // The stretch packs every button to the left end of the bar.
    row->addStretch(1);
}

// The choices are cleared first, so an empty page leaves neither text nor choices behind.
void TGameTextPage::ShowGamePage(const TGamePage& page) {
    ClearChoices();
    if (page.Html.empty()) {
        GameTextViewer->Clear();
        return;
    }
    GameTextViewer->SetServerRoot(page.BaseDir);
    // A move inside a visit changes only its newest parts: the parts before stay as laid out.
    GameTextViewer->LoadPiecesFromString(page.Html, page.PartStarts, page.PartsEnd, page.BaseDir);
    for (const TGameChoice& choice : page.Choices)
        AddChoiceViewer(page.BaseDir, choice.Tag, choice.CaptionHtml);
    // FitChoicePane reads ChoiceBox_'s height, so it runs only after the choices have been
    // stacked.
    StackViewers(ChoiceScrollBox);
    FitChoicePane();
    // More than one part start means the visit has gained a part, which is scrolled into view. One
    // start or none means a fresh visit, which opens at its top.
    ScrollToNewestPart(page.PartStarts.size() > 1);
}

void TGameTextPage::FitChoicePane() {
    const QList<int> sizes = ChoiceSplitter->sizes();
    // Both panes must be present. Otherwise the splitter is left alone.
    if (sizes.size() != 2)
        return;
    const int total = sizes[0] + sizes[1];
    const int wanted = ChoiceBox_->height() + 2 * ChoiceScrollBox->frameWidth();
    // The choices grow their pane where the page has room; the text keeps at least 40 percent of
    // it. A pane already large enough stays as the game master left it.
    const int largest = total - std::max(GameTextViewer->minimumSizeHint().height(), total * 2 / 5);
    const int height = std::min(wanted, largest);
    if (height > sizes[1])
        ChoiceSplitter->setSizes({total - height, height});
}

void TGameTextPage::ScrollToNewestPart(bool addedPart) {
    // DocumentHeight lays the page out at the current width.
    const int height = GameTextViewer->DocumentHeight();
    if (!addedPart) {
        GameTextViewer->SetPosition(0); // a new visit opens at its heading
        return;
    }
    // The parts before the newest each end with a rule: the newest begins after the last rule.
    QTextDocument* document = GameTextViewer->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    int top = 0;
    // The search walks backwards from the last block, and the first block carrying a trailing rule
    // marks the start of the newest part. If no block has a rule, top stays 0.
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            top = static_cast<int>(layout->blockBoundingRect(block).bottom());
            break;
        }
    }
    // A part that fits shows whole at the bottom; a longer one from its beginning.
    const int pane = GameTextViewer->viewport()->height();
    // Example: the document is 900 high and the newest part starts at 600 in a pane of 400. The
    // part's 300 pixels fit, so the view goes to the scroll maximum and earlier text shows above
    // the part. If the part instead started at 300, its 600 pixels would not fit, and the view
    // would start at 300.
    if (height - top <= pane)
        GameTextViewer->SetPosition(GameTextViewer->verticalScrollBar()->maximum());
    else
        GameTextViewer->SetPosition(top);
}

// The viewer is a child of ChoiceBox_, named Choice<index>. The handler registered in Hooks turns
// a click on it into ChoiceChosen with the tag it was given.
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
    // ChoiceViewers returns a copy, so deleting each viewer, which takes it out of ChoiceBox_'s
    // children, does not disturb this loop.
    for (THtmlViewer* viewer : ChoiceViewers())
        delete viewer;
}

std::vector<THtmlViewer*> TGameTextPage::ChoiceViewers() const {
    std::vector<THtmlViewer*> viewers;
    // Qt keeps children in insertion order, which gives creation order. Children that are not
    // THtmlViewer are skipped.
    for (QObject* child : ChoiceBox_->children())
        if (auto* viewer = qobject_cast<THtmlViewer*>(child))
            viewers.push_back(viewer);
    return viewers;
}

bool TGameTextPage::eventFilter(QObject* watched, QEvent* event) {
    // The event is always passed on, so this filter only watches and never consumes anything.
    return GuardedAnswer([&]() -> bool {
        if (watched == ChoiceScrollBox->viewport() && event->type() == QEvent::Resize)
            StackViewers(ChoiceScrollBox);
        return QWidget::eventFilter(watched, event);
    });
}

} // namespace ovr
