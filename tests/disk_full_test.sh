#!/usr/bin/env bash
# The game on a data folder whose disk is full: it keeps running, tells the player once why progress
# cannot be saved, and leaves the last good save as it was, with nothing half-written beside it.
# Needs a tiny tmpfs of its own (root, or a container that allows mounts); skips (status 77) otherwise.
# usage: disk_full_test.sh QUEN WORKDIR
set -uo pipefail
quen=$1 work=$2
data=$work/data
if mountpoint -q "$data" 2>/dev/null; then umount "$data"; fi
rm -rf "$work" && mkdir -p "$data"
if ! mount -t tmpfs -o size=256k tmpfs "$data" 2>/dev/null; then
  echo "skipped: cannot mount a small tmpfs here (needs root and mount rights)"
  exit 77
fi
trap 'umount "$data"' EXIT
fails=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}
run() {  # run SCRIPTTEXT -> sets rc, err
  printf '%b' "$1" > "$work/s.qs"
  "$quen" --headless --data-dir "$data" --seed 1 --date 2026-12-23 --script "$work/s.qs" >"$work/out" 2>"$work/err"
  rc=$?
  err=$(cat "$work/err")
}

# A first start while there is room: consent given and saved.
run 'press UI_Logo.btnPress 1\nexpect pref has_agree 1\n'
check "first start exits 0" test "$rc" -eq 0
cp "$data/prefs.json" "$work/good.json"

# The disk fills up.
dd if=/dev/zero of="$data/filler" bs=4k 2>/dev/null
check "the disk is full" test "$(df --output=avail -B1 "$data" | tail -1 | tr -d ' ')" -lt 4096

notice='无法保存进度：磁盘空间不足。游戏可以继续，进度会在能保存时自动保存。'
# A start that changes nothing writes nothing, so the full disk refuses nothing yet; the first change
# is refused and told.
run "wait 0.1
expect UI_TS hidden
press UI_Cover.btnStart
wait 1.2
press UI_Main.btnDaTie
wait 0.1
expect UI_TS.txt_info text \"$notice\"
press UI_TS.btnClose 1
expect UI_Get shown
press UI_Get.btnGet 2
wait 0.1
expect UI_TS hidden
expect pref total_power 199
"
check "the game runs on and the script holds" test "$rc" -eq 0
[ "$rc" -eq 0 ] || echo "$err"
check "the cause is logged" grep -q "No space left on device" <<<"$err"
check "the last good save is intact" cmp -s "$data/prefs.json" "$work/good.json"
check "no temp file is left" bash -c "! compgen -G '$data/prefs.json*tmp*' >/dev/null"
check "at quit the player is told what is lost" grep -qF '关闭游戏后，上次成功保存之后的进度会丢失' <<<"$err"
check "the try at quit is logged" grep -qF 'progress not saved at quit' <<<"$err"

# Room again: the next start tells nothing, and its first change is saved.
rm -f "$data/filler"
run 'wait 0.1\nexpect UI_TS hidden\nexpect UI_Cover shown\npress UI_Cover.btnStart\nwait 1.2\npress UI_Main.btnDaTie\nwait 0.1\nexpect UI_TS hidden\n'
check "with room again nothing is told" test "$rc" -eq 0
check "with room again the change is saved" grep -qF '"total_power":199' "$data/prefs.json"

# The disk fills while the game runs; space is freed with the game still running: the game saves on
# its own within a few seconds (no change needed), says so, and quits with nothing lost.
dd if=/dev/zero of="$data/filler" bs=4k 2>/dev/null
# The piece forged above waits for its choice; breaking it down is the change the full disk refuses.
printf 'wait 0.1\npress UI_Cover.btnStart\nwait 1.2\nexpect UI_Get shown\npress UI_Get.btnGet 0\nwait 0.1\nexpect UI_TS.txt_info text "%s"\npress UI_TS.btnClose 1\nwait 8\nexpect UI_TS.txt_info text "进度已重新保存。"\n' "$notice" > "$work/s.qs"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$quen" --data-dir "$data" --seed 1 --date 2026-12-23 --script "$work/s.qs" \
  >"$work/out" 2>"$work/err" &
game=$!
for _ in $(seq 100); do grep -q "progress not saved" "$work/err" && break; sleep 0.1; done
rm -f "$data/filler"
wait "$game"
rc=$?
check "space freed while running: the script holds" test "$rc" -eq 0
[ "$rc" -eq 0 ] || cat "$work/err"
check "space freed while running: saved without a change" grep -qF '"get_wait_equip":""' "$data/prefs.json"
check "space freed while running: nothing told at quit" bash -c "! grep -qF '关闭游戏后' \"\$1\"" _ "$work/err"

[ "$fails" -eq 0 ]
