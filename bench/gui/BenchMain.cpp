// The entry point of the window benchmarks: a Qt application (offscreen unless a platform is
// named) around Google Benchmark's run. The user settings the windows keep go to a temporary
// folder, never the real home.
#include "BenchMain.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace ovr::bench {
namespace {

std::vector<std::function<void()>>& Releases() {
    static std::vector<std::function<void()>> releases;
    return releases;
}

} // namespace

void ReleaseBeforeApplicationEnds(std::function<void()> release) {
    Releases().push_back(std::move(release));
}

} // namespace ovr::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& release : ovr::bench::Releases())
        release();
    return 0;
}
