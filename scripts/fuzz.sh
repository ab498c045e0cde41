#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (into build-fuzz/) and runs each for the given
# number of seconds (default 60), or for the given number of executions with --runs=N, on a
# working corpus seeded from fuzz/corpus. Prints each target's final statistics line; a finding
# stops the script with the crashing input saved in build-fuzz/findings/.
#   bash scripts/fuzz.sh [SECONDS | --runs=N] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
limit=-max_total_time=${1:-60}
case "${1:-}" in --runs=*) limit=-runs=${1#--runs=} ;; esac
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(Sections Markup Tables Book Module Room Item Map Display Session)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DOLVERNO_FUZZ=ON -DOLVERNO_GUI=OFF -DOLVERNO_BENCH=OFF > /dev/null
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"
mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
    work=build-fuzz/corpus/$target
    mkdir -p "$work"
    echo "== $target"
    build-fuzz/fuzz/fuzz_$target "$limit" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/findings/$target- "$work" fuzz/corpus 2>&1 |
        grep -E 'stat::number_of_executed_units|Done|ERROR|SUMMARY' || true
done
ls build-fuzz/findings | grep . && exit 1 || exit 0
