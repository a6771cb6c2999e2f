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
import { launchChromium, openPhonePage, canvasPoint, waitForScript } from "./browser.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.resolve(process.argv[2] || path.join(here, "../../build-web/dist"));
const failures = [];
const check = (ok, what) => {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const srv = await serve(dist);
const serveScript = (name, text) => srv.override("/scripts/" + name, Buffer.from(text));
const { browser, close } = await launchChromium();
const OPTIONS = "seed=7&date=2026-12-23&ads=success";

try {
  // ---- The journey: real touch for consent, the cover, a forge and wearing, and a drag of the
  // roster; the script the page runs meanwhile says where to touch (`where`), waits while the
  // finger acts, and checks what the touch did. The rest (a battle, a recruit, a chat) by script.
  serveScript("journey.qs", fs.readFileSync(path.join(here, "journey.qs"), "utf8"));
  const page = await openPhonePage(browser);
  await page.goto(srv.url + "?" + OPTIONS + "&slot=journey&script=scripts/journey.qs");
  // What the test does at each `where` line of the script, in order.
  const plan = ["note", "tap", "tap", "tap", "tap", "note", "drag", "note"];
  const places = [];
  const verdict = await waitForScript(page, {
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

  // ---- The page's import: a save file through the same check as --import-save. A refused one
  // says why and changes nothing; an accepted one becomes the save and the game starts on it.
  const saveDir = fs.mkdtempSync(path.join(os.tmpdir(), "quen-import-"));
  const good = path.join(saveDir, "good.json"), bad = path.join(saveDir, "bad.json");
  fs.writeFileSync(good, JSON.stringify({ ...before, total_money: 4242 }));
  fs.writeFileSync(bad, "{\"total_money\": \"lots\"");
  await page.goto(srv.url + "?" + OPTIONS + "&slot=import");
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  await (await page.$("#import-file")).uploadFile(bad);
  const refused = await page.waitForFunction(() => {
    const m = document.getElementById("save-message");
    return m.classList.contains("shown") && m.textContent;
  }, { timeout: 20000 }).then((h) => h.jsonValue()).catch(() => "");
  check(/is not a save of this game/.test(refused) && /nothing was changed/.test(refused),
    "a broken save file is refused with the import's message: " + JSON.stringify(refused));
  const reloaded = page.waitForNavigation({ timeout: 30000 }).then(() => true).catch(() => false);
  await (await page.$("#import-file")).uploadFile(good);
  check(await reloaded, "an accepted save file reloads the page");
  serveScript("imported.qs", "expect UI_Cover shown\nexpect pref total_money 4242\nexpect pref chou_count 1\n");
  await page.goto(srv.url + "?" + OPTIONS + "&slot=import&script=scripts/imported.qs");
  const imported = await waitForScript(page);
  check(imported.status === 0, "the imported save is the one the game plays (" + imported.status + ")\n" + imported.error);
  fs.rmSync(saveDir, { recursive: true, force: true });
  // The export hands the page a file of the whole store (caught here before the download).
  await page.goto(srv.url + "?" + OPTIONS + "&slot=import");
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  await page.evaluate(() => {
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.exportedSave = blob.text(); return make(blob); };
  });
  await page.click("#export");
  const exported = await page.waitForFunction(() => window.exportedSave, { timeout: 20000 })
    .then(() => page.evaluate(() => window.exportedSave)).catch(() => "");
  let exportedStore = {};
  try { exportedStore = JSON.parse(exported); } catch { /* checked below */ }
  check(exportedStore.total_money === 4242 && exportedStore.chou_count === 1,
    "the export gives the save as one JSON file (" + String(exported).slice(0, 60) + "…)");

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

  // ---- Installable, and it starts with the network gone once it has been visited.
  const cdp = await page.createCDPSession();
  await page.goto(srv.url + "?slot=offline");
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 })
    .catch(() => page.reload() && page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 }));
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0, "chromium finds the page installable " + JSON.stringify(installabilityErrors));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await srv.close();
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: "load" }).catch(() => {});
  const offline = await page.waitForFunction(() => window.Module && Module.calledRun === true, { timeout: 60000 })
    .then(() => true).catch(() => false);
  await sleep(1500);
  const noFault = await page.evaluate(() => !document.getElementById("notice").classList.contains("shown"));
  check(offline && noFault, "with the network gone the page starts from the service worker's cache");
  await page.setOfflineMode(false);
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
