// The markup converter beside a widely used C converter of a similar light markup (md4c's
// md_html), on the same bytes: one long text of paragraphs and record-sized texts.
#include "GeneratedInstallation.h"

#include "core/content/GameInfo.h"

#include <benchmark/benchmark.h>
#include <md4c-html.h>

#include <string>

namespace ovr {
namespace {

std::string ProseOfSize(size_t bytes) {
    bench::TProse prose(7, bench::TInstallationSize{}.Spells);
    std::string text;
    while (text.size() < bytes)
        text += prose.Paragraphs(4, 4) + "<br>\n";
    return text;
}

void BM_ConvertText(benchmark::State& state) {
    const std::string text = ProseOfSize(static_cast<size_t>(state.range(0)));
    TGameInfo record;
    for (auto _ : state)
        benchmark::DoNotOptimize(record.ConvertText(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ConvertText)->Arg(16 << 10)->Arg(1 << 20);

void AppendOutput(const MD_CHAR* text, MD_SIZE size, void* output) {
    static_cast<std::string*>(output)->append(text, size);
}

// md4c writes through a callback; the output buffer is kept between runs, its best case.
void BM_Md4cHtml(benchmark::State& state) {
    const std::string text = ProseOfSize(static_cast<size_t>(state.range(0)));
    std::string html;
    for (auto _ : state) {
        html.clear();
        if (md_html(text.data(), static_cast<MD_SIZE>(text.size()), AppendOutput, &html, 0, 0) != 0)
            state.SkipWithError("md_html failed");
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Md4cHtml)->Arg(16 << 10)->Arg(1 << 20);

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
