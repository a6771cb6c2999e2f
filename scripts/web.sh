#!/usr/bin/env bash
# Builds the game for the browser into build-web/dist/ and serves that folder, each file in the
# compressed form the browser accepts (precompressed here: .br and .gz beside each file).
#
#   scripts/web.sh [--port N] [--host ADDRESS] [--no-serve]
#
# Serves on http://127.0.0.1:8080/ by default; `--host 0.0.0.0` makes the page reachable from the
# other machines of the network (a phone on the same Wi-Fi), which is the user's choice to make.
# The libraries are built once from Debian sources into a cache (scripts/web-libs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
PORT=8080 HOST=127.0.0.1 SERVE=1
while (($#)); do
  case "$1" in
    --port) PORT="${2:?--port needs a number}"; shift 2 ;;
    --host) HOST="${2:?--host needs an address}"; shift 2 ;;
    --no-serve) SERVE=0; shift ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (--port N, --host ADDRESS, --no-serve)" >&2; exit 2 ;;
  esac
done
[[ $PORT =~ ^[0-9]+$ ]] || { echo "web.sh: --port needs a number, not '$PORT'" >&2; exit 2; }

# What the web build needs from Debian, installed the way scripts/deps.sh installs the rest.
PKGS=(emscripten node-acorn python3-fonttools vorbis-tools dpkg-dev cmake ninja-build
      nlohmann-json3-dev fonts-noto-cjk fonts-noto-color-emoji python3 brotli pngquant)
source scripts/apt.sh
mapfile -t missing < <(apt_missing "${PKGS[@]}")
apt_install "${missing[@]}"

# emcc's optimiser needs acorn, which Debian keeps where the installed node does not look.
export NODE_PATH=/usr/share/nodejs
JOBS="${JOBS:-$(nproc)}"
export JOBS
PREFIX="$(scripts/web-libs.sh)"

OUT=build-web
DIST="$OUT/dist"
PACK="$OUT/pack"
# Built for speed rather than size: a page's code first runs as the browser's baseline compiler
# makes it, which inlines nothing, and the start-up (the screens' templates read node by node)
# takes half the time at -O2 for 52 kB more of gzipped module.
cmake -S . -B "$OUT/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DQUEN_WEB_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build "$OUT/game" -j "$JOBS" --target quen

# The assets as the page downloads them: the sounds as Ogg Vorbis, the fonts as subsets.
rm -rf "$PACK"
mkdir -p "$PACK/assets" "$PACK/fonts"
cp -r assets/. "$PACK/assets/"
rm -f "$PACK/assets/CREDITS.md"
for wav in "$PACK"/assets/sound/*.wav; do
  oggenc -Q -q 0 -o "${wav%.wav}.ogg" "$wav"
  rm "$wav"
done
/usr/bin/python3 tools/web_fonts.py subset "$PACK/fonts" >/dev/null
/usr/bin/python3 tools/web_fonts.py check "$PACK/fonts"
rm -f "$PACK/fonts/characters.txt"

rm -rf "$DIST"
mkdir -p "$DIST/icons"
(cd "$PACK" && python3 /usr/share/emscripten/tools/file_packager.py ../dist/quen.data \
   --preload assets@/assets fonts@/fonts --js-output=../dist/quen-data.js --no-node >/dev/null)
cp "$OUT/game/quen.js" "$OUT/game/quen.wasm" "$DIST/"
cp web/manifest.webmanifest "$DIST/"
# The loading screen's icon goes into the page itself, so it is painted at once with the name.
sed -e '/<!-- @ICON@ -->/{' -e 'r dist/icons/quen.svg' -e 'd' -e '}' web/index.html >"$DIST/index.html"
grep -q '<svg xmlns=' "$DIST/index.html" && ! grep -q '@ICON@' "$DIST/index.html" ||
  { echo "web.sh: the icon was not written into the page" >&2; exit 1; }
# The loading screen counts against the sizes of this build's two large files.
sizes="\"quen.wasm\": $(stat -c %s "$DIST/quen.wasm"), \"quen.data\": $(stat -c %s "$DIST/quen.data")"
sed -e "s|^  const SIZES = .*// @SIZES@\$|  const SIZES = { $sizes };|" web/quen-page.js >"$DIST/quen-page.js"
grep -q "const SIZES = { \"quen.wasm\": [1-9]" "$DIST/quen-page.js" || { echo "web.sh: the page's sizes were not written" >&2; exit 1; }
cp dist/icons/quen.svg "$DIST/icons/"
# The app icons as 256-colour palettes without dithering (the service worker fetches them on the
# first visit): a fourth of the bytes, no difference one can see at an icon's size; dithering's
# noise is most of what a palette image costs. The page's touch icon is the
# 192-pixel one; the 256-pixel one is the desktop install's.
for size in 192 512; do
  pngquant --speed=1 --strip --nofs --force --output "$DIST/icons/quen-$size.png" 256 "dist/icons/quen-$size.png" ||
    cp "dist/icons/quen-$size.png" "$DIST/icons/"
done
# The service worker caches exactly this build, named by what it holds.
files=(./ index.html quen-page.js quen-data.js quen.js quen.wasm quen.data manifest.webmanifest
       icons/quen.svg icons/quen-192.png icons/quen-512.png)
build_id="$(cd "$DIST" && cat "${files[@]:1}" | sha256sum | cut -c1-16)"
list="$(printf '"%s",' "${files[@]}")"
sed -e "s|@BUILD@|$build_id|" -e "s|@FILES@|${list%,}|" web/sw.js >"$DIST/sw.js"
# Every file also precompressed, so a server sends the smaller form the browser accepts.
while IFS= read -r -d '' f; do
  gzip -9 -k -n -f "$f"
  if command -v brotli >/dev/null; then brotli -q 11 -k -f "$f"; fi
done < <(find "$DIST" -type f ! -name '*.gz' ! -name '*.br' ! -name '*.png' -print0)
echo "web game built into $DIST (build $build_id)"

if ((SERVE)); then
  echo "Serving on http://$HOST:$PORT/ (Ctrl-C stops)"
  exec python3 scripts/web_serve.py --port "$PORT" --bind "$HOST" "$DIST"
fi
