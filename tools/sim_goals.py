#!/usr/bin/env python3
"""Runs quen-sim on many seeds for both policies and measures the balance goals.

    python3 tools/sim_goals.py [--sim build/quen-sim] [--seeds 1-20] [--days 30] [--hours 1] [--jobs 6]
                               [--out DIR]

Each run plays --hours a day (one by default), at most six runs at a time. The summaries are kept in DIR (default /tmp/quen-sim-goals) as
POLICY-SEED.json, and the goals are printed seed by seed and over all seeds:
  noads, days 2-10 and days 11-30: median minutes a day at least 10, no two idle days in a row,
      the overall level at the end above the level at the start of the span;
  noads: the task chain is never locked (it never stands still for five days in a row, nor over the
      last three); the longest stand is shown, days 2-10 / 11-30;
  ads: below the level cap after the last day, ahead of noads in stage and contracts on every day
      (the chapters have no end, so the last contract is reported, not required);
  the first hour of noads: chapter 3 passed, a contract signed, a promotion, an intern.
"""
import argparse
import concurrent.futures
import json
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def run(sim, policy, seed, days, out, hours):
    path = out / f"{policy}-{seed}.json"
    text = subprocess.run([sim, "--policy", policy, "--hours", str(hours), "--days", str(days), "--seed", str(seed),
                           "--summary"], check=True, capture_output=True, text=True).stdout
    path.write_text(text)
    return policy, seed, json.loads(text)


def span_goals(days, first, last):
    span = [d for d in days if first <= d["day"] <= last]
    if not span:
        return None
    run_, longest = 0, 0
    for d in span:
        run_ = run_ + 1 if d["idle"] else 0
        longest = max(longest, run_)
    return {
        "median_minutes": statistics.median(d["minutes"] for d in span),
        "longest_idle_run": longest,
        "level_rose": span[-1]["overall_level"] > span[0]["overall_level"],
        "chain_still": chain_still(days, first, last),
    }


def chain_still(days, first, last):
    """The longest run of days in the span on which the task chain did not move (no count, no task)."""
    run_, longest = 0, 0
    for prev, d in zip(days, days[1:]):
        if first <= d["day"] <= last:
            run_ = run_ + 1 if d["task"] == prev["task"] else 0
            longest = max(longest, run_)
    return longest


def level_cap():
    import csv
    with open(ROOT / "assets" / "data" / "level_name.csv", encoding="utf-8", newline="") as f:
        return 10 * (len(list(csv.reader(f))) - 2)


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default=str(ROOT / "build" / "quen-sim"))
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--days", type=int, default=30)
    ap.add_argument("--hours", type=float, default=1)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--out", default="/tmp/quen-sim-goals")
    a = ap.parse_args(argv)
    lo, _, hi = a.seeds.partition("-")
    seeds = list(range(int(lo), int(hi or lo) + 1))
    out = Path(a.out)
    out.mkdir(parents=True, exist_ok=True)
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(6, a.jobs)) as pool:
        jobs = [pool.submit(run, a.sim, p, s, a.days, out, a.hours) for s in seeds for p in ("noads", "ads")]
        for j in jobs:
            policy, seed, summary = j.result()
            results[(policy, seed)] = summary
    cap = level_cap()
    failures = 0
    print(f"{'seed':>4} | noads 2-10: min idle rise | 11-end: min idle rise | chain still | end lv stage ring | "
          f"ads end lv stage ring | ads ahead | hour 1")
    for s in seeds:
        n, ad = results[("noads", s)], results[("ads", s)]
        early = span_goals(n["per_day"], 2, 10)
        late = span_goals(n["per_day"], 11, a.days)
        nd, ld = n["per_day"][-1], ad["per_day"][-1]
        # Ahead in progress: the stage reached and the contracts signed, at the end of every day.
        ahead = all(10 * x["big_gk_index"] + x["small_gk_index"] >= 10 * y["big_gk_index"] + y["small_gk_index"]
                    and x["hun_level"] >= y["hun_level"] for x, y in zip(ad["per_day"], n["per_day"]))
        m = n["milestones"]
        hour1 = all(m[k] is not None and m[k]["day"] == 1 for k in ("chapter_3_done", "ring_1", "first_promotion"))
        hour1 = hour1 and n["per_day"][0]["interns"] >= 1
        ok = []
        for sp in (early, late):
            if sp:
                ok += [sp["median_minutes"] >= 10, sp["longest_idle_run"] <= 1, sp["level_rose"]]
        # Locked: the chain stands still for five days in a row or over the run's last three days.
        still = chain_still(n["per_day"], 2, a.days)
        ok += [still < 5, chain_still(n["per_day"], a.days - 2, a.days) < 3]
        ok += [ld["overall_level"] < cap, ahead, hour1]
        failures += not all(ok)

        def fmt(sp):
            if not sp:
                return "-"
            return f"{sp['median_minutes']:5.1f} {sp['longest_idle_run']:2d} {'y' if sp['level_rose'] else 'n'}"
        print(f"{s:>4} | {fmt(early):>20} | {fmt(late):>20} | {early['chain_still'] if early else 0:2d}/"
              f"{late['chain_still'] if late else 0:2d} | {nd['overall_level']:3d} {nd['big_gk_index'] + 1:2d}-"
              f"{nd['small_gk_index'] + 1:<2d} {nd['hun_level']} | {ld['overall_level']:3d} "
              f"{ld['big_gk_index'] + 1:3d}-{ld['small_gk_index'] + 1:<2d} {ld['hun_level']} | "
              f"{'y' if ahead else 'n'} | {'y' if hour1 else 'n'} {'' if all(ok) else '  <- misses a goal'}")
    print(f"level cap {cap}; {len(seeds) - failures} of {len(seeds)} seeds meet every goal")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
