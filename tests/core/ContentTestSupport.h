#pragma once
// Helpers for the content record tests: capturing the log and loading records from 1251 text.
#include "TestSupport.h"

#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovr::test {

// Collects the log lines written while it lives. Meanwhile AppDir is the folder that holds every
// TempDir (so that content in any of them lies inside the installation); the log file goes there.
class LogCapture {
public:
    LogCapture() : previousAppDir_(AppDir()) {
        SetAppDir(TempDir::ProcessRoot());
        ResetLogStarted();
        Store().clear();
        SetLogObserver(&Collect);
    }
    ~LogCapture() {
        SetLogObserver(nullptr);
        SetAppDir(previousAppDir_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const { return Store(); }
    // The installation folder used while capturing (with a trailing separator).
    std::string AppPath() const { return TempDir::ProcessRoot(); }

private:
    static std::vector<std::string>& Store() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Collect(const std::string& line) { Store().push_back(line); }

    std::string previousAppDir_;
};

// Lines joined with CR LF, as content files written on Windows have them.
inline std::string Crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Writes `text` to `relative` inside `dir` and loads a record of type T from it.
template <class T>
std::unique_ptr<T> LoadRecord(const TempDir& dir, const std::string& relative, const std::string& text) {
    auto record = std::make_unique<T>();
    record->LoadFromFile(dir.Write(relative, text));
    return record;
}

} // namespace ovr::test
