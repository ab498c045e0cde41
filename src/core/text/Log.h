#pragma once
// The content maintainer's log, ovrLog.txt in WritableDir (normally AppDir). The first line written in a run
// starts a new file; every call opens, writes and closes the file. The file is written at its
// exact path: a link or anything but a regular file in its place is left alone. Failures do not
// stop the program; the first log that cannot be opened in a run is named once on standard error.
#include <string>
#include <vector>

namespace ovr {

void Log(const std::string& line);
void LogLines(const std::vector<std::string>& lines);

// Every written line is also handed to this observer (the headless check mode echoes the log
// to the console). Null switches it off. Called under the log's lock.
using LogObserver = void (*)(const std::string& line);
void SetLogObserver(LogObserver observer);

// While one of these lives on a thread, the lines that thread logs are kept in `lines` instead of
// written: start-up reads families on worker threads and writes each family's lines in order.
class TLogCapture {
public:
    explicit TLogCapture(std::vector<std::string>& lines);
    ~TLogCapture();
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

private:
    std::vector<std::string>* outer_;
};

// Forgets that this run has written the log (or reported it could not), so the next line starts
// a new file (tests).
void ResetLogStarted();

} // namespace ovr
