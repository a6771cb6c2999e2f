#!/usr/bin/env bash
# F11 on an X display with no window manager (Xvfb, nothing else): full screen covers the display
# with the canvas letterboxed in its middle, and the second F11 gives the window its place and size
# back with the canvas filling it; the same from a start in full screen. Skipped (77) where Xvfb,
# xdotool, xwininfo or ImageMagick are missing.
# Usage: fullscreen_xvfb_test.sh QUEN WORKDIR
set -u
quen=$1
work=$2
for tool in Xvfb xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool is not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
fails=0
check() {  # NAME COMMAND...
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}

# A display of its own, with no window manager.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

game=
stopGame() { [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null; game=; }
trap 'stopGame; kill $xvfb 2>/dev/null' EXIT

# Starts the game with its window at 450 x 800 remembered; sets $win to its window.
start() {  # EXTRA-ARGS...
  echo '{"fullscreen":false,"height":800,"maximized":false,"width":450}' >"$work/data/window.json"
  "$quen" --data-dir "$work/data" "$@" >"$work/game.log" 2>&1 &
  game=$!
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --name '^Quen$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  # The renderer may make the window again: the one to drive is the one there once it settled.
  sleep 1.5
  win=$(xdotool search --name '^Quen$' 2>/dev/null | tail -1)
  xdotool windowfocus "$win"
}
geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print w "x" h "+" x "+" y}'; }
f11() { xdotool key F11; sleep 1.5; }
# Mean brightness (0 to 1) of a part of the screen.
brightness() {  # WxH+X+Y
  import -window root "$work/screen.png" 2>/dev/null
  convert "$work/screen.png" -crop "$1" +repage -colorspace Gray -format '%[fx:mean]' info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a < b)}'; }

# The canvas drawn over the whole of the window at WxH+X+Y: its left and right thirds both lit.
fills() {  # W H X Y
  local third=$(($1 / 3))
  above "$(brightness "${third}x$2+$3+$4")" 0.04 && above "$(brightness "${third}x$2+$(($3 + $1 - third))+$4")" 0.04
}
# Full screen on 1280 x 1024: the 576 units wide canvas in the middle, black beside it.
fullFits() {
  above "$(brightness "500x1024+390+0")" 0.04 && below "$(brightness "300x1024+0+0")" 0.01 &&
    below "$(brightness "300x1024+980+0")" 0.01
}

mkdir -p "$work/data"
start --windowed
placed=$(geometry)
check "the window opens at 450 x 800" test "${placed%%+*}" = 450x800
f11
check "full screen covers the display" test "$(geometry)" = "1280x1024+0+0"
check "full screen letterboxes the canvas in the middle" fullFits
f11
check "back: the window's own place and size" test "$(geometry)" = "$placed"
check "back: the canvas fills the window" fills 450 800 "$(echo "$placed" | cut -d+ -f2)" "$(echo "$placed" | cut -d+ -f3)"
f11
check "full screen again" test "$(geometry)" = "1280x1024+0+0"
stopGame
check "full screen is remembered" grep -q '"fullscreen":true' "$work/data/window.json"

start --fullscreen
check "a start in full screen covers the display" test "$(geometry)" = "1280x1024+0+0"
check "a start in full screen letterboxes the canvas" fullFits
f11
check "from a full-screen start: back to 450 x 800" bash -c "[[ '$(geometry)' == 450x800+* ]]"
g=$(geometry)
check "from a full-screen start: the canvas fills the window" fills 450 800 "$(echo "$g" | cut -d+ -f2)" "$(echo "$g" | cut -d+ -f3)"
stopGame

[ "$fails" -eq 0 ] || { echo "$fails checks failed"; exit 1; }
echo "all checks passed"
