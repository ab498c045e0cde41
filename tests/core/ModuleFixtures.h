#pragma once
// Shared set-up of the module tests: a temporary installation folder as AppDir, an empty item
// registry, a captured log and a main-thread queue the test pumps itself.
#include "TestSupport.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovr::test {

// Log lines written while a TModuleTest runs (from any thread).
class CapturedLog {
public:
    static void Start() {
        {
            std::lock_guard guard(lock_);
            lines_.clear();
        }
        SetLogObserver(&Observe); // the log calls Observe under its own lock: never nest the two
    }
    static void Stop() { SetLogObserver(nullptr); }
    static std::vector<std::string> Lines() {
        std::lock_guard guard(lock_);
        return lines_;
    }
    static bool Contains(const std::string& line) {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

private:
    static void Observe(const std::string& line) {
        std::lock_guard guard(lock_);
        lines_.push_back(line);
    }
    static inline std::mutex lock_;
    static inline std::vector<std::string> lines_;
};

class TModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousAppDir_ = AppDir();
        SetAppDir(dir.Path());
        ResetLogStarted();
        ClearItemRegistry();
        queue = std::make_shared<TPumpedQueue>();
        SetMainThreadQueue(queue);
        CapturedLog::Start();
    }
    void TearDown() override {
        CapturedLog::Stop();
        SetMainThreadQueue(nullptr);
        ClearItemRegistry();
        SetAppDir(previousAppDir_);
    }

    // Reads a description file written into the temporary folder.
    std::unique_ptr<TModuleInfo> ReadModule(const std::string& relativePath) {
        auto module = std::make_unique<TModuleInfo>();
        module->LoadFromFile(dir.Path() + relativePath);
        return module;
    }

    // Starts the module's loading and pumps the queue until it has completed.
    bool LoadRooms(TModuleInfo& module) {
        module.StartLoading();
        return queue->PumpUntil([&] { return module.Loaded; }, std::chrono::seconds(30));
    }

    TempDir dir;
    std::shared_ptr<TPumpedQueue> queue;

private:
    std::string previousAppDir_;
};

} // namespace ovr::test
