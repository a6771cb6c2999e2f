#!/usr/bin/env bash
# The simulator and the real game agree: the simulated player's actions, written as an automation script,
# replayed by the game headless on a fresh store end in the same stored state, for both policies.
# usage: sim_replay_test.sh QUEN_SIM QUEN WORKDIR
set -euo pipefail
sim=$1 quen=$2 work=$3
for policy in noads ads; do
  for actions in 60 900; do
    run="$work/$policy-$actions"
    rm -rf "$run" && mkdir -p "$run"
    "$sim" --policy "$policy" --hours 3 --seed 11 --max-actions "$actions" --out "$run" >/dev/null 2>"$run/sim.err"
    "$quen" --headless --data-dir "$run/data" --ads manual --seed 11 --date 2026-12-23 --script "$run/actions.qs" \
      2>"$run/replay.err" | tail -1 >"$run/replay.json"
    python3 - "$run/summary.json" "$run/replay.json" "$policy" "$actions" <<'PY'
import json, sys
sim = json.load(open(sys.argv[1]))["store"]
game = json.load(open(sys.argv[2]))
differ = sorted(k for k in set(sim) | set(game) if sim.get(k) != game.get(k))
if differ:
    print(f"{sys.argv[3]} after {sys.argv[4]} actions: the stores differ in {differ}")
    for k in differ[:5]:
        print(f"  {k}: simulator {sim.get(k)!r} / game {game.get(k)!r}")
    sys.exit(1)
print(f"{sys.argv[3]} after {sys.argv[4]} actions: same store ({len(sim)} keys)")
PY
  done
done
