// Debian's chromium, headless, for the browser test and the benchmark: started the way these
// machines need (no network of their own, a new empty profile, no sandbox only as root), a phone's
// page in it, and the game's own script verdicts read from the page.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_AGENT = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36";

function chromiumOnPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", "command -v " + name], { encoding: "utf8" }).trim();
    } catch { /* next */ }
  }
  throw new Error("no chromium on PATH (Debian package chromium)");
}

// Resolves to { browser, close() }; close() also removes the profile. `gpu`: the page is composited
// as a phone's browser does it, on a GPU (SwiftShader standing in for it, in chromium's GPU process),
// instead of in software; software compositing reads a drawn WebGL canvas back whole on the page's
// thread at every frame, which no phone does.
export async function launchChromium({ gpu = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quen-chromium-"));
  const compositing = gpu ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"] : ["--disable-gpu"];
  const args = ["--headless", ...compositing, "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumOnPath(), headless: true, args,
                                           ignoreDefaultArgs: ["--user-data-dir"], protocolTimeout: 900000 });
  return {
    browser,
    close: async () => {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page emulating a phone held upright, with touch and no keyboard or mouse.
export async function openPhonePage(browser, phone = PHONE) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: PHONE_AGENT });
  page.on("pageerror", (e) => console.log("page error: " + e.message));
  return page;
}

// Where the canvas point (x, y) of the game (720 x 1280, origin at the centre, y up) is on the
// page: the game's picture is letterboxed into the canvas element.
export async function canvasPoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const s = Math.min(r.width / 720, r.height / 1280);
  const left = r.left + (r.width - 720 * s) / 2, top = r.top + (r.height - 1280 * s) / 2;
  return { x: left + (x + 360) * s, y: top + (640 - y) * s };
}

// Waits for the script the page runs to end; `onLine(line, index)` sees each line it prints as it
// comes (awaited in order). Resolves to { status, output, error } from window.quenScript and the
// messages the game wrote to stderr.
export async function waitForScript(page, { onLine, timeout = 240000 } = {}) {
  const errors = [];
  let queue = Promise.resolve();
  let index = 0;
  const listener = (msg) => {
    const text = msg.text();
    if (msg.type() === "warn" || msg.type() === "warning" || msg.type() === "error") errors.push(text);
    else if (msg.type() === "log" && onLine && !text.startsWith("[quen]")) {
      const i = index++;
      queue = queue.then(() => onLine(text, i)).catch((e) => errors.push("test: " + e.message));
    }
  };
  page.on("console", listener);
  try {
    const handle = await page.waitForFunction(() => window.quenScript, { timeout, polling: 100 });
    const verdict = await handle.jsonValue();
    await queue;
    return { status: verdict.status, output: verdict.output, error: errors.filter((e) => /script|quen:/.test(e)).join("\n") };
  } catch (e) {
    return { status: -1, output: "", error: "no verdict: " + e.message + "\n" + errors.join("\n") };
  } finally {
    page.off("console", listener);
  }
}

// The browser tests' checks: each prints one line, and the failed ones are kept for the verdict.
export function checks() {
  const failures = [];
  const check = (ok, what) => {
    console.log((ok ? "ok   " : "FAIL ") + what);
    if (!ok) failures.push(what);
  };
  return { check, failures };
}
