#!/usr/bin/env bash
# The simulator and the real game agree: the simulated player's actions, written as an automation script,
# replayed by the game headless on a fresh store end in the same stored state, for both policies. The
# ten-day runs replay through the script's `date` and `restart` (the player quits and comes back the
# next day) and, for ads, a roster scrolled to reach its heads.
# usage: sim_replay_test.sh QUEN_SIM QUEN WORKDIR
set -euo pipefail
sim=$1 quen=$2 work=$3
replay() {  # policy name sim-arguments...
  local policy=$1 name=$2
  shift 2
  local run="$work/$policy-$name"
  rm -rf "$run" && mkdir -p "$run"
  "$sim" --policy "$policy" --seed 11 "$@" --out "$run" >/dev/null 2>"$run/sim.err"
  "$quen" --headless --data-dir "$run/data" --ads manual --seed 11 --date 2026-12-23 --script "$run/actions.qs" \
    2>"$run/replay.err" | tail -1 >"$run/replay.json"
  python3 - "$run/summary.json" "$run/replay.json" "$policy $name" "$run/actions.qs" <<'PY'
import json, sys
summary = json.load(open(sys.argv[1]))
sim = summary["store"]
game = json.load(open(sys.argv[2]))
what = sys.argv[3]
restarts = sum(1 for line in open(sys.argv[4]) if line.strip() == "restart")
if restarts != len(summary["per_day"]) - 1:
    print(f"{what}: {restarts} restarts in the script for {len(summary['per_day'])} days")
    sys.exit(1)
# The day-by-day summary holds together: a day is idle exactly when it raised none of stage, level,
# contracts and tier; the run's idle counts and its minutes are those of its days.
days, before = summary["per_day"], None
for d in days:
    now = (10 * d["big_gk_index"] + d["small_gk_index"], d["overall_level"], d["hun_level"], d["break_level"])
    if before is not None and d["idle"] != (now == before):
        print(f"{what}: day {d['day']} idle={d['idle']}, but {before} -> {now}")
        sys.exit(1)
    before = now
run, longest = 0, 0
for d in days:
    run = run + 1 if d["idle"] else 0
    longest = max(longest, run)
if (summary["idle_days"], summary["longest_idle_run"]) != (sum(d["idle"] for d in days), longest):
    print(f"{what}: idle_days/longest_idle_run {summary['idle_days']}/{summary['longest_idle_run']} "
          f"do not match the days")
    sys.exit(1)
if (longest >= 2) != (summary["dead_end"] is not None):
    print(f"{what}: dead_end {summary['dead_end']!r} with a longest idle run of {longest}")
    sys.exit(1)
if abs(sum(d["minutes"] for d in days) - summary["minutes"]) > len(days):
    print(f"{what}: the days' minutes do not add up to {summary['minutes']}")
    sys.exit(1)
differ = sorted(k for k in set(sim) | set(game) if sim.get(k) != game.get(k))
if differ:
    print(f"{what}: the stores differ in {differ}")
    for k in differ[:5]:
        print(f"  {k}: simulator {sim.get(k)!r} / game {game.get(k)!r}")
    sys.exit(1)
print(f"{what}: same store ({len(sim)} keys, {len(summary['per_day'])} days)")
PY
}
for policy in noads ads; do
  for actions in 60 900; do
    replay "$policy" "$actions-actions" --hours 3 --max-actions "$actions"
  done
  replay "$policy" 10-days --hours 0.5 --days 10
done
# By its tenth day the ads player's roster is longer than its view: the replay above scrolled it.
grep -q '^scroll UI_Qiyu/roster ' "$work/ads-10-days/actions.qs" ||
  { echo "ads 10-days: the roster was never scrolled"; exit 1; }
# The ads player opens the work places the videos offer, and sends an intern to work only into a free
# place: never more sends than places, however often it visits the roster.
grep -q '^tap UI_Qiyu.img_qiyu_place\[' "$work/ads-10-days/actions.qs" ||
  { echo "ads 10-days: no work place was opened"; exit 1; }
sends=$(grep -c '^press UI_YaoInfo.btnBattle$' "$work/ads-10-days/actions.qs" || true)
[ "$sends" -le 3 ] || { echo "ads 10-days: $sends interns sent to work for 3 places"; exit 1; }
