#include "core/app/HeadlessPlay.h"

#include "core/app/ContentLibrary.h"
#include "core/modules/MainThreadQueue.h"
#include "core/play/PlayEngine.h"
#include "core/text/Cp1251.h"
#include "core/text/Log.h"

#include <charconv>
#include <memory>

namespace ovr {
namespace {

constexpr auto kLoadingTimeout = std::chrono::minutes(1);

bool ParseNumber(const std::string& text, int& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && stop == end;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "MODULE.REST" at the first full stop.
bool SplitModuleName(const std::string& text, std::string& module, std::string& rest) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        return false;
    module = text.substr(0, dot);
    rest = text.substr(dot + 1);
    return true;
}

// The window of the play mode: it keeps the selections and the page, prints the message boxes,
// answers "Да" to every question and waits for a module where the window shows its loading window.
class THeadlessPlayWindow : public TPlayWindow {
public:
    THeadlessPlayWindow(TPumpedQueue& queue, std::ostream& err) : queue_(queue), err_(err) {}

    TGamePage Page;

    void ShowMessage(const std::string& text, const std::string&, TPlayIcon) override { PrintBox(text); }
    bool AskYesNo(const std::string& text, const std::string&) override {
        PrintBox(text);
        return true;
    }
    TModuleInfo* SelectedModule() override { return module_; }
    void SelectModule(TModuleInfo* module, bool) override {
        module_ = module;
        if (module_)
            module_->StartLoading();
    }
    void SelectRoom(TRoomInfo*) override {}
    void ShowLocationPage() override {}
    void ShowTextPage() override {}
    void ShowGamePage(const TGamePage& page) override { Page = page; }
    void EnsureModuleLoaded(TModuleInfo& module) override { WaitForModule(module); }
    void ShowItemsWindow(const std::string&) override {}
    void ShowNotesWindow(const std::string&) override {}
    void CloseGameWindows() override {}
    void StoreMasterNoteText() override {}

    void WaitForModule(TModuleInfo& module) {
        module.StartLoading();
        while (!queue_.PumpUntil([&] { return module.Loaded; }, kLoadingTimeout)) {
        }
    }

private:
    void PrintBox(const std::string& text) {
        std::string line = Cp1251ToUtf8(text);
        for (char& c : line)
            if (c == '\r' || c == '\n')
                c = ' ';
        err_ << line << '\n';
    }

    TPumpedQueue& queue_;
    std::ostream& err_;
    TModuleInfo* module_ = nullptr;
};

class TPlaySession {
public:
    TPlaySession(TContentLibrary& library, TPumpedQueue& queue, std::ostream& err)
        : library_(library), queue_(queue), err_(err), window_(queue, err),
          engine_(library.Modules, window_) {}

    // False (with the reason on err) when the move names nothing the window would offer.
    bool Make(const TPlayMove& move) {
        bool made = MakeMove(move);
        // Between two clicks the window's event loop hands over finished loadings and its timer
        // writes their reports.
        queue_.Pump();
        library_.FlushModuleLogs();
        return made;
    }

    void Print(std::ostream& out) {
        out << Cp1251ToUtf8(window_.Page.Html) << '\n';
        for (const TGameChoice& choice : window_.Page.Choices)
            out << "choice " << choice.Tag << ": " << Cp1251ToUtf8(choice.CaptionHtml) << '\n';
        if (!engine_.GameNotes.empty())
            out << "notes: " << Cp1251ToUtf8(engine_.BuildGameNotesPage()) << '\n';
        out.flush();
    }

    // Lets loadings still running complete, as they would while the window stays open.
    void FinishLoadings() {
        for (const auto& module : library_.Modules)
            if (module->LoadingThread)
                window_.WaitForModule(*module);
    }

    void SelectFirstModule() {
        if (!library_.Modules.empty())
            window_.SelectModule(library_.Modules.front().get(), true);
    }

    // A save: or load: move could not save or load its file.
    bool FileMoveFailed() const { return fileMoveFailed_; }

private:
    bool MakeMove(const TPlayMove& move) {
        switch (move.kind) {
        case TPlayMove::Room:
            return EnterRoom(move);
        case TPlayMove::Entrance:
            return EnterEntrance(move);
        case TPlayMove::Choice:
            return ClickChoice(move.number);
        case TPlayMove::Go:
            return ClickGoLink(move.name);
        case TPlayMove::Back:
            engine_.Back();
            return true;
        case TPlayMove::Forward:
            engine_.Forward();
            return true;
        case TPlayMove::Reset:
            engine_.AskAndResetGame();
            return true;
        // A file that cannot be saved or loaded shows its message box; the walk goes on, and its
        // exit status tells a script.
        case TPlayMove::Save:
            fileMoveFailed_ |= !engine_.SaveSession(move.name);
            return true;
        case TPlayMove::Load:
            fileMoveFailed_ |= !engine_.LoadSession(move.name);
            return true;
        }
        return false;
    }

    // The module clicked in the module list, its rooms waited for (the lists show them once loaded).
    TModuleInfo* SelectModule(const std::string& ident) {
        TModuleInfo* module = engine_.FindModuleByIdent(ident);
        if (!module) {
            err_ << "Нет модуля «" << Cp1251ToUtf8(ident) << "»\n";
            return nullptr;
        }
        window_.SelectModule(module, true);
        window_.WaitForModule(*module);
        return module;
    }

    bool EnterRoom(const TPlayMove& move) {
        TModuleInfo* module = SelectModule(move.module);
        if (!module)
            return false;
        TRoomInfo* room = module->FindRoom(move.name);
        if (!room) {
            err_ << "Нет комнаты «" << Cp1251ToUtf8(move.name) << "» в модуле «" << Cp1251ToUtf8(move.module)
                 << "»\n";
            return false;
        }
        engine_.EnterListedRoom(room);
        return true;
    }

    // Entrances whose room is not a location of the module have no viewer to click.
    bool EnterEntrance(const TPlayMove& move) {
        TModuleInfo* module = SelectModule(move.module);
        if (!module)
            return false;
        if (move.number < 0 || move.number >= module->EntranceCount() ||
            !module->FindRoom(module->EntranceRoom(move.number))) {
            err_ << "Нет входа " << move.number << " в модуле «" << Cp1251ToUtf8(move.module) << "»\n";
            return false;
        }
        engine_.EnterEntrance(move.number);
        return true;
    }

    bool ClickChoice(int tag) {
        for (const TGameChoice& choice : window_.Page.Choices) {
            if (choice.Tag == tag) {
                engine_.RunSpecialTarget(tag);
                return true;
            }
        }
        err_ << "Нет варианта " << tag << " на странице\n";
        return false;
    }

    bool ClickGoLink(const std::string& target) {
        if (window_.Page.Html.find("HREF=\"go:" + target + "\"") == std::string::npos) {
            err_ << "Нет ссылки go:" << Cp1251ToUtf8(target) << " в игровом тексте\n";
            return false;
        }
        engine_.GameTextLinkClicked("go:" + target);
        return true;
    }

    TContentLibrary& library_;
    TPumpedQueue& queue_;
    std::ostream& err_;
    THeadlessPlayWindow window_;
    TPlayEngine engine_;
    bool fileMoveFailed_ = false;
};

// The queue of the loading threads while the play mode runs.
class TQueueScope {
public:
    TQueueScope() : previous_(MainThreadQueue()), own_(std::make_shared<TPumpedQueue>()) {
        SetMainThreadQueue(own_);
    }
    ~TQueueScope() { SetMainThreadQueue(previous_); }
    TQueueScope(const TQueueScope&) = delete;
    TQueueScope& operator=(const TQueueScope&) = delete;
    TPumpedQueue& Queue() { return *own_; }

private:
    std::shared_ptr<TMainThreadQueue> previous_;
    std::shared_ptr<TPumpedQueue> own_;
};

// Start-up, the moves and the page printed; 0, 1 when a file of a save: or load: move could not be
// saved or loaded, or 2 for a move the page does not offer.
int PlayMoves(TContentLibrary& library, TPumpedQueue& queue, const std::vector<TPlayMove>& moves,
              std::ostream& out, std::ostream& err) {
    TStartupObserver quiet;
    library.RunStartup(quiet);
    TPlaySession session(library, queue, err);
    session.SelectFirstModule(); // as the window does at the end of start-up
    int status = 0;
    for (const TPlayMove& move : moves) {
        if (!session.Make(move)) {
            status = 2;
            break;
        }
    }
    if (status == 0)
        session.Print(out);
    if (status == 0 && session.FileMoveFailed())
        status = 1;
    session.FinishLoadings();
    return status;
}

int ReportException(const std::string& message, std::ostream& err) {
    Log("Exception: " + message);
    err << "Exception: " << Cp1251ToUtf8(message) << '\n';
    return 1;
}

} // namespace

bool ParsePlayMove(const std::string& text, TPlayMove& move, std::string& error) {
    move = {};
    const struct {
        const char* text;
        TPlayMove::Kind kind;
    } plainMoves[] = {
        {"back", TPlayMove::Back}, {"forward", TPlayMove::Forward}, {"reset", TPlayMove::Reset}};
    for (const auto& plain : plainMoves) {
        if (text == plain.text) {
            move.kind = plain.kind;
            return true;
        }
    }
    if (StartsWith(text, "go:")) {
        move.kind = TPlayMove::Go;
        move.name = text.substr(3);
        return true;
    }
    const struct {
        std::string_view prefix;
        TPlayMove::Kind kind;
    } fileMoves[] = {{"save:", TPlayMove::Save}, {"load:", TPlayMove::Load}};
    for (const auto& fileMove : fileMoves) {
        if (StartsWith(text, fileMove.prefix) && text.size() > fileMove.prefix.size()) {
            move.kind = fileMove.kind;
            move.name = text.substr(fileMove.prefix.size());
            return true;
        }
    }
    if (StartsWith(text, "choice:")) {
        move.kind = TPlayMove::Choice;
        if (ParseNumber(text.substr(7), move.number))
            return true;
    } else if (StartsWith(text, "room:")) {
        move.kind = TPlayMove::Room;
        if (SplitModuleName(text.substr(5), move.module, move.name))
            return true;
    } else if (StartsWith(text, "entrance:")) {
        move.kind = TPlayMove::Entrance;
        std::string number;
        if (SplitModuleName(text.substr(9), move.module, number) && ParseNumber(number, move.number))
            return true;
    }
    error = "Непонятный ход «" + Cp1251ToUtf8(text) +
            "» (room:МОДУЛЬ.КОМНАТА, entrance:МОДУЛЬ.N, choice:N, go:ЦЕЛЬ, back, forward, reset, "
            "save:ФАЙЛ, load:ФАЙЛ)";
    return false;
}

int RunPlay(const std::vector<std::string>& moves, std::ostream& out, std::ostream& err) {
    std::vector<TPlayMove> parsed(moves.size());
    for (size_t i = 0; i < moves.size(); ++i) {
        std::string error;
        if (!ParsePlayMove(moves[i], parsed[i], error)) {
            err << error << '\n';
            return 2;
        }
    }
    TQueueScope queueScope;
    TContentLibrary library;
    int status = 0;
    try {
        status = PlayMoves(library, queueScope.Queue(), parsed, out, err);
    } catch (const std::exception& error) { // out of memory too: reported, never an abort
        status = ReportException(error.what(), err);
    } catch (...) {
        status = ReportException("unknown error", err);
    }
    library.FlushModuleLogs();
    Log("Finalization");
    return status;
}

} // namespace ovr
