/*
 * Implements the play engine's window for the main window. The constructor creates the engine over
 * the library's modules with this object as its window, and Connect wires the game text page's
 * buttons and choices, and the modules page's rooms and entrances, to engine calls. The engine's
 * messages, questions, selections and page views go to the modules page, the game text page or
 * message boxes parented to the main window. Module loads are waited for in modal loading windows
 * kept on a stack, so nested waits all end when the module arrives.
 */
#include "gui/app/PlayWindowSide.h"

#include "core/app/ContentLibrary.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/PlayEngine.h"
#include "gui/modules/ItemsForm.h"
#include "gui/modules/ModulesPage.h"
#include "gui/play/GameTextPage.h"
#include "gui/play/NotesForm.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/QtText.h"

#include <QToolButton>

namespace ovr {

// The engine receives this object as its window; Window, Modules and CloseOtherWindows are
// declared before Engine_, so they are already set when the engine is built.
TPlayWindowSide::TPlayWindowSide(QWidget& window, TModulesPage& modules, TContentLibrary& library,
                                 std::function<void()> closeOtherWindows)
    : Window(window), Modules(modules), CloseOtherWindows(std::move(closeOtherWindows)),
      Engine_(std::make_unique<TPlayEngine>(library.Modules, *this)) {}

TPlayWindowSide::~TPlayWindowSide() = default;

// Connect reads Modules.TextPage and its buttons, so they must exist by then. Every connection
// uses the main window as its context, so it ends with the window, and every handler is wrapped in
// GuardedSlot.
void TPlayWindowSide::Connect() {
    TGameTextPage* text = Modules.TextPage;
    TPlayEngine* engine = Engine_.get();
    QObject* context = &Window;
    QObject::connect(text->SaveSessionButton, &QToolButton::clicked, context,
                     GuardedSlot([this] { SaveSessionClick(); }));
    QObject::connect(text->LoadSessionButton, &QToolButton::clicked, context,
                     GuardedSlot([this] { LoadSessionClick(); }));
    QObject::connect(text->BackButton, &QToolButton::clicked, context,
                     GuardedSlot([engine] { engine->Back(); }));
    QObject::connect(text->ForwardButton, &QToolButton::clicked, context,
                     GuardedSlot([engine] { engine->Forward(); }));
    QObject::connect(text->ResetButton, &QToolButton::clicked, context,
                     GuardedSlot([engine] { engine->AskAndResetGame(); }));
    QObject::connect(text->NotesButton, &QToolButton::clicked, context,
                     GuardedSlot([engine] { engine->ShowGameNotes(); }));
    QObject::connect(text->DescriptionsButton, &QToolButton::clicked, context,
                     GuardedSlot([engine] { engine->ShowItemDescriptions({}); }));
    QObject::connect(text->MasterNotesButton, &QToolButton::clicked, context,
                     GuardedSlot([this] { ShowMasterNotes(); }));
    QObject::connect(&Modules, &TModulesPage::RoomDoubleClicked, context,
                     GuardedSlot([engine](TRoomInfo* room) { engine->EnterListedRoom(room); }));
    // A chosen choice or entrance moves play on once the click that chose it has been handled.
    QObject::connect(text, &TGameTextPage::ChoiceChosen, context,
                     GuardedSlot([engine](int tag) { engine->RunSpecialTarget(tag); }), Qt::QueuedConnection);
    QObject::connect(&Modules, &TModulesPage::EntranceChosen, context,
                     GuardedSlot([engine](int tag) { engine->EnterEntrance(tag); }), Qt::QueuedConnection);
}

void TPlayWindowSide::ShowMasterNotes() {
    MasterNotesWindow_.Show(&Window, Engine_->MasterNotes);
}

void TPlayWindowSide::SaveSessionClick() {
    SessionDialogs_.SaveSession(&Window, *Engine_);
}

void TPlayWindowSide::LoadSessionClick() {
    SessionDialogs_.LoadSession(&Window, *Engine_);
}

// The modules page is told first, so it already shows the rooms when the waiting windows close.
void TPlayWindowSide::ModuleLoaded(TModuleInfo* module) {
    Modules.ModuleLoaded(module);
    // A wait may have begun inside another one: each window waiting for the module closes.
    const std::vector<QPointer<TovrLoadingForm>> waiting = LoadingForms_;
    // Looping over a copy keeps the loop valid even if a window's handling changes LoadingForms_.
    // The null check skips windows already destroyed.
    for (const QPointer<TovrLoadingForm>& form : waiting)
        if (form != nullptr)
            form->ModuleLoaded(module);
}

// Walks from the newest wait back to the oldest, skipping destroyed or hidden windows. Example:
// with waits A then B and B hidden, A is returned; with none visible, the result is null.
TovrLoadingForm* TPlayWindowSide::LoadingForm() const {
    for (auto form = LoadingForms_.rbegin(); form != LoadingForms_.rend(); ++form)
        if (*form != nullptr && (*form)->isVisible())
            return *form;
    return nullptr;
}

// Each engine icon maps to the box icon of the same name. The box's answer is not used here.
void TPlayWindowSide::ShowMessage(const std::string& text, const std::string& caption, TPlayIcon icon) {
    TMessageBoxRequest request;
    request.Parent = &Window;
    request.Text = ToQString(text);
    request.Caption = ToQString(caption);
    switch (icon) {
    case TPlayIcon::Error:
        request.Icon = TMessageIcon::Error;
        break;
    case TPlayIcon::Information:
        request.Icon = TMessageIcon::Information;
        break;
    case TPlayIcon::Warning:
        request.Icon = TMessageIcon::Warning;
        break;
    case TPlayIcon::Question:
        request.Icon = TMessageIcon::Question;
        break;
    }
    ShowMessageBox(request);
}

// The ovr:: qualifier calls the free function rather than this member.
bool TPlayWindowSide::AskYesNo(const std::string& text, const std::string& caption) {
    return ovr::AskYesNo(&Window, ToQString(text), ToQString(caption));
}

// Built like ShowMessage but without an icon and with one extra button. The engine gets back
// whatever ShowMessageBox returns.
bool TPlayWindowSide::OfferReturnFromEnd(const std::string& text, const std::string& caption) {
    TMessageBoxRequest request;
    request.Parent = &Window;
    request.Text = ToQString(text);
    request.Caption = ToQString(caption);
    request.OtherButton = QStringLiteral("Вернуться на шаг назад");
    return ShowMessageBox(request);
}

TModuleInfo* TPlayWindowSide::SelectedModule() {
    return Modules.SelectedModule();
}

// The module is selected before it is shown, so ShowSelectedModule works on the module just
// chosen; firstPage is passed through.
void TPlayWindowSide::SelectModule(TModuleInfo* module, bool firstPage) {
    Modules.SelectModule(module);
    Modules.ShowSelectedModule(firstPage);
}

void TPlayWindowSide::SelectRoom(TRoomInfo* room) {
    Modules.SelectRoom(room);
}

void TPlayWindowSide::ShowLocationPage() {
    Modules.SelectPage(kInfoViewPage);
}

void TPlayWindowSide::ShowTextPage() {
    Modules.SelectPage(kTextViewPage);
}

// Back and Forward are re-enabled from the engine's history each time a page is shown. The modules
// page then gets the engine's game parts and current part.
void TPlayWindowSide::ShowGamePage(const TGamePage& page) {
    Modules.TextPage->ShowGamePage(page);
    Modules.TextPage->BackButton->setEnabled(Engine_->CanGoBack());
    Modules.TextPage->ForwardButton->setEnabled(Engine_->CanGoForward());
    Modules.ShowPlay(Engine_->GameParts, Engine_->CurrentPart);
}

// A loaded module returns at once with no window. The form is pushed before exec so that
// ModuleLoaded can reach it during the wait, and it is removed once exec returns.
void TPlayWindowSide::EnsureModuleLoaded(TModuleInfo& module) {
    if (module.Loaded)
        return;
    module.StartLoading();
    // The completion arrives through the event loop, so it cannot pass before the window waits.
    // The window cannot be closed: the move waiting for the rooms is made once they are there.
    QPointer<TovrLoadingForm> form = new TovrLoadingForm(&module, &Window);
    LoadingForms_.push_back(form);
    form->exec();
    std::erase(LoadingForms_, form);
}

// The items window is modal and lives on the stack, so it is gone when this returns.
void TPlayWindowSide::ShowItemsWindow(const std::string& itemId) {
    TovrItemsForm form(itemId, &Window);
    form.exec();
}

void TPlayWindowSide::ShowNotesWindow(const std::string& html) {
    ShowGameNotesPage(&Window, html);
}

// The master notes window closes first, then the windows the main window keeps, through the
// callback given at construction.
void TPlayWindowSide::CloseGameWindows() {
    MasterNotesWindow_.Close();
    CloseOtherWindows();
}

void TPlayWindowSide::StoreMasterNoteText() {
    MasterNotesWindow_.StoreText();
}

} // namespace ovr
