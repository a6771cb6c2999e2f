#!/usr/bin/env python3
"""Runs quen-sim over many seeds, sums the runs up day by day and checks the balance goals.

    python3 tools/sim_sweep.py [--seeds 1-20] [--days 90] [--hours 1] [--policy both|noads|ads]
                               [--jobs N] [--assets DIR] [--sim build/quen-sim] [--out DIR]

Every (policy, seed) is one quen-sim run of --hours a day for --days days; all cores run by default
(--jobs). With --assets DIR every run is made twice, once on today's tables (assets/) and once on the
variant DIR, and both are printed and plotted side by side.

Written to --out (default /tmp/quen-sim-sweep):
  runs/TABLES-POLICY-SEED.json  each run's summary (its per_day rows included);
  sweep.json                    the per-day bands, the goals and the seeds that miss each of them;
  sweep.png                     the bands (p10..p90 shaded, p50 drawn) of every measure by day.

The goals (a goal whose span the run does not reach is not checked):
  both policies: never two idle days in a row; the level rising over each span (days 2-10, 11-30,
      31-60, 61-90); no chance or resistance on the values panel above 100 % (per_day max_chance);
  noads: median minutes a day at least 15 in each span;
  ads: below the level cap on the last day; ahead of noads in stage and contracts on every day;
  the first hour (noads, day 1): chapter 3 passed, the first contract signed, a promotion, an intern.
The exit status is 0 when every checked goal holds on every seed.
"""
import argparse
import concurrent.futures
import csv
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SPANS = [(2, 10), (11, 30), (31, 60), (61, 90)]
MIN_MINUTES = 15

# The per-day measures that get bands: (name in the JSON and on the chart, how a per_day row gives it).
MEASURES = [
    ("level", lambda d: d["overall_level"]),
    ("chapter", lambda d: d["big_gk_index"] + 1),
    ("minutes", lambda d: d["minutes"]),
    ("interns", lambda d: d["interns"]),
    ("interns_working", lambda d: d.get("interns_working", 0)),
    ("colleagues_open", lambda d: d.get("partners_open", 0)),
    ("colleague_levels", lambda d: sum(d["partner_levels"])),
    ("furnace", lambda d: d.get("luzi_level", 0)),
    ("contracts", lambda d: d["hun_level"]),
    ("awakenings", lambda d: d.get("awakenings", 0)),
    ("cash", lambda d: d.get("total_money", 0)),
    ("stones_given", lambda d: d.get("gifts", 0)),
    ("max_chance", lambda d: d.get("max_chance", 0)),
]


def parse_seeds(text):
    lo, _, hi = text.partition("-")
    lo, hi = int(lo), int(hi or lo)
    if lo < 0 or hi < lo:
        raise argparse.ArgumentTypeError(f"bad seed range {text!r}")
    return list(range(lo, hi + 1))


def run_one(sim, tables, assets, policy, seed, days, hours, runs):
    cmd = [sim, "--policy", policy, "--hours", str(hours), "--days", str(days), "--seed", str(seed), "--summary"]
    if assets:
        cmd += ["--assets", str(assets)]
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} failed ({done.returncode}): {done.stderr.strip()[-400:]}")
    text = done.stdout.strip().splitlines()[-1]
    (runs / f"{tables}-{policy}-{seed}.json").write_text(text + "\n")
    return tables, policy, seed, json.loads(text)


def percentile(sorted_values, p):
    """The p-th percentile (0..100) by linear interpolation between the closest ranks."""
    if not sorted_values:
        return None
    k = (len(sorted_values) - 1) * p / 100
    f = int(k)
    c = min(f + 1, len(sorted_values) - 1)
    return sorted_values[f] + (sorted_values[c] - sorted_values[f]) * (k - f)


def bands(summaries, days):
    """measure -> list over days of [p10, p50, p90] across the seeds."""
    out = {}
    for name, get in MEASURES:
        rows = []
        for day in range(days):
            vals = sorted(get(s["per_day"][day]) for s in summaries if len(s["per_day"]) > day)
            rows.append([round(percentile(vals, p), 2) if vals else None for p in (10, 50, 90)])
        out[name] = rows
    return out


def longest_idle_run(per_day):
    run_, longest = 0, 0
    for d in per_day:
        run_ = run_ + 1 if d["idle"] else 0
        longest = max(longest, run_)
    return longest


def level_cap(assets):
    with open(Path(assets) / "data" / "level_name.csv", encoding="utf-8", newline="") as f:
        return 10 * (len(list(csv.reader(f))) - 2)


def first_hour(s):
    m = s["milestones"]
    done = all(m[k] is not None and m[k]["day"] == 1 and m[k]["minute"] < 60
               for k in ("chapter_3_done", "ring_1", "first_promotion"))
    return done and s["per_day"][0]["interns"] >= 1


def stage(d):
    return 10 * d["big_gk_index"] + d["small_gk_index"]


def goals(results, seeds, days, cap):
    """goal name -> {"checked": seeds looked at, "failing": [seeds]} for one table set."""
    g = {}

    def check(name, seed, holds):
        entry = g.setdefault(name, {"checked": 0, "failing": []})
        entry["checked"] += 1
        if not holds:
            entry["failing"].append(seed)

    for seed in seeds:
        for policy in ("noads", "ads"):
            s = results.get((policy, seed))
            if not s:
                continue
            pd = s["per_day"]
            check(f"{policy}: no two idle days in a row", seed, longest_idle_run(pd) <= 1)
            check(f"{policy}: no chance above 100 %", seed, max(d.get("max_chance", 0) for d in pd) <= 100)
            for lo, hi in SPANS:
                if days < hi:
                    continue
                span = [d for d in pd if lo <= d["day"] <= hi]
                before = pd[lo - 2]["overall_level"]  # the day before the span
                check(f"{policy}: level rising in days {lo}-{hi}", seed, span[-1]["overall_level"] > before)
                if policy == "noads":
                    check(f"noads: median minutes >= {MIN_MINUTES} in days {lo}-{hi}", seed,
                          statistics.median(d["minutes"] for d in span) >= MIN_MINUTES)
            if policy == "ads":
                check("ads: below the level cap on the last day", seed, pd[-1]["overall_level"] < cap)
            else:
                check("noads: the first hour", seed, first_hour(s))
        n, a = results.get(("noads", seed)), results.get(("ads", seed))
        if n and a:
            check("ads ahead of noads every day (stage and contracts)", seed,
                  all(stage(x) >= stage(y) and x["hun_level"] >= y["hun_level"]
                      for x, y in zip(a["per_day"], n["per_day"])))
    return g


def write_chart(path, sweep, days):
    """One panel per measure, the p10-p90 band shaded and p50 drawn, for every policy and table set."""
    data = path.with_suffix(".dat")
    series = []  # (index in the data file, label, colour)
    colours = {"today-noads": "#2f6fd6", "today-ads": "#d6452f", "variant-noads": "#1a9e6e", "variant-ads": "#d9a400"}
    with open(data, "w") as f:
        for tables, per_table in sweep["tables"].items():
            for policy, entry in per_table["policies"].items():
                f.write(f"# {tables} {policy}\n")
                for day in range(days):
                    cells = [str(day + 1)]
                    for name, _ in MEASURES:
                        b = entry["bands"][name][day]
                        cells += ["NaN" if v is None else str(v) for v in b]
                    f.write(" ".join(cells) + "\n")
                f.write("\n\n")
                series.append((len(series), f"{policy} ({tables})", colours.get(f"{tables}-{policy}", "#7b2fbe")))
    cols, rows = 4, (len(MEASURES) + 3) // 4
    gp = [f"set terminal pngcairo size {cols * 420},{rows * 300} font 'Noto Sans CJK SC,9'",
          f"set output '{path}'", f"set multiplot layout {rows},{cols} title "
          f"'quen-sim sweep: seeds {sweep['seeds']}, {days} days, p10-p90 shaded, p50 line'",
          "set termoption noenhanced", "set grid", "set key top left font ',7'", "set style fill transparent solid 0.22 noborder",
          f"set xrange [1:{max(days, 2)}]", "set xlabel 'day'"] + (["set xtics 1"] if days <= 15 else [])
    for m, (name, _) in enumerate(MEASURES):
        c = 2 + 3 * m  # p10 column; p50 and p90 follow
        plots = []
        for idx, label, colour in series:
            plots.append(f"'{data}' index {idx} using 1:{c}:{c + 2} with filledcurves lc rgb '{colour}' notitle")
            plots.append(f"'{data}' index {idx} using 1:{c + 1} with lines lw 2 lc rgb '{colour}' title '{label}'")
        gp.append(f"set title '{name}'")
        gp.append("plot " + ", \\\n     ".join(plots))
    gp.append("unset multiplot")
    script = path.with_suffix(".gp")
    script.write_text("\n".join(gp) + "\n")
    done = subprocess.run(["gnuplot", str(script)], capture_output=True, text=True)
    if done.returncode != 0:
        print(f"sim_sweep: no chart: {done.stderr.strip()[-300:]}", file=sys.stderr)
        return False
    return True


def print_summary(sweep, days):
    for tables, per_table in sweep["tables"].items():
        print(f"== tables: {tables} ({per_table['assets']}), level cap {per_table['level_cap']}")
        for policy, entry in per_table["policies"].items():
            print(f"  {policy}: p10/p50/p90 on days " + ", ".join(
                str(d) for d in report_days(days)))
            for name, _ in MEASURES:
                cells = []
                for d in report_days(days):
                    b = entry["bands"][name][d - 1]
                    cells.append("/".join("-" if v is None else f"{v:g}" for v in b))
                print(f"    {name:>16}: " + "  ".join(f"{c:>16}" for c in cells))
        for name, g in per_table["goals"].items():
            f = g["failing"]
            state = "holds" if not f else f"MISSED on {len(f)} seed(s): {' '.join(map(str, f[:40]))}" + (
                " ..." if len(f) > 40 else "")
            print(f"  goal {name}: {g['checked']} checked, {state}")


def report_days(days):
    """Days 1, 2, 10, 30, 60 and 90 as far as the run goes, and always its last day."""
    picks = [d for d in (1, 2, 10, 30, 60, 90) if d < days]
    return picks + [days]


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--sim", default=str(ROOT / "build" / "quen-sim"))
    ap.add_argument("--seeds", type=parse_seeds, default=parse_seeds("1-20"))
    ap.add_argument("--days", type=int, default=90)
    ap.add_argument("--hours", type=float, default=1)
    ap.add_argument("--policy", choices=("both", "noads", "ads"), default="both")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--assets", help="a table variant (an assets folder) to run beside today's")
    ap.add_argument("--out", default="/tmp/quen-sim-sweep")
    a = ap.parse_args(argv)
    if a.days < 1 or a.hours <= 0 or a.jobs < 1:
        ap.error("--days and --jobs must be at least 1, --hours above 0")
    if not Path(a.sim).is_file():
        ap.error(f"no simulator at {a.sim} (build it first, see README)")
    table_sets = {"today": ROOT / "assets"}
    if a.assets:
        if not (Path(a.assets) / "data" / "level_name.csv").is_file():
            ap.error(f"--assets {a.assets}: no data/level_name.csv there")
        table_sets["variant"] = Path(a.assets).resolve()
    policies = ["noads", "ads"] if a.policy == "both" else [a.policy]
    out = Path(a.out)
    runs = out / "runs"
    runs.mkdir(parents=True, exist_ok=True)
    results = {t: {} for t in table_sets}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        # The longest runs (ads plays its whole hour every day) first, so the pool ends together.
        jobs = [pool.submit(run_one, a.sim, t, path if t != "today" else None, p, s, a.days, a.hours, runs)
                for p in reversed(policies) for s in a.seeds for t, path in table_sets.items()]
        for j in concurrent.futures.as_completed(jobs):
            tables, policy, seed, summary = j.result()
            results[tables][(policy, seed)] = summary
    sweep = {"seeds": f"{a.seeds[0]}-{a.seeds[-1]}", "days": a.days, "hours": a.hours, "tables": {}}
    all_hold = True
    for t, path in table_sets.items():
        cap = level_cap(path)
        entry = {"assets": str(path), "level_cap": cap, "policies": {},
                 "goals": goals(results[t], a.seeds, a.days, cap)}
        for p in policies:
            summaries = [results[t][(p, s)] for s in a.seeds]
            entry["policies"][p] = {"bands": bands(summaries, a.days),
                                    "dead_ends": sorted(s["seed"] for s in summaries if s["dead_end"])}
        all_hold = all_hold and all(not g["failing"] for g in entry["goals"].values())
        sweep["tables"][t] = entry
    (out / "sweep.json").write_text(json.dumps(sweep, indent=1) + "\n")
    print_summary(sweep, a.days)
    chart = out / "sweep.png"
    if write_chart(chart, sweep, a.days):
        print(f"chart: {chart}")
    print(f"results: {out / 'sweep.json'}; every goal {'holds' if all_hold else 'does NOT hold'}")
    return 0 if all_hold else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
