// The page around the game: reads the options from the URL, keeps the data folder in IndexedDB,
// shows the loading screen, the game's faults and its end, lets one tab at a time play a slot, asks
// to turn a phone held sideways, gives the browser's back gesture to the game's dialogs and carries
// the save's files between the game and the player. The game calls the Module.quen* functions below
// from src/platform/web/WebShell.cpp.
"use strict";

var Module;
(function () {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const output = [];
  window.quenFrames = window.quenFrames || { count: 0, first: 0, recent: [] };
  window.quenFrames.pageRan = performance.now();  // the first of the game's scripts runs
  let shownFault = false;
  let started = false;  // the game has drawn its first frame

  // ---- the notice over the canvas: a fault, or the game's end, with a way to start again
  let restartUrl = location.href;
  function notice(title, text) {
    $("loading").hidden = true;
    $("notice-title").textContent = title;
    $("notice-text").textContent = text;
    $("notice").classList.add("shown");
  }
  $("restart").addEventListener("click", () => {
    if (restartUrl === location.href) location.reload();
    else location.replace(restartUrl);
  });

  // ---- the options, as the desktop takes them on its command line. A value the game would refuse
  // is named on the page, and the restart goes to the same page without it.
  const refused = [];
  const dropped = [];
  function refuse(key, text) {
    refused.push(text);
    dropped.push(key);
  }
  const shown = (v) => "“" + (v.length > 40 ? v.slice(0, 40) + "…" : v) + "”";

  // A script is taken only from beside the page: a relative path of plain names, no scheme, host,
  // absolute path or "..". Anything else could hand the page's game to another site's commands.
  const scriptPath = params.get("script");
  const scripted = scriptPath !== null;
  if (scripted) {
    const plain = /^[A-Za-z0-9_-][A-Za-z0-9_.-]*(\/[A-Za-z0-9_-][A-Za-z0-9_.-]*)*$/;
    let sameOrigin = false;
    try { sameOrigin = new URL(scriptPath, location.href).origin === location.origin; } catch (e) { /* refused */ }
    if (!plain.test(scriptPath) || scriptPath.split("/").includes("..") || !sameOrigin)
      refuse("script", "script 只能是本页旁边的相对路径（不能带网址、开头的 / 或 ..）: " + shown(scriptPath));
  }
  // A script plays on a slot of its own, fresh at every run (memory only), unless `slot=` names one:
  // a link with a script never touches the player's own save.
  const slotGiven = params.has("slot");
  const slot = slotGiven ? params.get("slot") : scripted ? "script" : "main";
  const lasting = slotGiven || !scripted;
  if (!/^[A-Za-z0-9_-]{1,40}$/.test(slot)) refuse("slot", "slot 只能由 1 到 40 个字母、数字、- 和 _ 组成: " + shown(slot));
  const dataDir = "/save/" + slot;
  const args = ["--data-dir", dataDir];
  if (params.has("seed")) {
    const v = params.get("seed");
    if (!/^\d{1,20}$/.test(v) || BigInt(v) > 18446744073709551615n)
      refuse("seed", "seed 应是 0 到 18446744073709551615 之间的整数: " + shown(v));
    else args.push("--seed", v);
  }
  if (params.has("date")) {
    const v = params.get("date");
    const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(v);
    const d = m && new Date(Date.UTC(+m[1], +m[2] - 1, +m[3]));
    const real = m && +m[1] >= 1 && d.getUTCFullYear() === +m[1] && d.getUTCMonth() === +m[2] - 1 && d.getUTCDate() === +m[3];
    if (!real) refuse("date", "date 应是一个真实的日期，写作 年-月-日，例如 2026-12-31: " + shown(v));
    else args.push("--date", v);
  }
  if (params.has("ads")) {
    const v = params.get("ads");
    if (!["interactive", "success", "skip", "fail", "manual"].includes(v))
      refuse("ads", "ads 只能是 interactive、success、skip、fail 或 manual: " + shown(v));
    else args.push("--ads", v);
  }
  if (params.has("debug")) args.push("--debug");
  if (scripted) args.push("--script", "/script.qs");
  if (dropped.length) {
    const clean = new URL(location.href);
    for (const key of dropped) clean.searchParams.delete(key);
    restartUrl = clean.href;
  }

  // ---- the loading screen: from the first paint until the game's first frame, what is loaded of
  // the build's files and which step runs. The sizes are the build's own (web.sh writes them in).
  const SIZES = { "quen.wasm": 0, "quen.data": 0 };  // @SIZES@
  const loaded = { "quen.wasm": 0, "quen.data": 0 };
  const total = () => SIZES["quen.wasm"] + SIZES["quen.data"];
  const MB = (n) => (n / 1048576).toFixed(1);
  let step = "download";
  function drawLoading() {
    if (started) return;
    const bar = $("load-progress");
    const have = loaded["quen.wasm"] + loaded["quen.data"];
    if (step === "download" && total() > 0) {
      bar.max = total();
      bar.value = Math.min(have, total());
      $("load-step").textContent = "正在下载 " + MB(bar.value) + " / " + MB(total()) + " MB";
    } else if (step === "download") {
      bar.removeAttribute("value");
      $("load-step").textContent = "正在下载…";
    } else {
      bar.max = 1;
      bar.value = 1;
      $("load-step").textContent = "正在准备游戏…";
    }
  }
  // The bar follows the download at most once a frame: each chunk that comes in would otherwise
  // lay the page out again, on the thread the game's start needs.
  let drawAsked = false;
  function askDrawLoading() {
    if (drawAsked) return;
    drawAsked = true;
    requestAnimationFrame(() => { drawAsked = false; drawLoading(); });
  }
  function setStep(s) { step = s; drawLoading(); }
  drawLoading();

  // The wasm comes through a counting stream, so its bytes show on the bar and it still compiles
  // while it downloads.
  function countedResponse(response, name) {
    if (!response.body || !window.ReadableStream) return response;
    const reader = response.body.getReader();
    const stream = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) { controller.close(); return; }
        loaded[name] += value.byteLength;
        askDrawLoading();
        controller.enqueue(value);
      },
      cancel(reason) { reader.cancel(reason); },
    });
    return new Response(stream, { status: response.status, statusText: response.statusText,
                                  headers: { "Content-Type": "application/wasm" } });
  }
  // The module's download starts with this script, beside quen.js's, not after it has run.
  const wasmFetch = refused.length ? null : fetch("quen.wasm", { credentials: "same-origin" });
  if (wasmFetch) wasmFetch.catch(() => {});  // a failure is shown when the game asks for the module
  function instantiateWasm(imports, receive) {
    const got = (wasmFetch || fetch("quen.wasm", { credentials: "same-origin" })).then((r) => {
      if (!r.ok) throw new Error("quen.wasm: " + r.status + " " + r.statusText);
      return r;
    });
    const compile = WebAssembly.instantiateStreaming
      ? got.then((r) => WebAssembly.instantiateStreaming(countedResponse(r, "quen.wasm"), imports))
      : got.then((r) => r.arrayBuffer()).then((b) => { loaded["quen.wasm"] = b.byteLength; return WebAssembly.instantiate(b, imports); });
    compile.then((result) => { loaded["quen.wasm"] = SIZES["quen.wasm"]; receive(result.instance, result.module); })
      .catch((e) => notice("游戏下载失败", "请检查网络后重新开始。(" + e.message + ")"));
    return {};
  }

  // ---- the offline copy: the service worker is registered a second after the game's first frame.
  // Its install fetches the whole build once more (answered by the browser's cache where the server
  // revalidates); started any earlier, on a phone's network it would share the line with the page's
  // own download of the module and the data, and its start with the first frame's work.
  let registerWorker = () => {};
  if ("serviceWorker" in navigator && !params.has("nosw")) {
    registerWorker = () => {
      registerWorker = () => {};
      setTimeout(() => navigator.serviceWorker.register("sw.js").catch((e) =>
        console.warn("quen: no offline start: " + e.message)), 1000);
    };
  }

  // ---- saves: the data folder is read from IndexedDB before the game starts, and written back
  // after every save. A request while a write is in flight is merged into one more write after it.
  let writing = false, again = false;
  let idleWaiters = [];
  function persist() {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, (err) => {
      writing = false;
      if (err) console.error("quen: the save could not be written to IndexedDB: " + err);
      if (again) { again = false; persist(); return; }
      const waiters = idleWaiters;
      idleWaiters = [];
      waiters.forEach((w) => w());
    });
  }
  // Resolves once every save asked for so far is in IndexedDB.
  window.quenSaved = () => new Promise((resolve) => { if (!writing) resolve(); else idleWaiters.push(resolve); });

  function mountSaves() {
    FS.mkdir("/save");
    FS.mkdir(dataDir);
    if (!lasting) return;  // the scripts' slot lives in memory only
    FS.mount(IDBFS, {}, dataDir);
    Module.addRunDependency("quen-saves");
    FS.syncfs(true, (err) => {
      if (err) console.error("quen: the save could not be read from IndexedDB: " + err);
      Module.removeRunDependency("quen-saves");
    });
  }

  // One tab plays a slot at a time: a second tab of the same slot would write its own copy over
  // the first one's. The lock lasts as long as the page; the browser frees it when the tab goes.
  function holdSlot(then) {
    if (!navigator.locks || !lasting) { then(); return; }
    Module.addRunDependency("quen-lock");
    navigator.locks.request("quen-slot-" + slot, { ifAvailable: true }, (lock) => {
      if (!lock) {
        window.quenElsewhere = true;
        notice("游戏已在别处打开", "这个存档正在另一个标签页或窗口里玩。\n请回到那里继续，或关掉那边后重新开始。");
        if (scripted) window.quenScript = { status: 2, output: "" };
        return undefined;  // the game never starts here
      }
      then();
      Module.removeRunDependency("quen-lock");
      return new Promise(() => {});  // held until the page goes
    }).catch((e) => {
      console.warn("quen: no tab lock: " + e.message);
      then();
      Module.removeRunDependency("quen-lock");
    });
  }

  function fetchScript() {
    Module.addRunDependency("quen-script");
    fetch(scriptPath, { cache: "no-store", credentials: "same-origin" })
      .then((r) => {
        if (new URL(r.url).origin !== location.origin) throw new Error("served from another origin");
        return r.ok ? r.text() : Promise.reject(new Error(r.status + " " + r.statusText));
      })
      .then((text) => FS.writeFile("/script.qs", text))
      .catch((e) => console.error("quen: cannot fetch script '" + scriptPath + "': " + e.message))
      .finally(() => Module.removeRunDependency("quen-script"));
  }

  // The sound plays at the device's own rate; SDL takes this context, which the first tap resumes.
  // It is made when the game opens its sound, after the first frame: making one takes a browser
  // 0.1-0.2 s, which the loading page and the first frame should not wait for.
  const AudioCtx = window.AudioContext || window.webkitAudioContext;
  const sdl2 = {};
  let noSound = !AudioCtx;
  function audioRate() {
    if (!sdl2.audioContext && !noSound) {
      try {
        sdl2.audioContext = new AudioCtx();
      } catch (e) {
        noSound = true;  // no sound on this page
      }
    }
    return sdl2.audioContext ? sdl2.audioContext.sampleRate : 0;
  }
  // Browsers hold a page's sound until a gesture: a tap or key (re)starts it.
  const startSound = () => {
    if (!sdl2.audioContext || sdl2.audioContext.state === "running") return;
    sdl2.audioContext.resume().catch(() => {});
  };
  for (const kind of ["pointerdown", "touchstart", "keydown"])
    document.addEventListener(kind, startSound, { capture: true, passive: true });

  // ---- the game stops while it cannot be played: the page hidden, or a phone held sideways (the
  // game would be a thin strip between two bands; the page asks to turn the phone).
  const sideways = matchMedia("(orientation: landscape) and (hover: none) and (pointer: coarse)");
  let pausedBy = { hidden: false, sideways: false };
  let loopPaused = false;
  // Only a change is passed on: resuming a loop that was not paused would start a second one.
  function applyPause() {
    if (!Module.calledRun || !started) return;
    const stop = pausedBy.hidden || pausedBy.sideways;
    if (Module._quen_pause_audio) Module._quen_pause_audio(stop ? 1 : 0);
    if (stop === loopPaused) return;
    loopPaused = stop;
    // A game that ended (or never took the loop: a second tab of a slot) has no loop to pause.
    try {
      if (stop) Module.pauseMainLoop();
      else Module.resumeMainLoop();
    } catch (e) {
      console.log("quen: no frame loop to " + (stop ? "pause" : "resume") + " (" + e.message + ")");
    }
  }
  function checkTurn() {
    pausedBy.sideways = sideways.matches;
    $("turn").hidden = !sideways.matches;
    window.quenPaused = pausedBy.hidden || pausedBy.sideways;
    applyPause();
  }
  sideways.addEventListener("change", checkTurn);
  document.addEventListener("visibilitychange", () => {
    pausedBy.hidden = document.hidden;
    window.quenPaused = pausedBy.hidden || pausedBy.sideways;
    applyPause();
  });

  // ---- the browser's back gesture closes the game's topmost dialog, as Escape does. The page keeps
  // one entry of its own in the history to take the gesture; where no dialog is open, back leaves.
  function guardBack() {
    if (history.state && history.state.quenGuard) return;
    history.pushState({ quenGuard: true }, "");
  }
  window.addEventListener("popstate", () => {
    if (!Module.calledRun || !Module._quen_back || !started) return;
    if (Module._quen_back() !== 0) guardBack();
    else history.back();
  });

  // ---- the save's files: the settings dialog of the game offers them to the player (a download)
  // and asks for one (the file chooser). The chosen file's bytes go to the game as /transfer/chosen.
  const MAX_CHOSEN = 16 * 1024 * 1024;
  function offerFile(text, name) {
    const blob = new Blob([text], { type: "application/json" });
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    return 1;
  }
  function chosen(status) { if (Module._quen_file_chosen) Module._quen_file_chosen(status); }
  const picker = $("import-file");
  picker.addEventListener("change", async () => {
    const file = picker.files[0];
    picker.value = "";
    if (!file) { chosen(0); return; }
    if (file.size > MAX_CHOSEN) { chosen(3); return; }
    try {
      FS.mkdirTree("/transfer");
      FS.writeFile("/transfer/chosen", new Uint8Array(await file.arrayBuffer()));
      chosen(1);
    } catch (e) {
      chosen(2);
    }
  });
  picker.addEventListener("cancel", () => chosen(0));
  function chooseFile() { picker.click(); }

  Module = {
    arguments: args,
    canvas: $("canvas"),
    SDL2: sdl2,
    noInitialRun: refused.length > 0,
    instantiateWasm,
    preRun: [() => {
      if (refused.length) return;
      holdSlot(() => { mountSaves(); if (scripted) fetchScript(); });
    }],
    // The package loader reports its download as "… (loaded/total)".
    setStatus: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text || "");
      if (m) { loaded["quen.data"] = +m[1]; if (!SIZES["quen.data"]) SIZES["quen.data"] = +m[2]; askDrawLoading(); }
    },
    monitorRunDependencies: (left) => { if (left === 0) setStep("prepare"); },
    onRuntimeInitialized: () => setStep("prepare"),
    print: (line) => { output.push(line); console.log(line); },
    printErr: (line) => console.warn(line),
    quenPersist: persist,
    // The frames the game ran: when the first was done and how long the recent ones took (ms).
    quenFrame: (ms) => {
      const f = window.quenFrames;
      if (f.count++ === 0) {
        f.first = performance.now();
        started = true;
        $("loading").hidden = true;
        guardBack();
        checkTurn();
        registerWorker();
      }
      f.recent.push(ms);
      if (f.recent.length > 600) f.recent.shift();
    },
    quenAudioRate: audioRate,
    quenHasKeyboard: () => !matchMedia("(hover: none) and (pointer: coarse)").matches,
    quenOfferFile: offerFile,
    quenChooseFile: chooseFile,
    quenError: (title, text) => { shownFault = true; notice(title, text); },
    quenEnded: (status) => {
      if (scripted) window.quenScript = { status: status, output: output.join("\n") + (output.length ? "\n" : "") };
      if (!shownFault) notice("游戏已结束", scripted ? "脚本已运行完毕 (状态 " + status + ")" : "欢迎再来。");
    },
    onAbort: (what) => notice("游戏出错了", String(what)),
  };
  if (refused.length) {
    notice("无法开始游戏", "网址里有无法使用的设置：\n" + refused.join("\n") + "\n\n“重新开始”会去掉它们。");
    if (scripted) window.quenScript = { status: 2, output: "", error: refused.join("\n") };
  }

  if ("serviceWorker" in navigator && !params.has("nosw")) {
    // A new build was fetched in the background; it is used from the next start.
    navigator.serviceWorker.addEventListener("message", (ev) => {
      if (ev.data && ev.data.quenUpdate) { window.quenUpdateReady = true; console.log("[quen] 新版本已下载，下次打开时使用"); }
    });
  }
})();
