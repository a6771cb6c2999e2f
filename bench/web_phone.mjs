// The web game on a mid-range phone, in headless chromium (390 x 844, pixel ratio 3, touch, the CPU
// throttled 4x as DevTools does it); part of bench/web_bench.mjs, or alone:
//   node bench/web_phone.mjs DIST BARE
// The page is composited as a phone's browser composites it, on a GPU: SwiftShader stands in for
// the phone's GPU in chromium's GPU process (launchChromium's `gpu`). Chromium's software
// compositing (--disable-gpu, the browser tests' way) reads a drawn WebGL canvas back whole on the
// page's thread at every frame, which a phone never does; its figures for the readback page and the
// idle main screen are printed after the others, for the difference.
// It measures:
//   - the first frame beside the bare SDL2 page's under the same throttle: goal at most 2x;
//   - the longest main-thread task after the first frame in each phase of a session
//     (bench/web_phases.qs: the idle main screen, forging 20 times, a stage battle at x3, a finger
//     drag through the roster, the roster at 1 000 interns, a chat conversation): goal none over
//     50 ms; and the SVGs rasterised on the page's own thread after the first frame: goal none;
//   - beside them, the least any frame that draws costs there: a page that only clears a WebGL
//     canvas of the same size every frame (bench/web_readback.html), its longest task in 5 s;
//   - the wasm heap and the most texture the page's GL held at once (pictures, text, the layers and
//     the kept frame, counted at the GL's texImage2D calls): goal at most 256 MiB together;
//   - the same player coming back: the pictures the main screen left out in the frames after
//     开始游戏: goal none.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { canvasPoint, launchChromium, openPhonePage, PHONE, waitForScript } from "../tests/web/browser.mjs";
import { serve } from "../tests/web/serve.mjs";

// A mid-range phone's CPU, as DevTools emulates it.
const THROTTLE = 4;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function throttle(page) {
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: THROTTLE });
}

async function slowFirstFrame(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await openPhonePage(context, PHONE);
  await throttle(page);
  await page.goto(url);
  await page.waitForFunction(() => window.quenFrames && window.quenFrames.count > 0, { timeout: 300000, polling: 10 });
  const ms = await page.evaluate(() => window.quenFrames.first);
  await context.close();
  return ms;
}

// `software`: a browser composited in software, for the reference figures; the phone's own figures
// come from a GPU-composited browser of its own.
export async function phoneFigures(software, game, barePage) {
  const gpu = await launchChromium({ gpu: true });
  try {
    await phoneOnGpu(gpu.browser, game, barePage);
  } finally {
    await gpu.close();
  }
  console.log("for reference, the same browser compositing in software (--disable-gpu), which reads every drawn frame back:");
  await readbackFloor(software);
  await phoneSession(software, game, { idleOnly: true });
}

async function phoneOnGpu(browser, game, barePage) {
  console.log("a phone's browser, composited on its GPU (SwiftShader standing in for it):");
  const slowGame = [], slowBare = [];
  for (let i = 0; i < 3; ++i) {
    slowGame.push(await slowFirstFrame(browser, game.url + "?nosw=1&slot=bench-slow" + i));
    slowBare.push(await slowFirstFrame(browser, barePage.url + "web_bare.html"));
  }
  console.log("first frame at " + THROTTLE + "x CPU throttle: game median " + median(slowGame).toFixed(0) + " ms (" +
              slowGame.map((x) => x.toFixed(0)).join(", ") + "), bare SDL2 page " + median(slowBare).toFixed(0) +
              " ms, ratio " + (median(slowGame) / median(slowBare)).toFixed(2) + " (goal at most 2)");
  await phoneSession(browser, game);
  await readbackFloor(browser);
}

// The least a frame that draws costs the page: the longest task of a page that clears a canvas of
// the same size every frame and does nothing else, under the same throttle. Composited in software,
// every such frame is read back whole in its task, and no phase that changes its picture every
// frame can go below it.
export async function readbackFloor(browser) {
  const bench = await serve(path.dirname(fileURLToPath(import.meta.url)));
  const context = await browser.createBrowserContext();
  const page = await openPhonePage(context, PHONE);
  await page.evaluateOnNewDocument(() => {
    window.quenLongTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.quenLongTasks.push(e.duration);
    }).observe({ type: "longtask", buffered: true });
  });
  await throttle(page);
  await page.goto(bench.url + "web_readback.html");
  await page.waitForFunction(() => window.readbackFrames > 10, { timeout: 60000 });
  const from = await page.evaluate(() => [window.readbackFrames, window.quenLongTasks.length]);
  await new Promise((r) => setTimeout(r, 5000));
  const [frames, tasks] = await page.evaluate((n) => [window.readbackFrames - n[0], window.quenLongTasks.slice(n[1])], from);
  console.log("  a page that only clears its canvas (" + PHONE.width * PHONE.deviceScaleFactor + " x " +
              PHONE.height * PHONE.deviceScaleFactor + ") every frame: longest task " +
              Math.max(0, ...tasks).toFixed(0) + " ms, " + tasks.length + " over 50 ms in " + frames + " frames of 5 s");
  await context.close();
  await bench.close();
}

// The phases of bench/web_phases.qs under the throttle (each starts at a line the script prints, the
// game's own log lines and the roster's place aside), each with the longest main-thread task
// (the browser's long-task entries, 50 ms and over) that starts inside it, after the first frame;
// then the same player coming back.
// `idleOnly`: the idle main screen alone (the script up to the second phase's line), no return.
async function phoneSession(browser, game, { idleOnly = false } = {}) {
  const PHASES = ["idle main screen", "forging 20 times", "stage battle at x3", "finger drag through the roster",
                  "roster at 1 000 interns", "chat conversation"].slice(0, idleOnly ? 1 : undefined);
  let script = fs.readFileSync(new URL("./web_phases.qs", import.meta.url), "utf8");
  if (idleOnly) {
    const lines = script.split("\n"), mark = "print pref total_power";
    const second = lines.indexOf(mark, lines.indexOf(mark) + 1);
    script = lines.slice(0, second + 1).join("\n") + "\n";
  }
  game.override("/bench-phases.qs", Buffer.from(script));
  // A returning player: the same save, the cover for two seconds, then 开始游戏.
  game.override("/bench-return.qs", Buffer.from("wait 2\nprint pref total_power\npress UI_Cover.btnStart\nwait 1.5\nprint pref total_power\n"));
  const context = await browser.createBrowserContext();
  const page = await openPhonePage(context, PHONE);
  // Long tasks, and the moment of every line the game prints with the pictures left out so far.
  await page.evaluateOnNewDocument(() => {
    window.quenLongTasks = [];
    window.quenMarks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.quenLongTasks.push([e.startTime, e.duration]);
    }).observe({ type: "longtask", buffered: true });
    const log = console.log;
    console.log = function (...args) {
      const m = window.Module;
      window.quenMarks.push([performance.now(), String(args[0]), m && m._quen_pictures_missing ? m._quen_pictures_missing() : 0]);
      return log.apply(this, args);
    };
  });
  await throttle(page);
  const query = "?nosw=1&seed=7&date=2026-12-23&ads=success&slot=bench-phases&script=";
  await page.goto(game.url + query + "bench-phases.qs");
  const verdict = await waitForScript(page, {
    timeout: 900000,
    onLine: async (line) => {
      const m = /^(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)$/.exec(line);
      if (!m) return;
      // The roster: a finger from its lower part upwards and back, slowly.
      const [x, y, , h] = m.slice(1).map(Number);
      const from = await canvasPoint(page, x, y - h * 0.35), to = await canvasPoint(page, x, y + h * 0.35);
      for (const [a, b] of [[from, to], [to, from]]) {
        await page.touchscreen.touchStart(a.x, a.y);
        for (let i = 1; i <= 20; ++i) await page.touchscreen.touchMove(a.x, a.y + ((b.y - a.y) * i) / 20);
        await page.touchscreen.touchEnd();
      }
    },
  });
  const { tasks, marks, first, heap, pictures, textures, onThread } = await page.evaluate(() => ({
    tasks: window.quenLongTasks, marks: window.quenMarks.filter((m) => !/^\[quen\]| /.test(m[1])).map((m) => m[0]),
    first: window.quenFrames.first || 0, heap: Module.HEAP8 ? Module.HEAP8.length : 0,
    pictures: Module._quen_picture_bytes ? Module._quen_picture_bytes() : -1,
    textures: Module.quenTexturePeak ? Module.quenTexturePeak() : -1,
    onThread: Module._quen_rasters_on_page_thread ? Module._quen_rasters_on_page_thread() : -1,
  }));
  if (verdict.status !== 0) console.log("phone session: the script failed (" + verdict.status + "): " + verdict.error);
  if (!idleOnly) console.log("phone session at " + THROTTLE + "x CPU throttle, pixel ratio 3, after the first frame:");
  for (let i = 0; i < PHASES.length; ++i) {
    const from = marks[i], to = marks[i + 1];
    if (from === undefined || to === undefined) {
      console.log("  " + PHASES[i].padEnd(32) + "not reached");
      continue;
    }
    const inside = tasks.filter(([t]) => t >= from && t < to && t >= first);
    const longest = inside.reduce((a, [, d]) => Math.max(a, d), 0);
    console.log("  " + PHASES[i].padEnd(32) + "longest task " + longest.toFixed(0).padStart(5) + " ms, " +
                String(inside.length).padStart(3) + " over 50 ms in " + ((to - from) / 1000).toFixed(1) + " s" +
                (longest > 50 ? "  (goal none over 50 ms)" : ""));
  }
  if (idleOnly) {
    await context.close();
    return;
  }
  console.log("  SVGs rasterised on the page's thread after the first frame: " + onThread + " (goal none)");
  const mib = (b) => (b / (1 << 20)).toFixed(0);
  console.log("  memory: wasm heap " + mib(heap) + " MiB, textures at their most " + mib(textures) +
              " MiB (pictures, text, layers, the kept frame; pictures at the end " + mib(pictures) + "), together " +
              mib(heap + Math.max(0, textures)) + " MiB (goal at most 256)");

  await page.goto(game.url + query + "bench-return.qs");
  await waitForScript(page, { timeout: 300000 });
  const seen = await page.evaluate(() => window.quenMarks.filter((m) => !/^\[quen\]| /.test(m[1])).map((m) => m[2]));
  console.log("  returning player: " + (seen.length === 2 ? seen[1] - seen[0] : "?") +
              " pictures left out in the frames of the 1.5 s after 开始游戏 (goal none)");
  await context.close();
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dist, bare] = process.argv.slice(2);
  const game = await serve(path.resolve(dist), { gzip: true });
  const barePage = await serve(path.resolve(bare), { gzip: true });
  const { browser, close } = await launchChromium();
  try {
    await phoneFigures(browser, game, barePage);
  } finally {
    await close();
    await game.close();
    await barePage.close();
  }
}
