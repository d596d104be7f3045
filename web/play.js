// The page around taxi.wasm: turns the URL's query into the game's command
// line, keeps the settings in IndexedDB, feeds the device's tilt, offers full
// screen and shows the run report of a timed run in <pre id="report">.
"use strict";
(function () {
  const query = new URLSearchParams(location.search);
  const flag = (name) => ["1", "true", "yes", ""].includes(query.get(name) ?? "no");
  const statusLine = document.getElementById("status");
  const reportBox = document.getElementById("report");
  const canvas = document.getElementById("canvas");
  const scriptLimit = 1 << 20;  // the game's own limit on a script

  // The command line, option by option as the desktop's.
  const args = ["--prefs", "/prefs/settings.db", "--services", location.origin];
  const headless = flag("headless");
  if (headless) args.push("--headless");
  if (flag("autopilot")) args.push("--autopilot");
  for (const name of ["scene", "seconds", "frames", "seed", "quality"]) {
    const value = query.get(name);
    if (value !== null && value !== "") args.push("--" + name, value);
  }
  const scriptUrl = query.get("script");
  if (scriptUrl) args.push("--script", "/run/script.txt");
  const timed = query.has("seconds") || query.has("frames") || !!scriptUrl;
  if (timed || flag("report")) args.push("--report");
  if (headless) document.body.classList.add("headless");
  else {
    // The first size; the canvas then follows the window at the device's pixel ratio.
    const side = (v) => String(Math.max(64, Math.min(4096, Math.round(v))));
    args.push("--size", side(innerWidth) + "x" + side(innerHeight));
  }

  // IndexedDB under /prefs: read before the game starts, written after each
  // committed settings write (one copy at a time; a write meanwhile asks for
  // one more) and when the page is hidden or closed.
  let syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("taxi: settings not copied to IndexedDB:", err);
      if (again) { again = false; persist(); }
      else document.body.dataset.persisted = String(Date.now());
    });
  }

  async function readScript() {
    const url = new URL(scriptUrl, location.href);
    if (url.protocol !== "http:" && url.protocol !== "https:") throw new Error("script is not an http or https address");
    const answer = await fetch(url, { credentials: "same-origin" });
    if (!answer.ok) throw new Error("script: HTTP " + answer.status);
    const text = await answer.text();
    if (text.length > scriptLimit) throw new Error("script larger than " + scriptLimit + " bytes");
    FS.mkdirTree("/run");
    FS.writeFile("/run/script.txt", text);
  }

  function fail(message) {
    statusLine.textContent = message;
    reportBox.textContent = JSON.stringify({ error: message });
    document.body.dataset.ended = "error";
  }

  const started = performance.now();
  window.Module = {
    canvas,
    arguments: args,
    noInitialRun: false,
    preRun: [() => {
      FS.mkdir("/prefs");
      FS.mount(IDBFS, {}, "/prefs");
      addRunDependency("taxi-prefs");
      FS.syncfs(true, (err) => {
        if (err) console.warn("taxi: stored settings not readable:", err);
        removeRunDependency("taxi-prefs");
      });
      if (scriptUrl) {
        addRunDependency("taxi-script");
        readScript().then(() => removeRunDependency("taxi-script"), (e) => fail(String(e.message || e)));
      }
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { if (!document.body.dataset.firstFrame) statusLine.textContent = text ? "Loading…" : ""; },
    taxiPersist: persist,
    taxiReport: (json) => { reportBox.textContent = json; },
    taxiFirstFrame: () => {
      const ms = Math.round(performance.now() - started);
      document.body.dataset.firstFrame = String(ms);
      statusLine.textContent = "";
      console.log("taxi: first frame after " + ms + " ms");
    },
    taxiEnded: (status) => {
      persist();
      document.body.dataset.ended = String(status);
      if (!headless) statusLine.textContent = status === 0 ? "The game has ended. Reload to play again." : "The game stopped (" + status + ").";
    },
    taxiTilt: null,
  };

  addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden" && window.FS) persist(); });
  addEventListener("pagehide", () => { if (window.FS) persist(); });

  // Tilt: gravity in g on the screen's axes (x right, y up, z out of the
  // screen), from the device's orientation and the screen's rotation.
  // Only a device that reports angles turns tilt steering on.
  function onOrientation(e) {
    if (e.beta === null || e.gamma === null) return;
    const rad = Math.PI / 180, b = e.beta * rad, g = e.gamma * rad;
    const x = Math.cos(b) * Math.sin(g), y = -Math.sin(b), z = -Math.cos(b) * Math.cos(g);
    const angle = ((screen.orientation && screen.orientation.angle) ?? window.orientation ?? 0) * rad;
    Module.taxiTilt = [x * Math.cos(angle) - y * Math.sin(angle), x * Math.sin(angle) + y * Math.cos(angle), z];
  }
  addEventListener("deviceorientation", onOrientation);
  // Browsers that ask first (iOS) ask on the first touch.
  const ask = window.DeviceOrientationEvent && DeviceOrientationEvent.requestPermission;
  if (typeof ask === "function")
    addEventListener("touchend", () => { ask.call(DeviceOrientationEvent).catch(() => {}); }, { once: true });

  // Full screen on request (the button, or F11 inside the game on desktops).
  const fullscreenButton = document.getElementById("fullscreen");
  fullscreenButton.addEventListener("click", () => {
    const root = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (root.requestFullscreen) root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    canvas.focus();
  });
  canvas.addEventListener("pointerdown", () => canvas.focus());
  addEventListener("load", () => canvas.focus());
})();
