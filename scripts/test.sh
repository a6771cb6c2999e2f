#!/usr/bin/env bash
# Builds everything and runs every test: the unit and screen tests, the screenshot tests, the
# automation scripts, then the unit suite once more under AddressSanitizer and UBSan, then the web
# game built and played in a headless browser (tests/web/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
JOBS=${JOBS:-$(nproc)}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUEN_WITH_SDL=ON -DQUEN_SANITIZE=OFF >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUEN_SANITIZE=ON -DQUEN_WITH_SDL=OFF >/dev/null
cmake --build build-asan -j "$JOBS" --target quen_tests
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/quen_tests
JOBS="$JOBS" scripts/web.sh --no-serve
tests/web/run.sh build-web/dist
# The dialogs, the fade, the touch targets and the paused battle on a small phone (run.sh installed
# what it needs).
node tests/web/dialogs_test.mjs build-web/dist
echo "All tests passed."
