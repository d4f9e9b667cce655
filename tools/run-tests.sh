#!/usr/bin/env bash
# Builds everything (Release) and runs the whole test suite, then the state tests under sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The saved-state code and the assistant's reply handling read untrusted bytes (the state also runs
# beside the audio thread): their tests run again under AddressSanitizer with
# UndefinedBehaviorSanitizer (any finding fails the run), and the concurrency test under
# ThreadSanitizer. These builds hold only those tests (and the tool they
# run), at -O1; JUCE is instrumented only for ThreadSanitizer, which must see every access.
sanitizer_build() { # folder, sanitizers, instrument JUCE (ON/OFF), extra compiler flags, test files
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1" \
        -DVELMORA_SANITIZE="$2" -DVELMORA_SANITIZE_JUCE="$3" -DVELMORA_TEST_PATTERN="$5" \
        -DVELMORA_BUILD_PLUGIN=OFF -DVELMORA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$4" >/dev/null
    cmake --build "$1" -j "$jobs" --target velmora-tests
}

sanitizer_build build-asan address,undefined OFF -fno-sanitize-recover=undefined 'PluginState*;Assistant*'
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    build-asan/tests/velmora-tests --gtest_filter='PluginState*:Assistant*:AskFixture*'

sanitizer_build build-tsan thread ON "" 'PluginState*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/velmora-tests --gtest_filter='*Concurrency*'
