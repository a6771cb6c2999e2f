#!/usr/bin/env bash
# The game as a Linux desktop installs it: `cmake --install` into a temporary prefix, the launcher and
# the metainfo validated by Debian's own tools, and the installed binary started from another folder
# (and from a prefix moved after the install) finding its assets from its own place, and playing.
# usage: install_test.sh BUILD_DIR WORKDIR
set -uo pipefail
build=$1 work=$(realpath -m "$2")
rm -rf "$work" && mkdir -p "$work/elsewhere"
fails=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
check "install exits 0" test $? -eq 0
for f in bin/quen share/quen/screens/scene.json share/quen/data/luzi.csv share/quen/sound/click.wav \
         share/applications/quen.desktop share/icons/hicolor/scalable/apps/quen.svg \
         share/icons/hicolor/256x256/apps/quen.png share/metainfo/org.quen.quen.metainfo.xml; do
  check "installed $f" test -s "$prefix/$f"
done
check "the PNG icon is 256 px square" python3 - "$prefix/share/icons/hicolor/256x256/apps/quen.png" <<'PY'
import struct, sys
head = open(sys.argv[1], 'rb').read(24)
sys.exit(0 if head[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', head[16:24]) == (256, 256) else 1)
PY

desktop-file-validate "$prefix/share/applications/quen.desktop"
check "the launcher validates" test $? -eq 0
check "the launcher names the game in Chinese" grep -qF 'Name[zh_CN]=造型升职记' "$prefix/share/applications/quen.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.quen.quen.metainfo.xml"
check "the metainfo validates" test $? -eq 0
version=$("$prefix/bin/quen" --version)
check "the metainfo carries the version" grep -qF "<release version=\"${version#Quen }\"" "$prefix/share/metainfo/org.quen.quen.metainfo.xml"

# Started from another folder, the installed game reads the installed assets and plays.
play() {  # play BIN DATADIR -> sets rc, err
  cat > "$work/elsewhere/play.qs" <<'QS'
press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.2
press UI_Main.btnDaTie
expect UI_Get shown
press UI_Get.btnGet 2
expect pref total_power 199
QS
  (cd "$work/elsewhere" && "$1" --headless --data-dir "$2" --seed 3 --date 2026-12-23 --script play.qs) \
    >"$work/out" 2>"$work/err"
  rc=$?
  err=$(cat "$work/err")
}
play "$prefix/bin/quen" "$work/data"
check "the installed game plays from another folder" test "$rc" -eq 0
[ "$rc" -eq 0 ] || echo "$err"
check "it reads the installed assets" grep -qxF "[quen] assets $prefix/share/quen" <<<"$err"

(cd "$work/elsewhere" && "$prefix/bin/quen" --data-dir "$work/data" --exit-after-first-frame) >/dev/null 2>"$work/err"
check "the installed game opens its window" test $? -eq 0
check "the window's place is kept beside the save" test -s "$work/data/window.json"

# The save carried to a fresh data folder by the installed binary is the same game.
quen=$prefix/bin/quen
"$quen" --data-dir "$work/data" --export-save "$work/elsewhere/save.json" >/dev/null
check "the installed game exports" test $? -eq 0
"$quen" --data-dir "$work/fresh" --import-save "$work/elsewhere/save.json" >/dev/null
check "the installed game imports" test $? -eq 0
printf 'dump\n' > "$work/elsewhere/dump.qs"
dump() { "$quen" --headless --data-dir "$1" --seed 3 --date 2026-12-23 --script "$work/elsewhere/dump.qs" 2>/dev/null; }
check "the imported game is the exported one" test "$(dump "$work/fresh")" = "$(dump "$work/data")"

# The prefix moved after the install: the binary still finds its assets from its own place.
mv "$prefix" "$work/moved"
play "$work/moved/bin/quen" "$work/data2"
check "a moved install plays" test "$rc" -eq 0
check "a moved install reads its own assets" grep -qxF "[quen] assets $work/moved/share/quen" <<<"$err"

# --assets still wins.
cp -r "$work/moved/share/quen" "$work/mod"
(cd "$work/elsewhere" && "$work/moved/bin/quen" --headless --assets "$work/mod" --data-dir "$work/data3" --script play.qs) \
  >/dev/null 2>"$work/err"
check "--assets is read instead" grep -qxF "[quen] assets $work/mod" "$work/err"

[ "$fails" -eq 0 ]
