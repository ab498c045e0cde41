#include "Log.h"

#include "text/FileAccess.h"
#include "text/Folders.h"

#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace ovr {
namespace {

// Loading threads and the main thread both write: one lock around each open-write-close keeps
// their lines whole.
std::mutex gLogLock;
bool gLogStarted = false;
LogObserver gObserver = nullptr;
thread_local std::vector<std::string>* gCapture = nullptr;

void WriteLines(const std::string* lines, size_t count) {
    if (gCapture) {
        gCapture->insert(gCapture->end(), lines, lines + count);
        return;
    }
    std::lock_guard lock(gLogLock);
    const std::string path = NativePath(WritableDir() + "ovrLog.txt");
    struct stat info;
    const bool append = gLogStarted && ::stat(path.c_str(), &info) == 0;
    std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (file) {
        bool ok = true;
        for (size_t i = 0; i < count && ok; ++i)
            ok = std::fwrite(lines[i].data(), 1, lines[i].size(), file) == lines[i].size() &&
                 std::fputc('\n', file) != EOF;
        if (std::fclose(file) == 0 && ok)
            gLogStarted = true;
    }
    if (gObserver)
        for (size_t i = 0; i < count; ++i)
            gObserver(lines[i]);
}

} // namespace

void Log(const std::string& line) {
    WriteLines(&line, 1);
}

void LogLines(const std::vector<std::string>& lines) {
    WriteLines(lines.data(), lines.size());
}

TLogCapture::TLogCapture(std::vector<std::string>& lines) : outer_(gCapture) {
    gCapture = &lines;
}

TLogCapture::~TLogCapture() {
    gCapture = outer_;
}

void SetLogObserver(LogObserver observer) {
    std::lock_guard lock(gLogLock);
    gObserver = observer;
}

void ResetLogStarted() {
    std::lock_guard lock(gLogLock);
    gLogStarted = false;
}

} // namespace ovr
