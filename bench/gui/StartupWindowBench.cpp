// Start-up of the main window on a generated installation (scale 1: 5,000 creatures, 500 character
// classes, 3,000 spells; scale 4: four times as many). Every run is a fresh process that starts
// the window as the program does (offscreen unless a platform is named) and reports:
//  - first paint: from the launch of the process (and from its main) until the main window has
//    been painted for the first time;
//  - the longest stretch: the longest time the main thread spends delivering one event (with all
//    it causes inside it) from the first paint until start-up has handed over every family and
//    the window has had kSettleMs more to show it; in wall-clock time and in the main thread's
//    own processor time (the workers read on the same cores, so the two differ).
// Usage: StartupWindowBench [--runs N] [--scales 1,4] [--verbose]
// (--verbose: every event delivery over 4 ms and the families' arrival, per run.)
#include "WindowInstallation.h"

#include "core/app/ContentFamilies.h"
#include "core/text/Folders.h"
#include "gui/app/Application.h"
#include "gui/app/GuiMain.h"
#include "gui/app/MainForm.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The spawned window runs get this process's environment, so the platform chosen or set in main
// reaches them.
extern char** environ;

namespace ovr {
namespace {

using Clock = std::chrono::steady_clock;

// After start-up reports done, the window runs this much longer before it closes itself, and
// deliveries that start within that time still count as stretches.
constexpr int kSettleMs = 300;
// 600,000 ms is ten minutes: if start-up has not finished by then, the form is closed and GaveUp
// makes RunWindow report an error.
constexpr int kGiveUpMs = 600000;
// Deliveries whose wall time exceeds one 16 ms frame are counted as "over".
constexpr double kFrameMs = 16.0;
// With --verbose, a delivery is listed when either its wall time or its processor time is above 4
// ms.
constexpr double kVerboseMs = 4.0;

double MillisecondsSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Processor time of the calling thread in milliseconds; for example, 2 s plus 500,000,000 ns gives
// 2500.0.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// --- the measured process ------------------------------------------------------------------------

struct TDelivery {
    // The wall time when the delivery started, measured from mainStart and not from process
    // launch.
    double AtMs = 0; // since main
    double WallMs = 0;
    double CpuMs = 0;
    // Built by Describe before the delivery runs, so a receiver destroyed during delivery is still
    // named.
    std::string What; // receiver class and event type
};

// The program's application object, timing every outermost event delivery of the main thread.
class TWatchedApplication : public TovrApplication {
public:
    // mainStart is taken in RunWindow before the application object exists, so application
    // construction counts toward the "from main" figures.
    TWatchedApplication(int& argc, char** argv, Clock::time_point mainStart)
        : TovrApplication(argc, argv), MainStart(mainStart) {}

    // Only outermost deliveries are timed: a nested one (Depth_ > 0) runs inside its parent and is
    // counted there, and after CloseForm nothing more is timed.
    bool notify(QObject* receiver, QEvent* event) override {
        if (Depth_ > 0 || Closing_)
            return Deliver(receiver, event);
        const auto wall = Clock::now();
        const double cpu = ThreadCpuMs();
        const std::string what = Describe(receiver, event);
        const bool result = Deliver(receiver, event);
        const auto end = Clock::now();
        // A delivery is noted only once FirstPaint is set. The delivery during which the form
        // first paints sets FirstPaint to its end and is not noted itself.
        if (FirstPaint != Clock::time_point{})
            Note({MillisecondsSince(MainStart, wall), MillisecondsSince(wall, end), ThreadCpuMs() - cpu,
                  what});
        else if (Painted_)
            FirstPaint = end;
        // Runs after every outermost delivery, so StartupDone is the end of the first outermost
        // delivery after which the form reports that start-up is done.
        CheckStartup(end);
        return result;
    }

    const Clock::time_point MainStart;
    // The time of the form's first Show event; printed only with --verbose.
    Clock::time_point Shown;
    Clock::time_point FirstPaint;
    Clock::time_point StartupDone;
    std::vector<TDelivery> Deliveries;            // after the first paint, the longest first when reported
    // Filled from the form's ContentArrived signal: the arrival time in ms since main, and the
    // family number used to index kFamilyNames.
    std::vector<std::pair<double, int>> Arrivals; // ms since main, family
    bool GaveUp = false;

private:
    // Depth_ is raised before anything else, so every event sent while this one is handled counts
    // as nested. TLeave lowers it again on every way out of TovrApplication::notify.
    bool Deliver(QObject* receiver, QEvent* event) {
        ++Depth_;
        // Until a widget whose window is a TovrMainForm is delivered to, every widget event tries
        // to find the form again.
        if (Form_ == nullptr && receiver->isWidgetType())
            FindForm(static_cast<QWidget*>(receiver));
        if (Form_ != nullptr && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == Form_) {
            if (event->type() == QEvent::Show && receiver == Form_ && Shown == Clock::time_point{})
                Shown = Clock::now();
            // A paint of any widget inside the form's window counts as the form being painted.
            if (event->type() == QEvent::Paint)
                Painted_ = true;
        }
        struct TLeave {
            int& Depth;
            ~TLeave() { --Depth; }
        } leave{Depth_};
        return TovrApplication::notify(receiver, event);
    }

    // The give-up timer and the connection are both owned by the form, so they last exactly as
    // long as the form does.
    void FindForm(QWidget* widget) {
        Form_ = qobject_cast<TovrMainForm*>(widget->window());
        if (Form_ == nullptr)
            return;
        QObject::connect(Form_, &TovrMainForm::ContentArrived, Form_, [this](int family) {
            Arrivals.emplace_back(MillisecondsSince(MainStart, Clock::now()), family);
        });
        QTimer::singleShot(kGiveUpMs, Form_, [this] {
            GaveUp = true;
            CloseForm();
        });
    }

    // Records start-up only once; the settle timer then closes the form kSettleMs later.
    void CheckStartup(Clock::time_point now) {
        if (Form_ == nullptr || StartupDone != Clock::time_point{} || !Form_->StartupDone())
            return;
        StartupDone = now;
        QTimer::singleShot(kSettleMs, Form_, [this] { CloseForm(); });
    }

    // Closing_ is set before close() so that the close and every delivery after it are neither
    // timed nor noted.
    void CloseForm() {
        Closing_ = true;
        Form_->close();
    }

    // Produces the class name, then the object name in quotes if it has one, then " event " and
    // the numeric event type.
    static std::string Describe(QObject* receiver, QEvent* event) {
        std::ostringstream text;
        text << receiver->metaObject()->className();
        if (!receiver->objectName().isEmpty())
            text << " '" << receiver->objectName().toStdString() << "'";
        text << " event " << static_cast<int>(event->type());
        return text.str();
    }

    void Note(TDelivery delivery) { Deliveries.push_back(std::move(delivery)); }

    TovrMainForm* Form_ = nullptr;
    int Depth_ = 0;
    bool Painted_ = false;
    bool Closing_ = false;
};

// The offscreen platform's notes on what it cannot do for windows are left out.
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Only warnings that start with this text are dropped; every other message is formatted and
    // written to stderr.
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Indexed by the family number that ContentArrived carries; used only for the verbose arrival
// lines.
const char* const kFamilyNames[] = {"creatures", "characters", "book", "spells", "modules"};

// Runs the window on `dirNative` and prints one "figures" line (and, verbose, the details).
int RunWindow(int argc, char** argv, const std::string& dirNative, Clock::time_point launch, bool verbose) {
    // Taken first, so setting the environment, the folders and the settings path all count as time
    // after main.
    const auto mainStart = Clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietPlatformNotes);
    // As the program's main: the content folder, the log and the saves beside it. The user's
    // settings go to a temporary folder, never the real home.
    const std::string dir = Utf8ToCp1251(dirNative);
    SetAppDir(dir);
    SetWritableDir(dir);
    // The settings folder lives until RunWindow returns, so it covers the whole window run and is
    // removed afterwards.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    TWatchedApplication app(argc, argv, mainStart);
    // Deliveries and times are collected while this runs; everything below reads them after it
    // returns.
    RunMainWindow(app);

    // Nothing is printed on failure except this error; it returns 1, and the driver treats the run
    // as failed.
    if (app.GaveUp || app.StartupDone == Clock::time_point{}) {
        std::printf("error start-up did not finish\n");
        return 1;
    }
    // Keeps only deliveries that started by StartupDone plus kSettleMs. For example, start-up done
    // at 2000 ms keeps deliveries that started at or before 2300 ms.
    std::vector<TDelivery> stretches;
    for (const TDelivery& delivery : app.Deliveries)
        if (delivery.AtMs <= MillisecondsSince(mainStart, app.StartupDone) + kSettleMs)
            stretches.push_back(delivery);
    // The longest wall delivery and the longest processor-time delivery can be different
    // deliveries.
    const auto longestWall = std::max_element(stretches.begin(), stretches.end(),
                                              [](auto& a, auto& b) { return a.WallMs < b.WallMs; });
    const auto longestCpu = std::max_element(stretches.begin(), stretches.end(),
                                             [](auto& a, auto& b) { return a.CpuMs < b.CpuMs; });
    const auto over = std::count_if(stretches.begin(), stretches.end(),
                                    [](const TDelivery& d) { return d.WallMs > kFrameMs; });
    if (verbose) {
        std::printf("  shown %.1f ms after main\n", MillisecondsSince(mainStart, app.Shown));
        for (const auto& [at, family] : app.Arrivals)
            std::printf("  %8.1f ms  %s arrived\n", at, kFamilyNames[family]);
        for (const TDelivery& d : stretches)
            if (d.WallMs > kVerboseMs || d.CpuMs > kVerboseMs)
                std::printf("  %8.1f ms  %6.1f ms (cpu %6.1f)  %s\n", d.AtMs, d.WallMs, d.CpuMs,
                            d.What.c_str());
    }
    // MeasureOnce reads these fields by position, so their order must match what it reads. The
    // receiver description comes last because it can contain spaces; with no stretches the figures
    // are 0.0 and the description is "-".
    std::printf("figures %.1f %.1f %.1f %.1f %.1f %ld %s\n", MillisecondsSince(launch, app.FirstPaint),
                MillisecondsSince(mainStart, app.FirstPaint), MillisecondsSince(mainStart, app.StartupDone),
                longestWall == stretches.end() ? 0.0 : longestWall->WallMs,
                longestCpu == stretches.end() ? 0.0 : longestCpu->CpuMs, static_cast<long>(over),
                longestWall == stretches.end() ? "-" : longestWall->What.c_str());
    return 0;
}

// --- the driving process -------------------------------------------------------------------------

struct TRun {
    // Each field holds one value from the child's "figures" line, in the same order.
    double FirstPaintFromLaunch = 0;
    double FirstPaintFromMain = 0;
    double StartupDone = 0;
    double LongestWall = 0;
    double LongestCpu = 0;
    long Over = 0;
    std::string Longest;
};

// Starts this program on the installation and reads what it prints; false when it failed.
bool MeasureOnce(const std::string& dirNative, bool verbose, TRun& run) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end and the read end is closed, so the parent
    // sees end of file once the child exits.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The launch time travels to the child as a steady_clock tick count in argv[3], where it is
    // turned back into a time point. This requires both processes to share the same steady clock.
    const auto launch = Clock::now();
    // Starts this same binary again in --window mode, in the argument order that main expects.
    std::string self = "/proc/self/exe", mode = "--window", dir = dirNative,
                stamp = std::to_string(launch.time_since_epoch().count()),
                detail = verbose ? "--verbose" : "";
    std::vector<char*> args{self.data(), mode.data(), dir.data(), stamp.data()};
    if (verbose)
        args.push_back(detail.data());
    args.push_back(nullptr);
    pid_t child = 0;
    const int failed = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    // If spawning failed, nothing is read.
    for (ssize_t got; failed == 0 && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    // A non-zero exit fails the run, including the "start-up did not finish" case, and whatever
    // the child printed is echoed to stderr.
    if (failed != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the window run failed:\n%s", output.c_str());
        return false;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Verbose detail lines are passed through to stdout; the first "figures" line ends the
        // parse, and if there is none the run counts as failed.
        if (!line.starts_with("figures ")) {
            std::printf("%s\n", line.c_str());
            continue;
        }
        std::istringstream figures(line.substr(8));
        figures >> run.FirstPaintFromLaunch >> run.FirstPaintFromMain >> run.StartupDone >> run.LongestWall >>
            run.LongestCpu >> run.Over;
        // Skips the leading space, then takes the rest of the line, spaces included, as the
        // description.
        std::getline(figures >> std::ws, run.Longest);
        return true;
    }
    return false;
}

// Takes the upper middle value: {3,1,4,2} sorts to 1,2,3,4 and index 2 gives 3. values must not be
// empty, and main keeps runs at 1 or more.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Field is a pointer to one of TRun's double members, so a single function prints every column.
template <class Field> void PrintFigure(const char* name, const std::vector<TRun>& runs, Field field) {
    std::vector<double> values;
    for (const TRun& run : runs)
        values.push_back(run.*field);
    std::printf("  %-34s median %8.1f   max %8.1f\n", name, Median(values),
                *std::max_element(values.begin(), values.end()));
}

// The installation is generated once, and every run measures a fresh process on it; the first
// failed run stops with 1.
int MeasureScale(int scale, int runs, bool verbose) {
    const auto generating = Clock::now();
    const bench::TGeneratedInstallation installation(bench::ScaledSize(scale));
    bench::AddWindowFiles(installation);
    const std::string dirNative = Cp1251ToUtf8(installation.Dir());
    std::printf("scale %d: %d creatures, %d classes, %d spells (%zu files, %.1f MB; generated in %.1f s)\n",
                scale, installation.Size().Creatures, installation.Size().Characters,
                installation.Size().Spells, installation.Files().size(),
                static_cast<double>(installation.Bytes()) / 1e6,
                MillisecondsSince(generating, Clock::now()) / 1e3);
    std::vector<TRun> measured;
    for (int i = 0; i < runs; ++i) {
        TRun run;
        if (!MeasureOnce(dirNative, verbose, run))
            return 1;
        std::printf("  run %d: first paint %.1f ms (%.1f ms after main), start-up done %.1f ms, longest "
                    "stretch %.1f ms (cpu %.1f ms), %ld over %.0f ms; longest: %s\n",
                    i + 1, run.FirstPaintFromLaunch, run.FirstPaintFromMain, run.StartupDone, run.LongestWall,
                    run.LongestCpu, run.Over, kFrameMs, run.Longest.c_str());
        measured.push_back(run);
    }
    PrintFigure("first paint from launch (ms)", measured, &TRun::FirstPaintFromLaunch);
    PrintFigure("first paint from main (ms)", measured, &TRun::FirstPaintFromMain);
    PrintFigure("start-up done from main (ms)", measured, &TRun::StartupDone);
    PrintFigure("longest stretch (ms)", measured, &TRun::LongestWall);
    PrintFigure("longest stretch, cpu (ms)", measured, &TRun::LongestCpu);
    std::fflush(stdout);
    return 0;
}

} // namespace
} // namespace ovr

int main(int argc, char** argv) {
    using namespace ovr;
    // Child mode, with arguments laid out as MeasureOnce builds them: --window, folder, launch
    // ticks, and optionally --verbose.
    if (argc >= 4 && std::strcmp(argv[1], "--window") == 0) {
        const Clock::time_point launch{Clock::duration(std::stoll(argv[3]))};
        const bool verbose = argc >= 5 && std::strcmp(argv[4], "--verbose") == 0;
        // The application is given only the program name, so the bench arguments never reach it.
        int qtArgc = 1;
        return RunWindow(qtArgc, argv, argv[2], launch, verbose);
    }
    int runs = 5;
    std::vector<int> scales{1, 4};
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // At least one run, which Median and max_element depend on.
        if (option == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (option == "--scales" && i + 1 < argc)
            scales = bench::ParseScales(argv[++i]);
        else if (option == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr, "usage: StartupWindowBench [--runs N] [--scales 1,4] [--verbose]\n");
            return 2;
        }
    }
    // Set in the driver so that every spawned window run inherits it through environ.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const int scale : scales)
        if (MeasureScale(scale, runs, verbose) != 0)
            return 1;
    return 0;
}
