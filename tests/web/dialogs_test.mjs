// Dialogs, the fade and the touch targets of the web game on a 360 x 640 phone with touch, in
// Debian's chromium, headless: Escape and the page's back entry (quen_back) close the
// topmost dialog, a tap during the fade reaches the screen once it ends, a finger beside a small
// button reaches it, and the speed-up offer and its video stop the battle under them.
//
//   node tests/web/dialogs_test.mjs [DIST]     (DIST: build-web/dist)
//
// Exits 0 when every check held, 1 otherwise, naming each failed check.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium, openPhonePage, canvasPoint, waitForScript, checks } from "./browser.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.resolve(process.argv[2] || path.join(here, "../../build-web/dist"));
const { check, failures } = checks();
const SMALL_PHONE = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const srv = await serve(dist);
srv.override("/scripts/dialogs.qs", fs.readFileSync(path.join(here, "dialogs.qs")));
srv.override("/scripts/touch.qs", fs.readFileSync(path.join(here, "touch.qs")));
const { browser, close } = await launchChromium();
try {
  const page = await openPhonePage(browser, SMALL_PHONE);
  await page.goto(srv.url + "?seed=7&date=2026-12-23&ads=success&slot=dialogs&script=scripts/dialogs.qs");
  // One action per `where` / `print` line of the script, in order.
  const plan = ["escape", "back", "back-nothing", "tap", "round", "round", "round", "round"];
  const backs = [], rounds = [];
  let step = 0;
  const verdict = await waitForScript(page, {
    onLine: async (line) => {
      const action = plan[step++];
      const m = /^(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)$/.exec(line);
      const [x, y, w] = m ? m.slice(1).map(Number) : [0, 0, 0];
      if (action === "escape") {
        await page.keyboard.press("Escape");
      } else if (action === "back" || action === "back-nothing") {
        backs.push(await page.evaluate(() => Module._quen_back()));
      } else if (action === "tap") {
        const p = await canvasPoint(page, x, y);
        await page.touchscreen.tap(p.x, p.y);
      } else if (action === "round") {
        rounds.push(line);
      }
    },
  });
  check(verdict.status === 0, "the dialogs script holds (" + verdict.status + ")\n" + verdict.error);
  check(backs[0] === 1 && backs[1] === 0,
    "the back entry closes the topmost dialog and says when nothing was open (" + backs.join(", ") + ")");
  check(rounds.length === 4 && rounds[0] === rounds[1],
    "the battle stands still under the speed-up offer (" + rounds.slice(0, 2).join(" → ") + ")");
  check(rounds.length === 4 && rounds[2] !== rounds[3],
    "and goes on once the video has paid (" + rounds.slice(2).join(" → ") + ")");
  check(step === plan.length, "every step of the plan was reached (" + step + " of " + plan.length + ")");

  // A finger 14 canvas units (7 CSS px) right of the "+" of the cash, inside a finger's 80.
  const touch = await openPhonePage(browser, SMALL_PHONE);
  await touch.goto(srv.url + "?seed=7&date=2026-12-23&ads=success&slot=touch&script=scripts/touch.qs");
  const beside = await waitForScript(touch, {
    onLine: async (line) => {
      const m = /^(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)$/.exec(line);
      if (!m) return;
      const [x, y, w] = m.slice(1).map(Number);
      const p = await canvasPoint(touch, x + w / 2 + 14, y);
      await touch.touchscreen.tap(p.x, p.y);
    },
  });
  check(beside.status === 0, "a tap beside the small \"+\" reaches it (" + beside.status + ")\n" + beside.error);
} finally {
  await close();
  srv.close();
}
if (failures.length) {
  console.log(failures.length + " check(s) failed");
  process.exit(1);
}
console.log("all checks held");
