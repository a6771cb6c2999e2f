// Lighthouse's audits of the web game as a static host serves it (scripts/web_serve.py: precompressed
// files, the real types and headers), on a phone, in Debian's chromium: performance (goal 90, with
// its lab figures) and accessibility, best practices and SEO (goal 100 each).
// bench/web_lighthouse.sh installs the pinned Lighthouse and runs this; the failing audits are listed
// under a score below its goal.
//
// Performance varies from run to run on a shared machine, so it is measured QUEN_LIGHTHOUSE_RUNS
// times (3 by default), each run on a fresh profile, and judged by the median; each run's figures are
// printed, with the element of its largest paint as the page saw it (Lighthouse's own audit of that
// element cannot read this chromium's trace).
//
//   node bench/lighthouse/run.mjs DIST [PORT]
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import lighthouse from "lighthouse";
import { launchChromium } from "../../tests/web/browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const [dist, portArg] = process.argv.slice(2);
const port = Number(portArg || 8312);
const runs = Math.max(1, Number(process.env.QUEN_LIGHTHOUSE_RUNS || 3) || 1);
const GOALS = { performance: 90, accessibility: 100, "best-practices": 100, seo: 100 };
const CATEGORIES = Object.keys(GOALS);
// The lab figures behind the performance score.
const FIGURES = ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "interactive",
                 "speed-index", "cumulative-layout-shift"];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const score = (lhr, id) => Math.round(lhr.categories[id].score * 100);

// One Lighthouse run on a fresh browser; resolves to its report and the page's largest paints.
async function audit(url, categories) {
  const { browser, close } = await launchChromium();
  try {
    const page = await browser.newPage();
    const largest = [];
    page.on("console", (m) => { if (m.text().startsWith("quen-lcp ")) largest.push(m.text().slice(9)); });
    await page.evaluateOnNewDocument(() => {
      if (location.protocol !== "http:" && location.protocol !== "https:") return;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) {
          const el = e.element;
          const what = el ? el.tagName.toLowerCase() + (el.id ? "#" + el.id : "") + " " + JSON.stringify((el.textContent || "").trim().slice(0, 12)) : "(removed)";
          console.log("quen-lcp " + what + " at " + Math.round(e.startTime) + " ms, " + e.size + " px");
        }
      }).observe({ type: "largest-contentful-paint", buffered: true });
    });
    // Lighthouse drives the page itself (its own mobile emulation and throttling).
    const result = await lighthouse(url, { output: "json", logLevel: "error", onlyCategories: categories },
                                    { extends: "lighthouse:default", settings: { formFactor: "mobile" } }, page);
    return { lhr: result.lhr, largest };
  } finally {
    await close();
  }
}

const server = spawn("python3", [path.join(here, "../../scripts/web_serve.py"), "--port", String(port), path.resolve(dist)],
                     { stdio: ["ignore", "ignore", "ignore"] });
let failed = false;
try {
  await sleep(500);
  const url = "http://127.0.0.1:" + port + "/";
  const results = [];
  for (let i = 0; i < runs; ++i) {
    const r = await audit(url, i === 0 ? CATEGORIES : ["performance"]);
    results.push(r);
    const a = r.lhr.audits;
    console.log("  run " + (i + 1) + ": performance " + score(r.lhr, "performance") + "; " +
                FIGURES.map((f) => f.split("-").map((w) => w[0]).join("") + " " + a[f].displayValue).join(", ") +
                "; largest paint: " + (r.largest[r.largest.length - 1] || "none seen"));
  }
  // The run of the median score stands for the performance category.
  const byScore = [...results].sort((x, y) => score(x.lhr, "performance") - score(y.lhr, "performance"));
  const mid = byScore[Math.floor(byScore.length / 2)].lhr;
  for (const id of CATEGORIES) {
    const lhr = id === "performance" ? mid : results[0].lhr;
    const value = score(lhr, id);
    console.log("lighthouse " + id + ": " + value + " (goal " + GOALS[id] + ")" +
                (id === "performance" && runs > 1 ? ", the median of " + runs + " runs" : ""));
    if (id === "performance")
      for (const f of FIGURES) {
        const values = results.map((r) => r.lhr.audits[f].numericValue);
        const unit = f === "cumulative-layout-shift" ? "" : " ms";
        console.log("  " + f + ": " + lhr.audits[f].displayValue +
                    (runs > 1 ? " (median of the runs " + median(values).toFixed(unit ? 0 : 3) + unit + ")" : ""));
      }
    if (value < GOALS[id]) {
      failed = true;
      for (const ref of lhr.categories[id].auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) console.log("  - " + ref.id + ": " + audit.title);
      }
    }
  }
} finally {
  server.kill();
}
process.exit(failed ? 1 : 0);
