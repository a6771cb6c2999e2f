// The web game in Debian's chromium, headless, on a phone's viewport with touch: a new player's
// journey by finger and script, the save kept across reloads and apart per slot, the offline start,
// the installability check, script verdicts both ways, and a broken table's message in the page.
//
//   node tests/web/browser_test.mjs [DIST]     (DIST: build-web/dist; scripts/test.sh runs it)
//
// Exits 0 when every check held, 1 otherwise, naming each failed check.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium, openPhonePage, canvasPoint, waitForScript, checks, PHONE } from "./browser.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.resolve(process.argv[2] || path.join(here, "../../build-web/dist"));
const { check, failures } = checks();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const srv = await serve(dist);
const serveScript = (name, text) => srv.override("/scripts/" + name, Buffer.from(text));
const { browser, close } = await launchChromium();
const OPTIONS = "seed=7&date=2026-12-23&ads=success";
const PHONE_16_9 = { ...PHONE, width: 360, height: 640 };
// The screenshots of the page's own states, for a person to look at.
const shots = path.join(dist, "..", "shots");
fs.mkdirSync(shots, { recursive: true });

try {
  // ---- The journey: real touch for consent, the cover, a forge and wearing, and a drag of the
  // roster; the script the page runs meanwhile says where to touch (`where`), waits while the
  // finger acts, and checks what the touch did. The rest (a battle, a recruit, a chat) by script.
  const journey = fs.readFileSync(path.join(here, "journey.qs"), "utf8");
  serveScript("journey.qs", journey);
  const page = await openPhonePage(browser);
  // Every write of the save to IndexedDB, and whether it was asked for inside an animation frame's
  // task (the frame itself) or in a task of its own after it, as the game's saves are.
  await page.evaluateOnNewDocument(() => {
    window.quenPersists = { inFrame: 0, after: 0 };
    let inFrame = false;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => {
      inFrame = true;
      try { cb(t); } finally { inFrame = false; }
    });
    let mod;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get: () => mod,
      set: (m) => {
        if (m && typeof m.quenPersist === "function" && !m.quenPersistCounted) {
          const persist = m.quenPersist;
          m.quenPersist = function (...args) {
            window.quenPersists[inFrame ? "inFrame" : "after"]++;
            return persist.apply(this, args);
          };
          m.quenPersistCounted = true;
        }
        mod = m;
      },
    });
  });
  await page.goto(srv.url + "?" + OPTIONS + "&slot=journey&script=scripts/journey.qs");
  // What the test does at each `where` line of the script, in order.
  const plan = ["note", "tap", "tap", "tap", "tap", "note", "drag", "note"];
  const places = [];
  const verdict = await waitForScript(page, {
    timeout: 600000,  // a loaded machine draws a few frames a second
    onLine: async (line) => {
      const m = /^(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)$/.exec(line);
      if (!m || places.length >= plan.length) return;
      const [x, y, , h] = m.slice(1).map(Number);
      const action = plan[places.length];
      places.push({ x, y, h });
      if (action === "tap") {
        const p = await canvasPoint(page, x, y);
        await page.touchscreen.tap(p.x, p.y);
      } else if (action === "drag") {
        // A finger from the lower part of the roster up by half its height.
        const from = await canvasPoint(page, x, y - h / 4), to = await canvasPoint(page, x, y + h / 4);
        await page.touchscreen.touchStart(from.x, from.y);
        for (let i = 1; i <= 12; ++i) {
          await page.touchscreen.touchMove(from.x, from.y + ((to.y - from.y) * i) / 12);
          await sleep(16);
        }
        await page.touchscreen.touchEnd();
      }
    },
  });
  check(verdict.status === 0, "the journey by touch and script holds (" + verdict.status + ")\n" + verdict.error);
  check(places.length === plan.length && places[7].y > places[5].y + 50,
    "a drag by finger scrolls the intern roster up (content at " + (places[5] && places[5].y) + ", then " +
    (places[7] && places[7].y) + ")");
  const before = lastDump(verdict.output);
  // The script's own `set pref` lines store in the frame that runs them; the player's taps never do.
  const persists = await page.evaluate(() => window.quenPersists);
  const scriptStores = (journey.match(/^set pref /gm) || []).length;
  check(persists.after >= 3 && persists.inFrame <= scriptStores,
    "the taps' saves are written after their frames, not in them (" + JSON.stringify(persists) + ", " +
    scriptStores + " stored by the script itself)");

  // ---- A reload keeps everything; the check runs as a script on the same slot.
  serveScript("reload.qs", fs.readFileSync(path.join(here, "reload.qs"), "utf8"));
  await page.goto(srv.url + "?" + OPTIONS + "&slot=journey&script=scripts/reload.qs");
  const after = await waitForScript(page);
  check(after.status === 0, "after a reload the player is where they were (" + after.status + ")\n" + after.error);
  const kept = lastDump(after.output);
  const lost = Object.keys(before).filter((k) => JSON.stringify(before[k]) !== JSON.stringify(kept[k]));
  check(Object.keys(before).length > 0 && lost.length === 0,
    "the reload keeps every stored value" + (lost.length ? " (changed: " + lost.join(", ") + ")" : ""));

  // ---- A second slot starts fresh.
  serveScript("fresh.qs", "expect UI_Logo shown\nexpect pref total_money 10\nexpect pref chou_count 0\n");
  await page.goto(srv.url + "?" + OPTIONS + "&slot=second&script=scripts/fresh.qs");
  const fresh = await waitForScript(page);
  check(fresh.status === 0, "a second slot starts with a new player (" + fresh.status + ")\n" + fresh.error);

  // ---- Verdicts both ways: a line that fails says so with status 1.
  serveScript("fails.qs", "expect UI_Logo shown\nexpect UI_Main shown\n");
  await page.goto(srv.url + "?" + OPTIONS + "&slot=verdict&script=scripts/fails.qs");
  const failed = await waitForScript(page);
  check(failed.status === 1 && /script line 2/.test(failed.error),
    "a failing script line gives status 1 and its message (" + failed.status + ": " + failed.error + ")");

  // ---- The settings dialog by touch on a 16:9 phone and a tall one: nothing of the page over the
  // canvas, the export a download, a refused import told in Chinese, a good one asked then made,
  // the earlier save restored, the back gesture closing the dialog.
  for (const [name, phone] of [["360x640", PHONE_16_9], ["390x844", PHONE]]) {
    const p = await openPhonePage(browser, phone);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "quen-import-"));
    const badFile = path.join(dir, "bad.json"), goodFile = path.join(dir, "good.json");
    fs.writeFileSync(badFile, JSON.stringify({ total_money: "lots" }));
    serveScript("settings.qs", fs.readFileSync(path.join(here, "settings.qs"), "utf8"));
    await p.evaluateOnNewDocument(() => {
      const make = URL.createObjectURL;
      // The game's own pictures pass through object URLs too (SVGs the browser decodes): only
      // the save, a JSON file, is the export.
      URL.createObjectURL = (blob) => {
        if (blob.type === "application/json") window.exportedSave = blob.text();
        return make(blob);
      };
    });
    await p.goto(srv.url + "?" + OPTIONS + "&slot=settings" + name.replace("x", "_") + "&script=scripts/settings.qs");
    const plan = ["tap", "tap", "tap", "tap", "choose-bad", "choose-good", "tap", "back"];
    let done = 0, covered = [], overlays = [], backStayed = null;
    const result = await waitForScript(p, {
      timeout: 600000,
      onLine: async (line) => {
        const m = /^(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)$/.exec(line);
        if (!m || done >= plan.length) return;
        const [x, y] = m.slice(1).map(Number);
        const action = plan[done++];
        const at = await canvasPoint(p, x, y);
        const top = await p.evaluate((px, py) => document.elementFromPoint(px, py).id, at.x, at.y);
        if (top !== "canvas") covered.push(action + " at " + x + "," + y + " is under #" + top);
        overlays.push(...await p.evaluate(() => [...document.body.querySelectorAll("body *")]
          .filter((e) => e.id !== "canvas" && e.tagName !== "SCRIPT" && e.tagName !== "MAIN" && e.getClientRects().length > 0 &&
                  getComputedStyle(e).display !== "none" && getComputedStyle(e).visibility !== "hidden")
          .map((e) => e.id || e.tagName)));
        if (action === "tap") {
          await p.touchscreen.tap(at.x, at.y);
        } else if (action.startsWith("choose")) {
          if (action === "choose-good") {
            const exported = JSON.parse(await p.evaluate(() => window.exportedSave));
            fs.writeFileSync(goodFile, JSON.stringify({ ...exported, total_money: 4242 }));
          }
          const [chooser] = await Promise.all([p.waitForFileChooser({ timeout: 10000 }), p.touchscreen.tap(at.x, at.y)]);
          await chooser.accept([action === "choose-good" ? goodFile : badFile]);
        } else if (action === "back") {
          const before = p.url();
          await p.evaluate(() => history.back());
          await sleep(500);
          backStayed = p.url() === before;
        }
      },
    });
    check(result.status === 0 && done === plan.length,
      name + ": settings by touch: export, a refused and a confirmed import, the restore, back (" + result.status + ", " +
      done + " steps)\n" + result.error);
    check(covered.length === 0, name + ": nothing of the page covers what the finger taps " + JSON.stringify(covered));
    check(backStayed === true, name + ": the back gesture closes the dialog and the page stays");
    check(overlays.length === 0, name + ": no page element is shown over the game while it is played " + JSON.stringify(overlays));
    fs.rmSync(dir, { recursive: true, force: true });
    await p.close();
  }

  // ---- A second tab of the same slot does not start a second game on it.
  {
    const first = await openPhonePage(browser);
    await first.goto(srv.url + "?" + OPTIONS + "&slot=twotabs");
    await first.waitForFunction(() => window.quenFrames.count > 0, { timeout: 60000 });
    const second = await openPhonePage(browser);
    await second.goto(srv.url + "?" + OPTIONS + "&slot=twotabs");
    const said = await second.waitForFunction(
      () => document.getElementById("notice").classList.contains("shown") && document.getElementById("notice").innerText,
      { timeout: 30000 }).then((h) => h.jsonValue()).catch(() => "");
    const secondRan = await second.evaluate(() => window.quenFrames.count);
    await first.bringToFront();  // a tab in the background draws no frames
    await sleep(500);
    const firstOn = await first.evaluate(() => window.quenFrames.count);
    await sleep(1000);
    const firstLater = await first.evaluate(() => window.quenFrames.count);
    check(/游戏已在别处打开/.test(said) && secondRan === 0 && firstLater > firstOn,
      "a second tab of a slot says the game is open elsewhere and the first plays on: " + JSON.stringify(said));
    await second.close();
    await first.close();
  }

  // ---- The browser reads pictures together or in pieces, and each comes back as it does alone and
  // whole. Small pictures asked for in one task are stacked in one SVG: two of the buttons name
  // their gradients alike, so shared ids or rows read from the wrong place would show. A broken
  // picture among others costs them nothing (the stack is asked again picture by picture;
  // `stacked` counts only the stacks the browser read). A large background, once the game is shown,
  // is read in pieces drawn over one another. The test's ids are taken from the page's raster
  // worker before the game sees them.
  {
    const p = await openPhonePage(browser);
    await p.goto(srv.url + "?" + OPTIONS + "&slot=rasters");
    await p.waitForFunction(() => window.quenFrames.count > 0 && Module.quenRasters && Module.quenRasters.ok,
                            { timeout: 60000 });
    const r = await p.evaluate(async () => {
      const R = Module.quenRasters, base = 0xF0000000, alone = base + 16;
      const tick = () => new Promise((done) => setTimeout(done, 0));  // what follows is a task of its own
      // Sized as the renderer sizes them: the root's own size replaced, stretched to fill.
      const sized = (name, w, h) => ({ name, w, h,
        text: new TextDecoder().decode(Module.FS.readFile("/assets/img/ui/" + name + ".svg"))
          .replace(/<svg([^>]*?) width="[^"]*" height="[^"]*"([^>]*)>/,
                   '<svg$1$2 width="' + w + '" height="' + h + '" preserveAspectRatio="none">') });
      const pictures = ["btn_green", "btn_red", "btn_round", "ring"].map((n, i) => sized(n, 150 + 24 * i, 90 + 14 * i));
      const background = sized("bg_battle", 1170, 2080);
      const broken = '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" preserveAspectRatio="none"><path d="M0 0';
      const back = new Map(), passOn = R.worker.onmessage;
      R.worker.onmessage = (e) => { if (e.data.id >= base) back.set(e.data.id, e.data); else passOn(e); };
      const before = [R.stacked, R.inPieces];
      pictures.forEach((q, i) => R.add(base + i, q.text, q.w, q.h, true));  // stacked, as the opening's are
      await tick();
      R.add(base + 14, pictures[0].text, pictures[0].w, pictures[0].h, true);  // beside the broken one
      R.add(base + 15, broken, 40, 40, true);
      await tick();
      R.add(base + 12, background.text, background.w, background.h, false);  // in pieces
      await tick();
      for (const [i, q] of pictures.entries()) {
        R.add(alone + i, q.text, q.w, q.h, false);
        await tick();
      }
      R.add(alone + 12, background.text, background.w, background.h, true);  // whole, as the opening's are
      const pairs = [...pictures.map((q, i) => [q, base + i, alone + i]), [pictures[0], base + 14, alone],
                     [background, base + 12, alone + 12]];
      for (const until = Date.now() + 60000; back.size < 2 * pairs.length - 1 && Date.now() < until;)
        await new Promise((done) => setTimeout(done, 50));
      R.worker.onmessage = passOn;
      return { stacked: R.stacked - before[0], inPieces: R.inPieces - before[1], pictures: pairs.map(([q, i, j]) => {
        const a = back.get(i), b = back.get(j);
        if (!a || !b || !a.buf || !b.buf) return { name: q.name, missing: true };
        const x = new Uint8Array(a.buf), y = new Uint8Array(b.buf);
        // Compared as they are drawn, colour times alpha: the colour of a nearly clear pixel is
        // noise, and the browser dithers gradients by where they are on its canvas.
        let diff = x.length === y.length ? 0 : 255, ink = 0;
        for (let k = 0; k + 3 < x.length && k + 3 < y.length; k += 4) {
          diff = Math.max(diff, Math.abs(x[k + 3] - y[k + 3]));
          for (let c = 0; c < 3; ++c) diff = Math.max(diff, Math.abs(x[k + c] * x[k + 3] - y[k + c] * y[k + 3]) / 255);
          if (y[k + 3] > 128) ++ink;
        }
        return { name: q.name, size: [a.w, a.h, b.w, b.h, q.w, q.h], diff: Math.round(diff), ink };
      }) };
    });
    const whole = r.pictures.every((q) => !q.missing && q.size[0] === q.size[4] && q.size[1] === q.size[5] &&
                                          q.size[2] === q.size[4] && q.size[3] === q.size[5] && q.ink > 0 && q.diff <= 3);
    check(r.stacked >= 1 && r.inPieces >= 1 && whole,
      "pictures read stacked, beside a broken one and in pieces come back as each alone and whole (" + JSON.stringify(r) + ")");
    await p.close();
  }

  // ---- At pixel ratio 3, a frame that changes nothing leaves the canvas alone: the browser reads a
  // drawn canvas back whole and waits for the GL to finish it, which made every frame of the idle
  // main screen a long task. Counted at the page's WebGL calls: draws and clears to the canvas's
  // own framebuffer between two lines of a script on the idle main screen, once it is made. And
  // no frame asks the GL whether a texture it draws into is complete (a round trip to the GPU
  // process that waits for all the frame sent), though the frames before set such targets.
  {
    serveScript("idle.qs", "press UI_Logo.btnPress 1\nwait 1.5\npress UI_Cover.btnStart\nwait 1.5\n" +
      "expect UI_Main shown\nwait 4\nprint pref total_power\nwait 3\nprint pref total_power\n");
    const idle = await openPhonePage(browser);
    await idle.evaluateOnNewDocument(() => {
      window.canvasDraws = 0;
      window.targetsSet = 0;
      window.idleMarks = [];
      for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
        if (!C) continue;
        const bind = C.prototype.bindFramebuffer;
        C.prototype.bindFramebuffer = function (target, fb) {
          this.quenBound = fb;
          if (fb) ++window.targetsSet;
          return bind.call(this, target, fb);
        };
        for (const name of ["drawArrays", "drawElements", "clear"]) {
          const call = C.prototype[name];
          C.prototype[name] = function (...args) {
            if (!this.quenBound) ++window.canvasDraws;
            return call.apply(this, args);
          };
        }
      }
      const log = console.log;
      console.log = function (...args) {
        if (!/^\[quen\]/.test(String(args[0]))) window.idleMarks.push([window.canvasDraws, window.quenFrames.count]);
        return log.apply(this, args);
      };
    });
    await idle.goto(srv.url + "?" + OPTIONS + "&slot=idle&script=scripts/idle.qs");
    const v = await waitForScript(idle, { timeout: 300000 });
    const marks = await idle.evaluate(() => window.idleMarks);
    const [targets, asked] = await idle.evaluate(() => [window.targetsSet, Module.quenFramebufferChecks()]);
    const [from, to] = marks.length === 2 ? marks : [[0, 0], [-1, 0]];
    check(v.status === 0 && from[0] > 0 && to[0] === from[0] && to[1] - from[1] >= 30,
      "the idle main screen at pixel ratio 3 draws nothing to the canvas once made (" + (to[0] - from[0]) +
      " draws in " + (to[1] - from[1]) + " frames, " + from[0] + " before; script " + v.status + ")\n" + v.error);
    check(targets > 0 && asked === 0,
      "no frame asks the GL whether its target is complete (" + asked + " questions for " + targets + " targets set)");
    await idle.close();
  }

  // ---- A phone held sideways: the page asks to turn it and the game waits until it is turned.
  {
    const side = await openPhonePage(browser, { ...PHONE, width: 844, height: 390 });
    await side.goto(srv.url + "?" + OPTIONS + "&slot=sideways");
    await side.waitForFunction(() => window.quenFrames.count > 0, { timeout: 60000 });
    await sleep(300);
    const asked = await side.evaluate(() => !document.getElementById("turn").hidden && document.getElementById("turn").innerText);
    const c0 = await side.evaluate(() => window.quenFrames.count);
    await sleep(1000);
    const c1 = await side.evaluate(() => window.quenFrames.count);
    await side.screenshot({ path: path.join(shots, "sideways.png") });
    await side.setViewport({ ...PHONE });
    await sleep(1000);
    const turned = await side.evaluate(() => document.getElementById("turn").hidden);
    const c2 = await side.evaluate(() => window.quenFrames.count);
    check(/请把手机竖过来/.test(asked || "") && c1 - c0 <= 1 && turned && c2 > c1 + 5,
      "sideways the page asks to turn the phone and the game waits (" + JSON.stringify(asked) + ", frames " +
      (c1 - c0) + " then " + (c2 - c1) + ")");
    await side.close();
  }

  // ---- Links: a script from another origin is refused and never touches the player's save; a
  // script of its own runs on the scripts' slot, fresh each time; a bad value is named on the page.
  {
    serveScript("rich.qs", "set pref total_money 4343\nexpect pref total_money 4343\n");
    serveScript("check.qs", "expect pref total_money 4343\n");
    serveScript("wipe.qs", "set pref total_money 0\nexpect pref total_money 0\n");
    serveScript("fresh-slot.qs", "expect pref total_money 10\n");
    const p = await openPhonePage(browser);
    await p.goto(srv.url + "?" + OPTIONS + "&slot=main&script=scripts/rich.qs");
    check((await waitForScript(p)).status === 0, "a script of the page's own sets up the main slot");
    const other = "http://localhost:" + srv.port + "/scripts/wipe.qs";
    for (const hostile of [other, "//localhost:" + srv.port + "/scripts/wipe.qs", "scripts/../scripts/wipe.qs", "/scripts/wipe.qs",
                           "data:text/plain,set%20pref%20total_money%200"]) {
      await p.goto(srv.url + "?" + OPTIONS + "&script=" + encodeURIComponent(hostile));
      const v = await waitForScript(p, { timeout: 20000 });
      const said = await p.evaluate(() => document.getElementById("notice").innerText);
      check(v.status === 2 && /script 只能是本页旁边的相对路径/.test(said), "the script " + hostile + " is refused on the page: " + JSON.stringify(said));
    }
    await p.goto(srv.url + "?" + OPTIONS + "&script=scripts/wipe.qs");
    check((await waitForScript(p)).status === 0, "a script without a slot runs");
    await p.goto(srv.url + "?" + OPTIONS + "&script=scripts/fresh-slot.qs");
    check((await waitForScript(p)).status === 0, "the scripts' slot is fresh at every run");
    await p.goto(srv.url + "?" + OPTIONS + "&slot=main&script=scripts/check.qs");
    check((await waitForScript(p)).status === 0, "the main slot is untouched by the refused and the slotless scripts");

    for (const [bad, named] of [["seed=abc", /seed/], ["date=2026-13-45", /date/], ["ads=bogus", /ads/]]) {
      await p.goto(srv.url + "?slot=badurl&" + bad);
      const said = await p.waitForFunction(() => document.getElementById("notice").classList.contains("shown") &&
        document.getElementById("notice").innerText, { timeout: 20000 }).then((h) => h.jsonValue()).catch(() => "");
      if (bad === "seed=abc") await p.screenshot({ path: path.join(shots, "bad-url.png") });
      const nav = p.waitForNavigation({ timeout: 20000 }).catch(() => null);
      await p.click("#restart");
      await nav;
      const url = new URL(p.url());
      await p.waitForFunction(() => window.quenFrames.count > 0, { timeout: 60000 }).catch(() => {});
      const runs = await p.evaluate(() => window.quenFrames.count > 0);
      check(named.test(said) && /无法开始游戏/.test(said) && !url.searchParams.has(bad.split("=")[0]) &&
            url.searchParams.get("slot") === "badurl" && runs,
        "the bad value " + bad + " is named and the restart starts without it: " + JSON.stringify(said) + " -> " + url.search);
    }
    await p.close();
  }

  // ---- Refusing consent ends the game with a page that offers to start again.
  const refuse = await openPhonePage(browser);
  await refuse.goto(srv.url + "?" + OPTIONS + "&slot=refuse");
  await refuse.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  await sleep(1500);
  const refusePos = await canvasPoint(refuse, places[0].x, places[0].y);
  await refuse.touchscreen.tap(refusePos.x, refusePos.y);
  const ended = await refuse.waitForFunction(
    () => document.getElementById("notice").classList.contains("shown") && document.getElementById("notice").innerText,
    { timeout: 20000 }).then((h) => h.jsonValue()).catch(() => "");
  check(/游戏已结束/.test(ended) && /重新开始/.test(ended), "a refused consent leaves a page saying the game ended: " + JSON.stringify(ended));
  await refuse.close();

  // ---- The build comes compressed, in the encoding the browser takes.
  const wasm = srv.served.filter((f) => f.path === "/quen.wasm");
  check(wasm.length > 0 && wasm.every((f) => f.encoding === "br" || f.encoding === "gzip"),
    "the build's files are sent precompressed (" + JSON.stringify(wasm.slice(0, 1)) + ")");

  // ---- The loading screen is the page's first paint and stays its largest: every largest paint is
  // of the loading screen, the last one made in the first paint; no script of the game runs before
  // that paint (its files download from the start, as a paint waits for no download); nothing shifts.
  {
    const ctx = await browser.createBrowserContext();
    const p = await openPhonePage(ctx);
    await p.goto(srv.url + "?" + OPTIONS + "&slot=firstpaint");
    await p.waitForFunction(() => window.quenFrames.count > 0, { timeout: 60000 }).catch(() => {});
    const seen = await p.evaluate(() => new Promise((resolve) => {
      const got = {};
      const take = (type, map) => new PerformanceObserver((l) => { got[type] = l.getEntries().map(map); })
        .observe({ type, buffered: true });
      take("paint", (e) => [e.name, e.startTime]);
      take("largest-contentful-paint", (e) => [e.element ? (e.element.closest("#loading") ? "loading" : e.element.tagName) : "gone", e.startTime]);
      take("layout-shift", (e) => e.value);
      setTimeout(() => {
        const fcp = (got.paint || []).find((e) => e[0] === "first-contentful-paint");
        const ran = window.quenFrames.pageRan;
        resolve({ fcp: fcp ? fcp[1] : null, lcp: got["largest-contentful-paint"] || [], shifts: got["layout-shift"] || [],
                  ran, early: !(fcp && ran >= fcp[1]), frames: window.quenFrames.count });
      }, 200);
    }));
    const last = seen.lcp[seen.lcp.length - 1];
    check(seen.frames > 0 && seen.fcp !== null && seen.lcp.length > 0 && seen.lcp.every((e) => e[0] === "loading") &&
          last[1] === seen.fcp && !seen.early && seen.shifts.length === 0,
      "the loading screen is the first and the largest paint, no game script runs before it, nothing shifts " +
      JSON.stringify(seen));
    await ctx.close();
  }

  // ---- A first visit on a slow network sees the loading screen, with what is loaded, before the
  // first frame.
  {
    const ctx = await browser.createBrowserContext();
    const p = await ctx.newPage();
    await p.emulate({ viewport: PHONE, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile" });
    const net = await p.createCDPSession();
    await net.send("Network.enable");
    await net.send("Network.emulateNetworkConditions",
      { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 100000 });
    await p.goto(srv.url + "?" + OPTIONS + "&slot=slow", { waitUntil: "domcontentloaded" });
    const early = await p.evaluate(() => ({ shown: !document.getElementById("loading").hidden,
      title: document.querySelector("#loading h1").textContent, frames: window.quenFrames.count }));
    const moving = await p.waitForFunction(() => {
      const bar = document.getElementById("load-progress");
      return bar.value > 0 && bar.max > 1 && /正在下载 [\d.]+ \/ [\d.]+ MB/.test(document.getElementById("load-step").textContent) &&
        window.quenFrames.count === 0 && document.getElementById("load-step").textContent;
    }, { timeout: 30000, polling: 100 }).then((h) => h.jsonValue()).catch(() => "");
    await p.screenshot({ path: path.join(shots, "loading.png") });
    check(early.shown && early.title === "造型升职记" && early.frames === 0 && moving !== "",
      "a slow first visit shows the name and the loaded share before the first frame (" + JSON.stringify(early) + ", " +
      JSON.stringify(moving) + ")");
    await ctx.close();
  }

  // ---- Installable; a returning player starts from the cache as fast with a stalled network as
  // with none.
  const cdp = await page.createCDPSession();
  await page.goto(srv.url + "?slot=offline");
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 })
    .catch(() => page.reload() && page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 }));
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0, "chromium finds the page installable " + JSON.stringify(installabilityErrors));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => window.quenFrames.count > 0, { timeout: 60000 }).catch(() => {});
  const firstFrame = async () => {
    const ok = await page.waitForFunction(() => window.quenFrames.count > 0, { timeout: 60000 }).then(() => true).catch(() => false);
    return ok ? page.evaluate(() => window.quenFrames.first) : Infinity;
  };
  srv.stall(true);
  await page.goto(srv.url + "?slot=offline", { waitUntil: "domcontentloaded", timeout: 60000 }).catch(() => {});
  const stalledAt = await firstFrame();
  srv.stall(false);
  // The page's own session goes offline (its service worker answers from the cache without the
  // network); puppeteer's setOfflineMode also asks every worker of the page, and the one that makes
  // the pictures, a blob worker, refuses network emulation.
  const offline = (on) => cdp.send("Network.emulateNetworkConditions",
    { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await cdp.send("Network.enable");
  await offline(true);
  await page.goto(srv.url + "?slot=offline", { waitUntil: "domcontentloaded", timeout: 60000 }).catch(() => {});
  const offlineAt = await firstFrame();
  await sleep(1000);
  const noFault = await page.evaluate(() => !document.getElementById("notice").classList.contains("shown"));
  check(Number.isFinite(offlineAt) && noFault, "with the network gone the page starts from the service worker's cache");
  check(Number.isFinite(stalledAt) && stalledAt < offlineAt * 1.5 + 1000,
    "with a stalled network the first frame comes as with none (" + Math.round(stalledAt) + " ms against " +
    Math.round(offlineAt) + " ms)");
  await offline(false);
  await page.close();
} finally {
  await close();
  await srv.close().catch(() => {});
}

// ---- A broken table served to a new visitor shows the game's message in the page.
{
  const broken = await serve(dist);
  const data = fs.readFileSync(path.join(dist, "quen.data"));
  const meta = fs.readFileSync(path.join(dist, "quen-data.js"), "utf8");
  const entry = /"filename":\s*"\/assets\/data\/equip_value.csv",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/.exec(meta);
  check(entry !== null, "the package lists the table equip_value.csv");
  if (entry) {
    const bytes = Buffer.from(data);
    const start = Number(entry[1]), end = Number(entry[2]);
    const text = bytes.subarray(start, end).toString("latin1");
    // The first number of the first data row becomes letters of the same length.
    const rowStart = text.indexOf("\n", text.indexOf("\n") + 1) + 1;
    const m = /\d+/.exec(text.slice(rowStart));
    bytes.fill("x".charCodeAt(0), start + rowStart + m.index, start + rowStart + m.index + m[0].length);
    broken.override("/quen.data", bytes);
    const { browser: b2, close: close2 } = await launchChromium();
    try {
      const page = await openPhonePage(b2);
      await page.goto(broken.url + "?slot=broken&nosw=1");
      const shown = await page.waitForFunction(
        () => document.getElementById("notice").classList.contains("shown") && document.getElementById("notice").innerText,
        { timeout: 60000 }).then((h) => h.jsonValue()).catch(() => "");
      check(/数据表错误/.test(shown) && /equip_value/.test(shown), "a broken table shows the game's message in the page: " + JSON.stringify(shown));
    } finally {
      await close2();
    }
  }
  await broken.close();
}

// ---- scripts/web_serve.py, the server scripts/web.sh starts: each file in the encoding asked for,
// with the types and headers README lists.
{
  const { spawn } = await import("node:child_process");
  const http = await import("node:http");
  const port = 8311;
  const server = spawn("python3", [path.join(here, "../../scripts/web_serve.py"), "--port", String(port), dist],
                       { stdio: ["ignore", "pipe", "ignore"] });
  await new Promise((r) => { server.stdout.once("data", r); setTimeout(r, 5000); });
  const head = (file, encoding, extra = {}) => new Promise((resolve) => {
    const req = http.request({ host: "127.0.0.1", port, path: file, method: "HEAD",
                               headers: { ...(encoding ? { "Accept-Encoding": encoding } : {}), ...extra } },
                             (res) => { res.resume(); resolve(res); });
    req.on("error", () => resolve(null));
    req.end();
  });
  const wasmSize = fs.statSync(path.join(dist, "quen.wasm")).size;
  for (const [asked, sent] of [["gzip, deflate, br", "br"], ["gzip", "gzip"], ["br;q=0, gzip", "gzip"], ["", undefined]]) {
    const res = await head("/quen.wasm", asked);
    check(res && res.headers["content-encoding"] === sent && res.headers["content-type"] === "application/wasm" &&
          res.headers["vary"] === "Accept-Encoding" && res.headers["cache-control"] === "no-cache" &&
          (sent ? Number(res.headers["content-length"]) < wasmSize : Number(res.headers["content-length"]) === wasmSize),
      "web_serve.py sends quen.wasm as " + (sent || "plain") + " for Accept-Encoding \"" + asked + "\"");
  }
  // Revalidating an unchanged file costs no body (the service worker's copy after a first visit);
  // each encoding has a tag of its own, so the gzip form's tag never answers for the brotli one.
  const br = await head("/quen.wasm", "br"), gz = await head("/quen.wasm", "gzip");
  const tag = (res) => (res && res.headers.etag) || "";
  const same = await head("/quen.wasm", "br", { "If-None-Match": tag(br) });
  const listed = await head("/quen.wasm", "br", { "If-None-Match": "\"other\", W/" + tag(br) });
  const other = await head("/quen.wasm", "br", { "If-None-Match": tag(gz) });
  check(tag(br) !== "" && tag(br) !== tag(gz) && same && same.statusCode === 304 && listed && listed.statusCode === 304 &&
        other && other.statusCode === 200 && other.headers["content-encoding"] === "br",
    "web_serve.py answers a revalidation of the same form with 304 and of another with the file (" +
    [tag(br), tag(gz), same && same.statusCode, listed && listed.statusCode, other && other.statusCode].join(", ") + ")");
  const outside = await head("/../../README.md", "");
  check(outside && outside.statusCode === 404, "web_serve.py serves nothing outside its folder");
  server.kill();
}

function lastDump(output) {
  const lines = output.split("\n").filter((l) => l.startsWith("{"));
  try {
    return lines.length ? JSON.parse(lines[lines.length - 1]) : {};
  } catch {
    return {};
  }
}

if (failures.length) {
  console.log("\n" + failures.length + " browser check(s) failed");
  process.exit(1);
}
console.log("\nall browser checks held");
