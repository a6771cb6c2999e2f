#!/usr/bin/env bash
# Runs one automation script against the real game, headless, on a fresh data folder, with
# --seed 7 --date 2026-12-23 --ads success. A line "# quen-args: …" in the script adds arguments
# (later ones win, e.g. "# quen-args: --ads manual").
# usage: run_script.sh QUEN SCRIPT WORKDIR
set -euo pipefail
quen=$1 script=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cd "$work"
extra=$(sed -n 's/^# quen-args://p' "$script" | head -1)
# shellcheck disable=SC2086
exec "$quen" --headless --data-dir "$work/data" --seed 7 --date 2026-12-23 --ads success $extra --script "$script"
