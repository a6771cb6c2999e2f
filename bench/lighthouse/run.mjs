// Lighthouse's audits of the web game as a static host serves it (scripts/web_serve.py: precompressed
// files, the real types and headers), on a phone, in Debian's chromium: performance (goal 90, with
// its lab figures) and accessibility, best practices and SEO (goal 100 each).
// bench/web_lighthouse.sh installs the pinned Lighthouse and runs this; the failing audits are listed
// under a score below its goal.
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
const GOALS = { performance: 90, accessibility: 100, "best-practices": 100, seo: 100 };
const CATEGORIES = Object.keys(GOALS);
// The lab figures behind the performance score.
const FIGURES = ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "interactive",
                 "speed-index", "cumulative-layout-shift"];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = spawn("python3", [path.join(here, "../../scripts/web_serve.py"), "--port", String(port), path.resolve(dist)],
                     { stdio: ["ignore", "ignore", "ignore"] });
let failed = false;
const { browser, close } = await launchChromium();
try {
  await sleep(500);
  const url = "http://127.0.0.1:" + port + "/";
  const page = await browser.newPage();
  // Lighthouse drives the page itself (its own mobile emulation and throttling).
  const result = await lighthouse(url, { output: "json", logLevel: "error", onlyCategories: CATEGORIES },
                                  { extends: "lighthouse:default", settings: { formFactor: "mobile" } }, page);
  const lhr = result.lhr;
  for (const id of CATEGORIES) {
    const cat = lhr.categories[id];
    const score = Math.round(cat.score * 100);
    console.log("lighthouse " + id + ": " + score + " (goal " + GOALS[id] + ")");
    if (id === "performance")
      for (const f of FIGURES) console.log("  " + f + ": " + lhr.audits[f].displayValue);
    if (score < GOALS[id]) {
      failed = true;
      for (const ref of cat.auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) console.log("  - " + ref.id + ": " + audit.title);
      }
    }
  }
} finally {
  await close();
  server.kill();
}
process.exit(failed ? 1 : 0);
