#include "core/text/Log.h"

#include "core/text/FileAccess.h"
#include "core/text/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace ovr {
namespace {

// Loading threads and the main thread both write: one lock around each open-write-close keeps
// their lines whole.
std::mutex gLogLock;
bool gLogStarted = false;
bool gFailureReported = false; // the log could not be opened, and standard error has been told
LogObserver gObserver = nullptr;
thread_local std::vector<std::string>* gCapture = nullptr;

void WriteLines(const std::string* lines, size_t count) {
    if (gCapture) {
        gCapture->insert(gCapture->end(), lines, lines + count);
        return;
    }
    std::lock_guard lock(gLogLock);
    // The log is written at its exact path, never through a link, and only a regular file is
    // emptied: a name taken by a link, a pipe or a device leaves that alone.
    const std::string path = WritableDir() + "ovrLog.txt";
    const int fd = OpenRegularFileForWriting(path, !gLogStarted);
    if (fd >= 0) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text.append(lines[i]).append(1, '\n');
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            done += static_cast<size_t>(put);
        }
        if (::close(fd) == 0 && done == text.size())
            gLogStarted = true;
    } else if (!gFailureReported) {
        // The program goes on without its log; whoever started it hears of that once.
        gFailureReported = true;
        const std::string reason = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        std::fprintf(stderr, "olverno: cannot write the log %s: %s\n", ExactNativePath(path).c_str(),
                     reason.c_str());
        std::fflush(stderr);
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
    gFailureReported = false;
}

} // namespace ovr
