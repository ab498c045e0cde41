#pragma once
// The modules page: the module list and, below it, the rooms and sectors of the selected module;
// beside them the module view, a strip of page buttons over three inner pages: the location page
// (the module's card and its entrances), the game text page and the picture and map page.
#include "core/modules/ModulePages.h"
#include "gui/ui/WndProcHooks.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListView;
class QTimer;
class QListWidget;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace ovr {

class TPageHost;
class TGameTextPage;
class THtmlViewer;
class TMapView;
class TModuleInfo;
class TPageButton;
class TRoomInfo;
class TRoomListModel;
class TSchemeView;
class TGamePart;
class TAnalysisCopier;

// Inner pages of the module view.
enum TModuleViewPage : int {
    kInfoViewPage = 0,
    kTextViewPage = 1,
    kPictureViewPage = 2,
    kSchemeViewPage = 3
};

class TModulesPage : public QWidget {
    Q_OBJECT
public:
    TModulesPage(TPageHost& main, QWidget* parent);
    ~TModulesPage() override;

    // Start-up: list the modules, select the first and build its pages (its loading has been
    // started by start-up).
    void OnContentLoaded();

    TModuleInfo* SelectedModule() const;
    int ModuleCount() const;
    TModuleInfo* ModuleByIndex(int index) const;
    TModuleInfo* FindModuleByIdent(const std::string& ident) const;
    TRoomInfo* RoomByListIndex(int index) const;
    TRoomInfo* SelectedRoom() const;
    // Selects without acting on the selection (play moves the lists itself); a module or room
    // that is not listed leaves the list without a selection.
    void SelectModule(const TModuleInfo* module);
    void SelectRoom(const TRoomInfo* room);

    void LoadSelectedModule();
    void ShowSelectedModule(bool firstPage);
    void BuildModulePages(bool firstPage);
    void FillRoomsList();
    // The selected module's rooms have loaded: the lists and pages show them.
    void ModuleLoaded(TModuleInfo* module);
    // Module files were read again: the module list follows when `listChanged` (modules came, went
    // or were renamed), the room list and pages of a changed module that is selected follow, each
    // keeping its selection where it still exists, and the map of another changed module.
    void ContentChanged(const std::vector<TModuleInfo*>& changed, bool listChanged);

    int PageButtonCount() const { return static_cast<int>(PageButtons_.size()); }
    TPageButton* PageButton(int index) const;
    TMapInfo* PageMap(int index) const;
    void ActivatePage(TPageButton* button);
    void SelectPage(int index);
    // The page button `step` places right (left when negative) of the one down.
    void SelectNeighbourPage(int step);
    int DownPageIndex() const;
    int FirstVisiblePage() const { return Strip_.FirstVisiblePage; }
    void LayoutPageStrip();
    void ClampFirstPage();
    void ScrollToDownPage();
    void HideMapHint();

    // Play has shown the step at `current` (-1: none): the map highlights its room and marks the
    // rooms of the steps up to it.
    void ShowPlay(const std::vector<std::unique_ptr<TGamePart>>& parts, int current);
    // The map of the selected module, laid out anew when its rooms or ways changed.
    void RefreshScheme();

    // The entrance viewers, in entrance order.
    std::vector<THtmlViewer*> EntranceViewers() const;

    // Controls of the page.
    QLabel* TitleBar = nullptr;               // page header
    QSplitter* ModuleViewSplitter = nullptr;  // left column | module view
    QSplitter* ListsSplitter = nullptr;       // module list | room list
    QListWidget* ModuleList = nullptr;        // modules
    QLabel* RoomListHeader = nullptr;         // header of the room list: the module's name
    QListView* RoomList = nullptr;            // rooms and sectors
    QToolButton* StripLeftButton = nullptr;   // strip one button left
    QWidget* PageButtonBar = nullptr;         // the page buttons
    QToolButton* StripRightButton = nullptr;  // strip one button right
    QStackedWidget* ViewPages = nullptr;      // Info, Text, View
    THtmlViewer* ModuleCardViewer = nullptr;  // the module card
    QScrollArea* EntranceScrollBox = nullptr; // the entrance viewers
    TGameTextPage* TextPage = nullptr;        // the game text page
    TMapView* MapView = nullptr;              // the picture and map page
    TSchemeView* SchemeView = nullptr;        // the map of the rooms

    // Hooks of the room list and the entrance viewers.
    TWndProcList ViewerHooks;

signals:
    // The room list was double-clicked on a room.
    void RoomDoubleClicked(TRoomInfo* room);
    // An entrance viewer of the location page was clicked: `index` is the entrance's tag.
    void EntranceChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateLeftColumn();
    QWidget* CreateModuleView();
    QWidget* CreateInfoPage();
    QWidget* CreateTextPage();
    void AddPageButton(const QString& caption, int imageIndex, std::unique_ptr<TMapInfo> map);
    void ClearModulePages();
    void ShowEntrances(const TModuleInfo& module);
    void LoadPicturePage(int tag);
    void RoomListDoubleClicked(const QModelIndex& index);
    void SchemeRoomActivated(const QString& id);

    TPageHost& Main;
    TRoomListModel* Rooms_ = nullptr;
    std::vector<TPageButton*> PageButtons_;
    std::vector<std::unique_ptr<TMapInfo>> PageMaps;
    TPageStrip Strip_;
    QWidget* EntranceBox_ = nullptr; // EntranceScrollBox's content
    // The play marks of the map: modules and rooms of the steps up to the shown one, and its room.
    std::vector<std::pair<const TModuleInfo*, const TRoomInfo*>> Played_;
    std::pair<const TModuleInfo*, const TRoomInfo*> PlayShown_{nullptr, nullptr};
    void ApplySchemeMarks();
    void CopyForScheme();
    // The modules copied for the map's worker a slice at a time (CopyForScheme), while a map is
    // asked for.
    std::unique_ptr<TAnalysisCopier> SchemeCopier_;
    QTimer* SchemeCopyTimer_ = nullptr;
};

} // namespace ovr
