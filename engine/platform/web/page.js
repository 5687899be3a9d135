// The page's side of the browser build (linked in front of the game with --pre-js): the
// command line from the page's address, the data folder kept in IndexedDB, and the end of a scripted run reported back to the page's server.
//
// The address takes a few of the game's options, nothing that names a folder or a file outside
// the package: ?script=demo/menu.txt&ad-fill=0&no-services=1&services-url=... The script's shots
// go to /shots; with &report=1 they, the exit status and the log are sent to the server that
// served the page (PUT /results/NAME), which is how the browser test reads them.
var Module = typeof Module != "undefined" ? Module : {};
(function () {
  "use strict";
  const query = new URLSearchParams(window.location.search);
  const args = ["--assets", "/assets", "--log", "/log.txt"];
  const script = query.get("script");
  // A script is one of the package's files, by a plain relative path.
  if (script && /^[A-Za-z0-9_\-]+(\/[A-Za-z0-9_\-.]+)*\.txt$/.test(script) && !script.includes("..")) {
    args.push("--script", "/" + script, "--screenshots", "/shots");
  }
  for (const name of ["ad-fill", "ad-latency", "ad-seed", "ad-banner", "services-url"]) {
    const value = query.get(name);
    if (value !== null) args.push("--" + name + "=" + value);
  }
  if (query.get("no-services") === "1") args.push("--no-services");
  const report = query.get("report") === "1";
  const started = performance.now();
  let firstFrameMs = null;

  // The time from the page's start to the game's first frame, read from the game's log.
  const readLog = () => { try { return FS.readFile("/log.txt", { encoding: "utf8" }); } catch (e) { return ""; } };
  const watchFirstFrame = setInterval(() => {
    if (typeof FS == "undefined" || !readLog().includes("First frame drawn")) return;
    firstFrameMs = Math.round(performance.now() - started);
    clearInterval(watchFirstFrame);
    const shown = document.getElementById("status");
    if (shown) shown.style.display = "none";
  }, 20);

  // The data folder (SDL's preference path is under /libsdl) lives in IndexedDB: read in before
  // the game starts, written back a moment after it changes and when the page is hidden.
  const dataRoot = "/libsdl";
  let syncing = false, again = false, failures = 0;
  function persist(done) {
    if (syncing) { again = true; if (done) setTimeout(() => persist(done), 50); return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      // A file the game removed meanwhile (SQLite's journal) fails one pass; the next takes it.
      if (error) failures++; else failures = 0;
      if (failures == 3) console.warn("The data folder could not be saved in the browser: " + error);
      if (again) { again = false; persist(); }
      if (done) done();
    });
  }

  Module.persistDataFolder = () => persist();
  Module.arguments = args;
  Module.canvas = document.getElementById("canvas");
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    // Only the frame loop's own wait may suspend the program (engine/platform/web/FramePacing.cpp):
    // SDL_Delay would suspend it from wherever it is called, which Asyncify cannot resume.
    ENV.SDL_EMSCRIPTEN_ASYNCIFY = "0";
    FS.mkdir(dataRoot);
    FS.mount(IDBFS, {}, dataRoot);
    FS.mkdir("/shots");
    addRunDependency("data-folder");
    FS.syncfs(true, (error) => {
      if (error) console.warn("The data folder could not be read from the browser: " + error);
      removeRunDependency("data-folder");
    });
  });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(() => { setInterval(() => persist(), 1000); });
  document.addEventListener("visibilitychange", () => { if (document.hidden) persist(); });
  window.addEventListener("pagehide", () => persist());

  async function send(name, body) {
    await fetch("/results/" + name, { method: "PUT", body: body });
  }
  Module.onExit = (code) => {
    const shown = document.getElementById("status");
    if (shown) {
      shown.textContent = "The game has ended. Reload the page to play again.";
      shown.style.display = "block";
    }
    persist(async () => {
      if (!report) return;
      for (const name of FS.readdir("/shots")) {
        if (name.endsWith(".png")) await send(name, FS.readFile("/shots/" + name));
      }
      await send("log.txt", readLog());
      await send("status.json", JSON.stringify({ status: code, firstFrameMs: firstFrameMs }));
    });
  };
})();
