#!/usr/bin/env bash
# Runs one automation script against the real game, headless, on a fresh data folder, with
# --seed 7 --date 2026-12-23 --ads success. A line "# quen-args: …" in the script adds arguments
# (later ones win, e.g. "# quen-args: --ads manual"). The save the script leaves must then pass the
# import's check: every key a feature stores is one the check knows (src/Manager/SaveCheck.cpp).
# usage: run_script.sh QUEN SCRIPT WORKDIR
set -euo pipefail
quen=$1 script=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cd "$work"
extra=$(sed -n 's/^# quen-args://p' "$script" | head -1)
# shellcheck disable=SC2086
"$quen" --headless --data-dir "$work/data" --seed 7 --date 2026-12-23 --ads success $extra --script "$script"
if [ -e "$work/data/prefs.json" ]; then
  "$quen" --data-dir "$work/data" --export-save "$work/save.json" >/dev/null
  "$quen" --data-dir "$work/imported" --import-save "$work/save.json" >/dev/null
fi
