/*
 * Reads one module's location files in the background and hands the result over. The module
 * creates the loading thread, which reads sector files and then room files into Rooms. The thread
 * then posts a completion task to the main-thread queue. That task reaches the shared receiver,
 * which calls the module's LoadingDone unless the receiver has been released. LoadModuleAndWait
 * lets a caller without a window drive the same path by pumping a queue of its own on the calling
 * thread.
 */
#include "core/modules/ModuleLoader.h"

#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"

#include "core/text/FileAccess.h"

#include <exception>

namespace ovr {

void TModuleLoadingWnd::ModuleLoaded() {
    if (Module)
        Module->LoadingDone();
}

TModuleLoadingThread::TModuleLoadingThread(TModuleInfo* module, std::shared_ptr<TModuleLoadingWnd> receiver,
                                           std::shared_ptr<TMainThreadQueue> queue)
    : Module(module), receiver_(std::move(receiver)), queue_(std::move(queue)),
      thread_([this] { Execute(); }) {}

TModuleLoadingThread::~TModuleLoadingThread() {
    Terminate();
    if (thread_.joinable())
        thread_.join();
}

void TModuleLoadingThread::Execute() {
    // Sectors are read before rooms, which is what gives Rooms its order of sectors first, then
    // rooms.
    LoadFiles(false, ".sector");
    LoadFiles(true, ".room");
    // A stop request means the module is going away, so no completion is posted then.
    if (Terminated())
        return;
    // The task holds its own copy of the shared receiver, so the receiver stays alive while the
    // task waits in the queue, even after the thread and the module are gone.
    queue_->Post([receiver = receiver_] { receiver->ModuleLoaded(); });
}

void TModuleLoadingThread::LoadFiles(bool isRoom, std::string_view extension) {
    for (const DirEntry& entry : ListFilesWithExtension(Module->Dir, extension)) {
        if (Terminated())
            return;
        auto room = std::make_unique<TRoomInfo>(Module, isRoom);
        try {
            room->LoadListedFile(Module->Dir, entry);
        } catch (const std::exception& error) {
            Module->AddError(std::string("Exception: ") + error.what());
            continue;
        } catch (...) {
            Module->AddError("Exception: unknown error in '" + Module->Dir + entry.name + "'");
            continue;
        }
        // A location whose file yields no title is dropped without any report.
        if (room->Title.empty())
            continue;
        Module->Rooms.push_back(std::move(room));
    }
}

void LoadModuleAndWait(TModuleInfo& module) {
    if (module.Loaded)
        return;
    // The scope installs a fresh pumped queue as the main-thread queue and restores the previous
    // queue on every exit, including an exception from StartLoading.
    struct QueueScope {
        std::shared_ptr<TMainThreadQueue> previous = MainThreadQueue();
        std::shared_ptr<TPumpedQueue> own = std::make_shared<TPumpedQueue>();
        QueueScope() { SetMainThreadQueue(own); }
        ~QueueScope() { SetMainThreadQueue(previous); }
    } scope;
    module.StartLoading();
    // The thread always posts its completion, whatever it met on the way.
    while (!scope.own->PumpUntil([&] { return module.Loaded; }, std::chrono::minutes(1))) {
    }
}

} // namespace ovr
