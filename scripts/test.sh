#!/usr/bin/env bash
# Sets everything up, builds and runs every test (core tests and widget tests, offscreen).
#   --sanitizers  then builds again with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#                 and runs the whole suite there, and with ThreadSanitizer (build-tsan/) for the
#                 tests of the code that runs on threads: start-up, module loading, folder
#                 listings, shared conversion, the search index and searching the sample content.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitizers=no
for argument in "$@"; do
    case "$argument" in
    --sanitizers) sanitizers=yes ;;
    *)
        echo "unknown option: $argument (use --sanitizers)" >&2
        exit 2
        ;;
    esac
done
bash scripts/setup.sh
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
if [ "$sanitizers" = yes ]; then
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVERNO_SANITIZE=ON -DOLVERNO_BENCH=OFF
    cmake --build build-asan -j2
    (cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVERNO_TSAN=ON -DOLVERNO_GUI=OFF \
        -DOLVERNO_BENCH=OFF
    cmake --build build-tsan -j2 --target core_tests
    (cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j2 \
        -R '^(ModuleLoadingTest|StartupLoaderTest|StartupTest|FolderListings|SharedConversion|SearchIndex|SampleSearch)\.')
fi
