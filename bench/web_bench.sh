#!/usr/bin/env bash
# The web game's size and speed budgets in headless chromium (bench/web_bench.mjs says which):
# builds the web game and the bare SDL2 page, measures the native main screen's frame when the
# desktop benchmarks are built (build/bench/sdl_main_bench), then runs the browser measurements.
# QUEN_LIGHTHOUSE_PORT moves the port Lighthouse's server takes (8312).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --no-serve >/dev/null
export NODE_PATH=/usr/share/nodejs
cmake --build build-web/game --target web_bare >/dev/null
BARE=build-web/bare
rm -rf "$BARE" && mkdir -p "$BARE"
cp build-web/game/web_bare.js build-web/game/web_bare.wasm bench/web_bare.html "$BARE/"
(cd build-web/pack && python3 /usr/share/emscripten/tools/file_packager.py ../bare/bare.data \
   --preload fonts/text-regular.otf@/fonts/text-regular.otf --js-output=../bare/bare-data.js --no-node \
   >/dev/null 2>&1)
native=""
if [ -x build/bench/sdl_main_bench ]; then
  native=$(SDL_VIDEODRIVER=dummy build/bench/sdl_main_bench 2>/dev/null |
           sed -n 's/.*engine frame + draw *median *\([0-9.]*\) us cpu.*/\1/p' | head -1)
fi
[ -d tests/web/node_modules/puppeteer-core ] || (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
# Lighthouse's three audit scores; one below its goal is reported and the speed figures still run.
bench/web_lighthouse.sh build-web/dist "${QUEN_LIGHTHOUSE_PORT:-8312}" || echo "web_bench: a Lighthouse score is below its goal" >&2
exec node bench/web_bench.mjs build-web/dist "$BARE" $native
