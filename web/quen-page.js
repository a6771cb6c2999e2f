// The page around the game: reads the options from the URL, keeps the data folder in IndexedDB,
// shows the game's faults and its end, and offers the save's export and import. The game calls the
// Module.quen* functions below from src/platform/web/WebShell.cpp.
"use strict";

var Module;
(function () {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const output = [];
  window.quenFrames = { count: 0, first: 0, recent: [] };
  const scripted = params.has("script");
  let shownFault = false;

  // ---- the notice over the canvas: a fault, or the game's end, with a way to start again
  function notice(title, text) {
    $("notice-title").textContent = title;
    $("notice-text").textContent = text;
    $("notice").classList.add("shown");
  }
  $("restart").addEventListener("click", () => location.reload());

  // ---- the options, as the desktop takes them on its command line
  const slot = params.get("slot") || "main";
  const args = [];
  const dataDir = "/save/" + slot;
  const refused = [];
  if (!/^[A-Za-z0-9_-]{1,40}$/.test(slot)) refused.push("slot 只能由字母、数字、- 和 _ 组成: " + slot);
  args.push("--data-dir", dataDir);
  for (const [key, flag] of [["seed", "--seed"], ["date", "--date"], ["ads", "--ads"]])
    if (params.has(key)) args.push(flag, params.get(key));
  if (params.has("debug")) args.push("--debug");
  if (scripted) args.push("--script", "/script.qs");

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
    FS.mount(IDBFS, {}, dataDir);
    Module.addRunDependency("quen-saves");
    FS.syncfs(true, (err) => {
      if (err) console.error("quen: the save could not be read from IndexedDB: " + err);
      Module.removeRunDependency("quen-saves");
    });
  }

  function fetchScript() {
    Module.addRunDependency("quen-script");
    fetch(params.get("script"), { cache: "no-store" })
      .then((r) => (r.ok ? r.text() : Promise.reject(new Error(r.status + " " + r.statusText))))
      .then((text) => FS.writeFile("/script.qs", text))
      .catch((e) => console.error("quen: cannot fetch script '" + params.get("script") + "': " + e.message))
      .finally(() => Module.removeRunDependency("quen-script"));
  }

  // The sound plays at the device's own rate; SDL takes this context, which the first tap resumes.
  let audioRate = 0;
  const AudioCtx = window.AudioContext || window.webkitAudioContext;
  const sdl2 = {};
  if (AudioCtx) {
    try {
      sdl2.audioContext = new AudioCtx();
      audioRate = sdl2.audioContext.sampleRate;
    } catch (e) { /* no sound on this page */ }
  }
  // Browsers hold a page's sound until a gesture: the first tap or key starts it.
  const startSound = () => {
    if (!sdl2.audioContext || sdl2.audioContext.state === "running") return;
    sdl2.audioContext.resume().catch(() => {});
  };
  for (const kind of ["pointerdown", "touchstart", "keydown"])
    document.addEventListener(kind, startSound, { capture: true, passive: true });
  document.addEventListener("visibilitychange", () => {
    if (Module.calledRun && Module._quen_pause_audio) Module._quen_pause_audio(document.hidden ? 1 : 0);
  });

  Module = {
    arguments: args,
    canvas: $("canvas"),
    SDL2: sdl2,
    noInitialRun: refused.length > 0,
    preRun: [() => { if (refused.length) return; mountSaves(); if (scripted) fetchScript(); }],
    print: (line) => { output.push(line); console.log(line); },
    printErr: (line) => console.warn(line),
    quenPersist: persist,
    // The frames the game ran: when the first was done and how long the recent ones took (ms).
    quenFrame: (ms) => {
      const f = window.quenFrames;
      if (f.count++ === 0) f.first = performance.now();
      f.recent.push(ms);
      if (f.recent.length > 600) f.recent.shift();
    },
    quenAudioRate: audioRate,
    quenHasKeyboard: () => !matchMedia("(hover: none) and (pointer: coarse)").matches,
    quenError: (title, text) => { shownFault = true; notice(title, text); },
    quenEnded: (status) => {
      if (scripted) window.quenScript = { status: status, output: output.join("\n") + (output.length ? "\n" : "") };
      if (!shownFault) notice("游戏已结束", scripted ? "脚本已运行完毕 (状态 " + status + ")" : "欢迎再来。");
    },
    onAbort: (what) => notice("游戏出错了", String(what)),
  };
  if (refused.length) {
    notice("无法开始游戏", refused.join("\n"));
    if (scripted) window.quenScript = { status: 2, output: "" };
  }

  // ---- export and import of the save, through the game's own commands
  function say(text) {
    const m = $("save-message");
    m.textContent = text;
    m.classList.add("shown");
    clearTimeout(say.timer);
    say.timer = setTimeout(() => m.classList.remove("shown"), 6000);
  }
  function run(command, file) {
    const answer = Module.ccall(command, "string", ["string", "string"], [dataDir, file]);
    const cut = answer.indexOf("\n");
    return { status: Number(answer.slice(0, cut)), text: answer.slice(cut + 1).trim() };
  }
  $("export").addEventListener("click", () => {
    if (!Module.calledRun) return;
    const r = run("quen_export_save", "/export.json");
    if (r.status !== 0) { say(r.text); return; }
    const blob = new Blob([FS.readFile("/export.json")], { type: "application/json" });
    FS.unlink("/export.json");
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = "quen-save.json";
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    say("存档已导出");
  });
  $("import").addEventListener("click", () => $("import-file").click());
  $("import-file").addEventListener("change", async (ev) => {
    const file = ev.target.files[0];
    ev.target.value = "";
    if (!file || !Module.calledRun) return;
    FS.writeFile("/import.json", new Uint8Array(await file.arrayBuffer()));
    // The game stops first, so nothing it saves afterwards overwrites the imported store.
    Module.pauseMainLoop();
    const r = run("quen_import_save", "/import.json");
    FS.unlink("/import.json");
    if (r.status !== 0) {
      say(r.text);
      Module.resumeMainLoop();
      return;
    }
    say(r.text);
    persist();
    await window.quenSaved();
    location.reload();
  });

  if ("serviceWorker" in navigator && !params.has("nosw"))
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch((e) =>
      console.warn("quen: no offline start: " + e.message)));
})();
