// The entry point of the window benchmarks: a Qt application (offscreen unless a platform is
// named) around Google Benchmark's run. The user settings the windows keep go to a temporary
// folder, never the real home. With OLVERNO_SLOW_EVENTS set to a number of milliseconds, every
// event that held the main thread that long is written to standard error, with its receiver: the
// way to find what makes a stretch long.
#include "BenchMain.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace ovr::bench {
namespace {

std::vector<std::function<void()>>& Releases() {
    static std::vector<std::function<void()>> releases;
    return releases;
}

class TTimedApplication : public QApplication {
public:
    TTimedApplication(int& argc, char** argv) : QApplication(argc, argv), reportMs_(SlowEventMs()) {}

    // Events of every thread come here; each is timed on its own thread's clock.
    bool notify(QObject* receiver, QEvent* event) override {
        if (reportMs_ <= 0)
            return QApplication::notify(receiver, event);
        const double start = ThreadCpuMs();
        ++Depth();
        const bool handled = QApplication::notify(receiver, event);
        --Depth();
        const double took = ThreadCpuMs() - start;
        if (took >= reportMs_) {
            const QObject* parent = receiver->parent();
            const bool main = QThread::currentThread() == thread();
            std::fprintf(stderr, "slow event: %*s%.1f ms, type %d, to %s '%s' in %s%s%s\n", Depth() * 2, "",
                         took, static_cast<int>(event->type()), receiver->metaObject()->className(),
                         qPrintable(receiver->objectName()), parent ? parent->metaObject()->className() : "-",
                         main ? "" : ", on thread ",
                         main ? "" : qPrintable(QThread::currentThread()->objectName()));
        }
        return handled;
    }

private:
    const int reportMs_;
    // How deep in events the thread is (an event sent from another's handler is written indented).
    static int& Depth() {
        thread_local int depth = 0;
        return depth;
    }
};

} // namespace

void ReleaseBeforeApplicationEnds(std::function<void()> release) {
    Releases().push_back(std::move(release));
}

int SlowEventMs() {
    return qEnvironmentVariableIntValue("OLVERNO_SLOW_EVENTS");
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace ovr::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ovr::bench::TTimedApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& release : ovr::bench::Releases())
        release();
    return 0;
}
