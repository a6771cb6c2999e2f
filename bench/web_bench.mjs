// The web game's budgets, measured in headless chromium on a phone's viewport (bench/web_bench.sh
// builds what it needs and runs this):
//   1. the bytes of every file the first visit fetches, the service worker's included, each counted
//      at gzip -9 (and, beside it, as the server sent them: brotli where the browser takes it):
//      goal at most 2.2 MB;
//   2. the time from navigation to the first frame beside a bare SDL2 page built the same way (its
//      canvas, the same font subset, one text, presented): goal at most 2x;
//   3. the main screen's frame in the browser beside the native frame of the main screen (the
//      busy one of sdl_main_bench, software renderer): goal at most 2x;
//   4. a mid-range phone: bench/web_phone.mjs says which.
//
//   node bench/web_bench.mjs DIST BARE [NATIVE_FRAME_US]
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { launchChromium, openPhonePage, PHONE } from "../tests/web/browser.mjs";
import { serve } from "../tests/web/serve.mjs";
import { phoneFigures } from "./web_phone.mjs";

const [dist, bare, nativeUs] = process.argv.slice(2);
const RUNS = 5;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function firstFrame(browser, url, phone) {
  const context = await browser.createBrowserContext();
  const page = await openPhonePage(context, phone);
  await page.goto(url);
  await page.waitForFunction(() => window.quenFrames && window.quenFrames.count > 0, { timeout: 120000, polling: 10 });
  const ms = await page.evaluate(() => window.quenFrames.first);
  await context.close();
  return ms;
}

const game = await serve(path.resolve(dist), { gzip: true });
const barePage = await serve(path.resolve(bare), { gzip: true });
const { browser, close } = await launchChromium();
try {
  // ---- 1. the first visit's bytes: every file it fetches, the page's and the service worker's
  // (which caches the whole build, the app icons too), each once, at gzip -9 whatever the server sent
  game.served.length = 0;
  {
    const context = await browser.createBrowserContext();
    const page = await openPhonePage(context, PHONE);
    await page.goto(game.url + "?slot=bench-size");
    await page.waitForFunction(() => window.quenFrames && window.quenFrames.count > 0, { timeout: 120000, polling: 10 });
    await page.evaluate(() => navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => true) : false);
    await sleep(1000);
    await context.close();
  }
  const seen = new Map(), sent = new Map();
  for (const s of game.served) {
    const file = path.join(path.resolve(dist), s.path.endsWith("/") ? s.path + "index.html" : s.path);
    if (!fs.existsSync(file)) continue;
    if (!seen.has(s.path)) seen.set(s.path, execFileSync("gzip", ["-9", "-n", "-c", file], { maxBuffer: 1 << 26 }).length);
    sent.set(s.path, s.bytes);
  }
  const sum = (m) => [...m.values()].reduce((a, b) => a + b, 0);
  console.log("first visit: " + (sum(seen) / 1e6).toFixed(3) + " MB at gzip -9 over " + seen.size +
              " files, the service worker's included (goal at most 2.2 MB); as served (brotli where taken) " +
              (sum(sent) / 1e6).toFixed(3) + " MB");
  for (const [p, b] of [...seen].sort((a, b) => b[1] - a[1])) console.log("  " + p.padEnd(24) + (b / 1e3).toFixed(1).padStart(7) + " kB");

  // ---- 2. navigation to the first frame, the game beside the bare page
  const gameMs = [], bareMs = [];
  for (let i = 0; i < RUNS; ++i) {
    gameMs.push(await firstFrame(browser, game.url + "?nosw=1&slot=bench-start" + i, PHONE));
    bareMs.push(await firstFrame(browser, barePage.url + "web_bare.html", PHONE));
  }
  const startRatio = median(gameMs) / median(bareMs);
  console.log("first frame: game median " + median(gameMs).toFixed(0) + " ms, bare SDL2 page " +
              median(bareMs).toFixed(0) + " ms, ratio " + startRatio.toFixed(2) + " (goal at most 2)");

  // ---- 3. the main screen's frame: the game's own time in each frame, and the page's frame rate
  for (const phone of [PHONE, { ...PHONE, deviceScaleFactor: 1 }]) {
    game.override("/bench-main.qs", Buffer.from(
      "press UI_Logo.btnPress 1\npress UI_Cover.btnStart\nwait 1.5\nexpect UI_Main shown\nwait 5\n"));
    const context = await browser.createBrowserContext();
    const page = await openPhonePage(context, phone);
    await page.goto(game.url + "?nosw=1&seed=7&date=2026-12-23&slot=bench-frame-" + phone.deviceScaleFactor +
                    "&script=bench-main.qs");
    await page.waitForFunction(() => window.quenScript, { timeout: 300000, polling: 100 });
    // The frames of the last wait: the main screen alone.
    const steps = await page.evaluate(() => window.quenFrames.recent.slice(-200));
    await context.close();
    const stepUs = median(steps) * 1000;
    let line = "main screen at pixel ratio " + phone.deviceScaleFactor + ": game frame median " +
               (stepUs / 1000).toFixed(2) + " ms";
    if (nativeUs) line += ", native " + (Number(nativeUs) / 1000).toFixed(2) + " ms, ratio " +
                          (stepUs / Number(nativeUs)).toFixed(2) + " (goal at most 2)";
    console.log(line);
  }

  // ---- 4. a mid-range phone (bench/web_phone.mjs)
  await phoneFigures(browser, game, barePage);
} finally {
  await close();
  await game.close();
  await barePage.close();
}
