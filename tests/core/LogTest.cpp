/*
 * Checks the log writer. The first line of a run replaces ovrLog.txt in the writable folder, later
 * lines are appended, and each string is written byte for byte with a newline. A file that cannot
 * be written, is read-only, or whose name is taken by a link or pipe is left untouched, and the
 * failure is reported on stderr once. Lines from several threads must each arrive whole and in
 * their thread's order, and the observer receives every line even when the file fails. Each test
 * starts with the app folder set to a temporary folder and a new run.
 */
#include "TestSupport.h"

#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ovr {
namespace {

class LogTest : public ::testing::Test {
protected:
    // The writable folder follows the app folder, so the log lands in dir. Resetting the run makes
    // the first Log of each test replace the file.
    void SetUp() override {
        SetAppDir(dir.Path());
        ResetLogStarted();
    }
    // Clearing the observer keeps this test's function from receiving lines logged by later tests.
    void TearDown() override { SetLogObserver(nullptr); }

    std::string LogPath() const { return dir.Path() + "ovrLog.txt"; }
    // Paths are held in CP1251 and converted for filesystem calls.
    std::filesystem::path NativeLogPath() const { return Cp1251ToUtf8(LogPath()); }
    std::string LogText() const { return test::ReadAll(LogPath()); }

    test::TempDir dir;
};

// Resetting the run stands for starting the program again, which replaces the old file.
TEST_F(LogTest, EachRunStartsANewFile) {
    dir.Write("ovrLog.txt", "a run before this program\n");
    Log("first");
    LogLines({"second", "third"});
    EXPECT_EQ(LogText(), "first\nsecond\nthird\n");

    ResetLogStarted(); // the next run of the program
    LogLines({"again"});
    Log("more");
    EXPECT_EQ(LogText(), "again\nmore\n");
}

// Newlines, CR LF and a zero byte inside a string pass through unchanged, and the zero-byte case
// is built with an explicit length so it is not cut short. Each case starts a new run, so the file
// holds only that case.
TEST_F(LogTest, LinesAreWrittenAsTheyCome) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string file;
    } cases[] = {
        {"empty line", {""}, "\n"},
        {"LF inside a line", {"two\nrows"}, "two\nrows\n"},
        {"CR LF inside a line", {"a\r\nb"}, "a\r\nb\n"},
        {"1251 text", {"Не найден документ: "_cp}, std::string("Не найден документ: "_cp) + "\n"},
        {"zero byte", {std::string("a\0b", 3)}, std::string("a\0b\n", 4)},
        {"several lines in order", {"1", "2", "3"}, "1\n2\n3\n"},
    };
    for (const auto& c : cases) {
        ResetLogStarted();
        if (c.lines.size() == 1)
            Log(c.lines.front());
        else
            LogLines(c.lines);
        EXPECT_EQ(LogText(), c.file) << c.name;
    }
}

// A file removed mid-run is created again without starting over, so it holds only the lines logged
// after the removal.
TEST_F(LogTest, FileDeletedWhileRunningIsCreatedAgain) {
    Log("before");
    std::filesystem::remove(NativeLogPath());
    Log("after");
    Log("later");
    EXPECT_EQ(LogText(), "after\nlater\n");
}

// The failed write leaves the run unstarted, so the first successful Log still replaces the stale
// file.
TEST_F(LogTest, UnwritableLogIsIgnoredAndKeepsTheRunUnstarted) {
    // The log's name is taken by a folder: nothing can be written, and the run has not started.
    std::filesystem::create_directory(NativeLogPath());
    Log("lost");
    std::filesystem::remove(NativeLogPath());
    dir.Write("ovrLog.txt", "a run before this program\n");
    Log("first");
    EXPECT_EQ(LogText(), "first\n");
}

TEST_F(LogTest, ReadOnlyFileIsLeftAlone) {
    Log("one");
    ::chmod(NativeLogPath().c_str(), 0444);
    // A privileged user may write any file: the attempt runs without privileges, by a writer that
    // owns the folder (and so could replace the file) but may not write into the file. A folder
    // of its own shows that it does write where it may.
    const test::TempDir own;
    const int status = test::RunUnprivileged({dir.Path(), LogPath(), own.Path()}, [&] {
        Log("two");
        LogLines({"three", "four"});
        // The folder this writer owns is writable, so a new run there does write.
        SetWritableDir(own.Path());
        ResetLogStarted();
        Log("five");
        return 0;
    });
    EXPECT_EQ(status, 0);
    // The read-only file is neither truncated, appended to nor replaced.
    EXPECT_EQ(LogText(), "one\n");
    EXPECT_EQ(test::ReadAll(own.Path() + "ovrLog.txt"), "five\n");
}

// The log never writes through a link, never creates the file a dangling link names, and never
// writes into a pipe.
TEST_F(LogTest, ANameTakenByALinkOrAPipeIsLeftAloneAndReportedOnce) {
    const test::TempDir elsewhere;
    const std::string kept = elsewhere.Write("kept.txt", "a file elsewhere\n");
    const std::string unmade = elsewhere.Path() + "unmade.txt";
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"link to a file elsewhere",
         [&] { std::filesystem::create_symlink(Cp1251ToUtf8(kept), NativeLogPath()); }},
        {"link to a missing file",
         [&] { std::filesystem::create_symlink(Cp1251ToUtf8(unmade), NativeLogPath()); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(NativeLogPath().c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // A pipe with a reader: anything written into it would show.
        const bool pipe = std::filesystem::is_fifo(NativeLogPath());
        // O_NONBLOCK keeps opening the read end from waiting for a writer. With a reader open, a
        // writer could open the pipe, so any byte the log wrote would be readable.
        const int reader = pipe ? ::open(NativeLogPath().c_str(), O_RDONLY | O_NONBLOCK) : -1;
        EXPECT_EQ(reader >= 0, pipe);
        ResetLogStarted();
        testing::internal::CaptureStderr();
        Log("first");
        LogLines({"second", "third"});
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(test::ReadAll(kept), "a file elsewhere\n");
        EXPECT_FALSE(std::filesystem::exists(Cp1251ToUtf8(unmade)));
        if (reader >= 0) {
            char byte = 0;
            // Either end of file or no data; in both cases no byte arrived.
            EXPECT_LE(::read(reader, &byte, 1), 0);
            ::close(reader);
        }
        // Start-up goes on without the log and says so once.
        const std::string report = "olverno: cannot write the log " + Cp1251ToUtf8(LogPath());
        // The report comes first, and a search from position 1 shows it appears only once across
        // three logged lines.
        EXPECT_EQ(said.find(report), 0u) << said;
        EXPECT_EQ(said.find(report, 1), std::string::npos) << said;
        // Removing the link or pipe lets the next case make its own.
        std::filesystem::remove(NativeLogPath());
    }
}

// Each line carries 300 padding characters, so unserialised writes would have room to interleave.
TEST_F(LogTest, LinesFromSeveralThreadsNeverInterleave) {
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    const std::string padding(300, '.');
    auto line = [&](int thread, int index) {
        return "thread " + std::to_string(thread) + " line " + std::to_string(index) + padding;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                if (i % 3 == 0) {
                    LogLines({line(t, i), line(t, i + 1)});
                    // LogLines used indexes i and i + 1. With i at 0 this writes 0 and 1, then 2
                    // alone, then 3 and 4, and so on up to 297 and 298, then 299 alone: 300 lines.
                    ++i;
                } else {
                    Log(line(t, i));
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // next[t] is the index of the line expected next from thread t; each line must be exactly that
    // one.
    std::vector<int> next(kThreads, 0);
    size_t start = 0;
    const std::string text = LogText();
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string got = text.substr(start, end - start);
        int thread = -1;
        ASSERT_EQ(std::sscanf(got.c_str(), "thread %d", &thread), 1) << got;
        ASSERT_TRUE(thread >= 0 && thread < kThreads) << got;
        ASSERT_EQ(got, line(thread, next[static_cast<size_t>(thread)]));
        ++next[static_cast<size_t>(thread)];
        start = end + 1;
    }
    // Every thread reached 300, so no line was lost.
    EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

// A global lets the plain function handed to SetLogObserver record lines; the test clears it
// first.
std::vector<std::string> gObserved;
void Observe(const std::string& line) {
    gObserved.push_back(line);
}

TEST_F(LogTest, ObserverSeesEveryLineEvenWhenTheFileFails) {
    gObserved.clear();
    SetLogObserver(&Observe);
    Log("a");
    LogLines({"b", "c"});
    // The folder does not exist, so the file write fails, yet the observer still receives "d".
    // After the observer is removed, "e" is not recorded.
    SetAppDir(dir.Path() + "missing/folder/");
    Log("d");
    SetLogObserver(nullptr);
    Log("e");
    EXPECT_EQ(gObserved, (std::vector<std::string>{"a", "b", "c", "d"}));
}

} // namespace
} // namespace ovr
