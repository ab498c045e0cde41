#pragma once
// TPlayEngine: playing a module room by room. It owns the play state (the history of steps with
// the shown one, the revealed notes, the master notes), carries out the moves of the game master
// (rooms, entrances, choices, go links, back, forward, reset) and builds the game text page. It
// reaches the window only through TPlayWindow. Main thread only.
#include "core/play/GameState.h"
#include "core/play/PlayWindow.h"

#include "core/modules/ModuleInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovr {

// Go targets with a meaning of their own, and their codes for RunSpecialTarget (codes 0 and above
// are choice indexes).
enum TSpecialTarget : int {
    kTargetEnd = -1,             // "#end": leave the room, push an idle step
    kTargetGameOver = -2,        // "#gameover"
    kTargetGameOverSuccess = -3, // "#gameoversuccess"
    kTargetGameOverFail = -4,    // "#gameoverfail"
    kTargetExit = -5,            // "#exit": back to the selected module's location page
};

class TPlayEngine {
public:
    TPlayEngine(const TModuleList& modules, TPlayWindow& window);
    ~TPlayEngine();
    TPlayEngine(const TPlayEngine&) = delete;
    TPlayEngine& operator=(const TPlayEngine&) = delete;

    TGamePartList GameParts;     // the play history in play order
    int32_t CurrentPart = -1;    // index of the shown step, -1 when none is shown
    TNoteList GameNotes;         // revealed notes in order of discovery
    TMasterNoteList MasterNotes; // the game master's notes in creation order

    // Steps and pages.
    void PushGamePart(TModuleInfo* module, TRoomInfo* room, bool newVisit, TRoomTextBlock* block);
    void TruncateGameParts();
    TGamePart* GetGamePart(int index) const;
    TGamePart* LastShownPart() const;
    void RefreshGameText();
    std::string BuildIdlePage() const;
    // The page of a game without steps: the idle page, offering to continue the last game when
    // an autosave holds one.
    std::string BuildStartPage();
    // Shows the start page (the game text page before any step).
    void ShowStartPage();
    std::string BuildGameTextHtml();
    std::string ExpandBlockText(TRoomInfo& room, TRoomTextBlock* block, const std::string& text);

    // Moves.
    void EnterRoom(const std::string& moduleIdent, const std::string& roomIdent);
    // A double click on a room of the room list (the selected module's).
    void EnterListedRoom(TRoomInfo* room);
    // A click on entrance `index` of the selected module.
    void EnterEntrance(int index);
    // A link of the game text: true when it was an "item:" or "go:" link and has been carried out;
    // anything else is left to the link router.
    bool GameTextLinkClicked(const std::string& src);
    void FollowGoTarget(const std::string& target);
    bool ResolveGoTarget(const std::string& moduleIdent, const std::string& roomIdent,
                         const std::string& blockName, TModuleInfo*& module, TRoomInfo*& room,
                         TRoomTextBlock*& block);
    bool SelectModuleAndRoom(const std::string& moduleIdent, const std::string& roomIdent);
    bool StartModule(const std::string& moduleIdent);
    // A special target's code or a choice index (a click on a choice viewer).
    void RunSpecialTarget(int code);
    void ReportBadTarget(const std::string& target);
    void EnsureModuleLoaded(TModuleInfo* module);
    TModuleInfo* FindModuleByIdent(const std::string& ident) const;

    // History.
    void Back();
    void Forward();
    void SyncListsToPart();
    // Whether "Назад" and "Вперед" have a step to go to.
    bool CanGoBack() const;
    bool CanGoForward() const;
    // Whether the game holds anything a reset would throw away.
    bool HasGame() const;
    // "Сброс": asks first.
    void AskAndResetGame();
    void ResetGame();
    // Announces game-over message 0, 1 or 2 and resets the game, unless the game master chooses to
    // go back to the step before the end: the game then stays exactly as it was.
    void EndGame(int index);
    // The steps are about to be made anew (RebindPlayState): a move waiting for a module to load
    // gives up, as after a reset.
    void ForgetHistoryPointers() { ++historyChanges_; }
    // "Продолжить последнюю игру": loads the newest autosave.
    void ContinueLastGame();

    // Revealed notes and item descriptions.
    int FindGameNote(TModuleInfo* module, TRoomInfo* room, const std::string& name) const;
    void AddGameNote(TModuleInfo* module, TRoomInfo* room, const std::string& text, const std::string& name);
    // The page of every revealed note ("" when there is none).
    std::string BuildGameNotesPage() const;
    // "Заметки": the revealed notes window, or "Заметок пока нет".
    void ShowGameNotes();
    // "Описания" and item links: the items window, or "Описаний пока нет".
    void ShowItemDescriptions(const std::string& itemId);

    // Session files (see GameSession.h): false after a failure, which has been reported. A game in
    // progress is autosaved before "Сброс", a game end or loading another session replaces it.
    bool SaveSession(const std::string& fileName);
    bool LoadSession(const std::string& fileName);

    // Master notes. Whoever reads them calls StoreMasterNotes first: text typed in the master
    // notes window and not yet stored counts as stored.
    void StoreMasterNotes();
    TMasterNoteInfo* AddMasterNote(const std::string& title);
    // Frees the note at the index (nothing outside the list).
    void DeleteMasterNote(int index);
    TMasterNoteInfo* MasterNote(int index) const;
    int MasterNoteCount() const { return static_cast<int>(MasterNotes.size()); }

private:
    // A page made and not yet shown: the notes its parts reveal join the game when it is shown.
    struct TShownPage {
        TGamePage Page;
        TNoteList Notes;
        const TGamePart* Shown = nullptr; // the step whose text part and choices it shows
    };
    // The page of the step at `last`, or of `newest` as if it followed the step at `last`.
    TShownPage BuildShownPage(int last, TGamePart* newest);
    void ShowBuiltPage(TShownPage& shown);
    // Shows the step at the index (made current once its page is made).
    void ShowStep(int index);
    // The steps of the room visit that the step at `last` (or `newest` after it) ends, oldest first.
    std::vector<TGamePart*> VisitSteps(int last, TGamePart* newest) const;
    // The page of the visit, where each text part starts in it when `partStarts` is given, and the
    // notes its parts reveal that are neither revealed nor in `revealed` yet.
    std::string BuildVisitHtml(const std::vector<TGamePart*>& visit, std::vector<size_t>* partStarts,
                               TNoteList& revealed);
    void RevealNotes(TModuleInfo* module, TRoomInfo& room, TRoomTextBlock& block, TNoteList& revealed);
    const std::string& RenderedPart(TGamePart& part, bool withLinks);
    bool FollowEndTarget(const std::vector<std::string>& parts);

    const TModuleList& modules_;
    TPlayWindow& window_;
    uint64_t historyChanges_ = 0; // counts the pages shown and the resets
};

// The head of the game text, idle and notes pages, up to and including "<body>".
std::string GamePageHead();
// The document of one choice viewer.
std::string ChoiceDocument(const std::string& captionHtml);
// The game text of an earlier part: tags beginning "<A" and every "</A>" removed, so that its go
// links become plain text while its item links ("<a") stay.
std::string RemoveGoLinks(const std::string& html);
// The html without any link tag ("<a ...>", "<A ...>" and their ends); the text inside stays.
std::string RemoveAllLinks(const std::string& html);
// The link of the start page that continues the last game.
inline constexpr char kContinueLink[] = "continue:last";
// The game-over messages by index, "" for another index.
std::string GameOverMessage(int index);

} // namespace ovr
