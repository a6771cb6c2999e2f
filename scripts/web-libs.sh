#!/usr/bin/env bash
# Builds the libraries of the web game (zlib, libpng, freetype, harfbuzz, SDL2, SDL2_ttf, SDL2_image,
# SDL2_mixer) with emscripten from their Debian source packages, into a prefix in a cache folder
# keyed by their versions, and prints that prefix. A prefix already built is reused as it is.
#
# The sources come through `apt-get source`: a deb-src entry made from this machine's own apt
# sources (same archives, suites and keyrings) is added for the download and removed afterwards.
#
# Environment: QUEN_WEB_CACHE moves the cache (default ~/.cache/quen-web); JOBS limits the build.
set -euo pipefail
HERE="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${QUEN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quen-web}"
JOBS="${JOBS:-$(nproc)}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Source package, and a binary package of it whose candidate version names the source's.
SOURCES=(zlib:zlib1g-dev libpng1.6:libpng-dev freetype:libfreetype-dev harfbuzz:libharfbuzz-dev
         libsdl2:libsdl2-dev libsdl2-ttf:libsdl2-ttf-dev libsdl2-image:libsdl2-image-dev
         libsdl2-mixer:libsdl2-mixer-dev)

version_of() { apt-cache policy "$1" | sed -n 's/^ *Candidate: *//p'; }

# The key: every version, emcc's, and the recipe's number (raise it when a flag below changes).
RECIPE=3
versions=""
for s in "${SOURCES[@]}"; do versions+="${s%%:*} $(version_of "${s#*:}")"$'\n'; done
SRCKEY="$(printf '%s' "$versions" | sha256sum | cut -c1-16)"
KEY="$(printf '%s\n%s\n%s' "$versions" "$(emcc --version | awk 'NR == 1')" "$RECIPE" | sha256sum | cut -c1-16)"
PREFIX="$CACHE/prefix-$KEY"
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

log() { echo "web-libs: $*" >&2; }
started=$(date +%s)
SRC="$CACHE/src-$SRCKEY"
mkdir -p "$SRC"

fetch_sources() {
  local list=/etc/apt/sources.list.d/quen-web-src.sources
  local want=()
  for s in "${SOURCES[@]}"; do
    local name="${s%%:*}"
    compgen -G "$SRC/$name-[0-9]*/" >/dev/null || want+=("$name=$(version_of "${s#*:}")")
  done
  ((${#want[@]})) || return 0
  log "fetching sources: ${want[*]}"
  # The machine's own entries as source entries: deb822 files and one-line lists alike.
  local tmp
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$list" ] && sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp" && echo >>"$tmp"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    grep -E '^deb ' "$f" | sed -E 's/^deb /deb-src /' | while read -r _ rest; do
      # One-line entries: options in brackets, URI, suite, components.
      read -r a b c d <<<"$rest"
      if [[ $a == \[* ]]; then uri=$b suite=$c comps=$d; else uri=$a suite=$b comps="$c $d"; fi
      printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' "$uri" "$suite" "$comps" >>"$tmp"
    done
  done
  $SUDO install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  trap '$SUDO rm -f '"$list"'; $SUDO apt-get update -qq >/dev/null 2>&1 || true' EXIT
  $SUDO apt-get update -qq >/dev/null
  # The version of the installed kind first; an archive may have dropped it (a security update
  # later folded into a point release), so then the newest one it still serves.
  for w in "${want[@]}"; do
    local name="${w%%=*}" got=""
    for v in "${w#*=}" $(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -rVu); do
      if (cd "$SRC" && apt-get source -qq --download-only "$name=$v" >/dev/null 2>&1); then got=$v; break; fi
    done
    [ -n "$got" ] || { log "no source of $name could be fetched"; exit 1; }
    log "source $name $got"
  done
  (cd "$SRC" && for dsc in *.dsc; do dpkg-source -x "$dsc" >/dev/null 2>&1; done && rm -f ./*.dsc ./*.tar.* ./*.diff.gz)
  $SUDO rm -f "$list"
  $SUDO apt-get update -qq >/dev/null 2>&1 || true
  trap - EXIT
}

fetch_sources
# The folder a source unpacked to: its name and a version, which begins with a digit (so libsdl2 is
# not libsdl2-ttf).
dir_of() { compgen -G "$SRC/$1-[0-9]*/" | head -1; }

BUILD="$CACHE/build-$KEY"
rm -rf "$BUILD" "$PREFIX"
mkdir -p "$BUILD" "$PREFIX"
export NODE_PATH=/usr/share/nodejs
TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# The optimisation is the Release configuration's, so CMake's checks (a compile and a link each)
# link unoptimised: the optimiser's pass over each check's program would double their time.
FLAGS="-O2"
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX"
        -DCMAKE_C_FLAGS_RELEASE="$FLAGS -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$FLAGS -DNDEBUG" -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_POLICY_DEFAULT_CMP0077=NEW -Wno-dev)

cm() {  # name, source dir, cmake options...
  local name=$1 dir=$2
  shift 2
  local t0=$(date +%s)
  log "building $name"
  cmake -S "$dir" -B "$BUILD/$name" "${common[@]}" "$@" >"$BUILD/$name.log" 2>&1 &&
    log "$name configured in $(( $(date +%s) - t0 )) s" &&
    cmake --build "$BUILD/$name" -j "$JOBS_EACH" >>"$BUILD/$name.log" 2>&1 &&
    cmake --install "$BUILD/$name" >>"$BUILD/$name.log" 2>&1 ||
    { log "$name failed; its log:"; tail -40 "$BUILD/$name.log" >&2; exit 1; }
  log "$name built in $(( $(date +%s) - t0 )) s"
}

# Two chains side by side: zlib, libpng, freetype and harfbuzz; SDL2. The three SDL libraries,
# which need both, then build side by side too.
HALF=$(( JOBS > 1 ? JOBS / 2 : 1 ))
fonts_chain() {
  # zlib's Debian source leaves out the Windows files its CMake build names; its configure serves.
  log "building zlib"
  cp -r "$(dir_of zlib)" "$BUILD/zlib"
  (cd "$BUILD/zlib" && CFLAGS="$FLAGS" emconfigure ./configure --static --prefix="$PREFIX" &&
   emmake make -j "$HALF" install) >"$BUILD/zlib.log" 2>&1 ||
    { log "zlib failed; its log:"; tail -40 "$BUILD/zlib.log" >&2; exit 1; }
  cm libpng "$(dir_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
     -DZLIB_ROOT="$PREFIX" -DM_LIBRARY=""
  cm freetype "$(dir_of freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
     -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$PREFIX"
  cm harfbuzz "$(dir_of harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
     -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
}
# The game reads no joystick, haptics or sensors.
sdl_chain() {
  # Its checks' results for the emcc they were recorded with, instead of running them again.
  local seed=()
  [[ $(emcc --version | awk 'NR == 1') == *" 3.1.6 "* ]] && seed=(-C "$HERE/cmake/web-sdl2-checks.cmake")
  cm sdl2 "$(dir_of libsdl2)" "${seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
     -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF
}
JOBS_EACH=$HALF
fonts_chain & a=$!
sdl_chain & b=$!
wait "$a" && wait "$b" || { log "a library failed"; exit 1; }
JOBS_EACH=$(( JOBS > 2 ? JOBS / 3 : 1 ))
SDL_DIR=-DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
cm sdl2_ttf "$(dir_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF "$SDL_DIR" & a=$!
cm sdl2_image "$(dir_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
   -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
   -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
   -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
   -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
   -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF "$SDL_DIR" & b=$!
cm sdl2_mixer "$(dir_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
   -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
   -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON \
   -DSDL2MIXER_VORBIS=STB "$SDL_DIR" & c=$!
wait "$a" && wait "$b" && wait "$c" || { log "an SDL library failed"; exit 1; }

# nlohmann-json is headers only; its installed config names the include folder beside it, the
# host's, so the prefix holds a copy of headers and config that then names the prefix's.
mkdir -p "$PREFIX/include" "$PREFIX/share/cmake/nlohmann_json"
cp -r /usr/include/nlohmann "$PREFIX/include/"
cp /usr/share/cmake/nlohmann_json/*.cmake "$PREFIX/share/cmake/nlohmann_json/"

[ -n "${QUEN_WEB_KEEP_BUILD:-}" ] || rm -rf "$BUILD"
touch "$PREFIX/.complete"
log "libraries built in $(( $(date +%s) - started )) s into $PREFIX"
echo "$PREFIX"
