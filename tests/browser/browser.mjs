// Drives headless Chromium through its DevTools protocol: opens a page in a
// profile folder of its own (so IndexedDB outlives the browser process, as a
// closed tab's storage does), waits until the game says it ended and reads
// what the page wrote. Node's WebSocket needs --experimental-websocket.
import { spawn } from "node:child_process";
import { readFile, rm } from "node:fs/promises";
import { setTimeout as sleep } from "node:timers/promises";
import path from "node:path";

export class Browser {
  static async launch(chromium, profile, { width = 1280, height = 720 } = {}) {
    // A profile used before still holds the last browser's port.
    const portFile = path.join(profile, "DevToolsActivePort");
    await rm(portFile, { force: true });
    const proc = spawn(chromium, [
      "--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
      "--autoplay-policy=no-user-gesture-required",
      `--user-data-dir=${profile}`, "--remote-debugging-port=0", `--window-size=${width},${height}`,
      "about:blank",
    ], { stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    proc.stderr.on("data", (d) => { stderr = (stderr + d).slice(-4000); });
    try {
      return await Browser.attach(proc, portFile, () => stderr);
    } catch (e) {
      proc.kill();
      throw e;
    }
  }

  static async attach(proc, portFile, stderrTail) {
    let port = 0;
    for (let i = 0; i < 300 && !port; ++i) {
      try { port = Number((await readFile(portFile, "utf8")).split("\n")[0]); } catch { await sleep(100); }
      if (proc.exitCode !== null) throw new Error("chromium exited: " + stderrTail());
    }
    if (!port) throw new Error("chromium gave no debugging port: " + stderrTail());
    const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = targets.find((t) => t.type === "page");
    const browser = new Browser(proc, page.webSocketDebuggerUrl);
    await browser.open();
    return browser;
  }

  constructor(proc, url) {
    this.proc = proc;
    this.url = url;
    this.nextId = 1;
    this.waiting = new Map();
    this.console = [];
    // Node's WebSocket does not hold the process open while an answer is awaited.
    this.keepAlive = setInterval(() => {}, 1000);
  }

  open() {
    return new Promise((resolve, reject) => {
      this.ws = new WebSocket(this.url);
      this.ws.onopen = async () => {
        await this.send("Runtime.enable");
        await this.send("Page.enable");
        await this.send("Log.enable");
        resolve();
      };
      this.ws.onerror = (e) => reject(new Error("devtools connection failed: " + e.message));
      this.ws.onmessage = (m) => {
        const msg = JSON.parse(m.data);
        if (msg.id && this.waiting.has(msg.id)) {
          const { resolve: ok, reject: bad } = this.waiting.get(msg.id);
          this.waiting.delete(msg.id);
          if (msg.error) bad(new Error(msg.error.message));
          else ok(msg.result);
        } else if (msg.method === "Runtime.consoleAPICalled") {
          this.console.push(msg.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
        } else if (msg.method === "Log.entryAdded") {
          this.console.push("log: " + msg.params.entry.text);
        } else if (msg.method === "Runtime.exceptionThrown") {
          this.console.push("exception: " + (msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text));
        }
      };
    });
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error("page: " + r.exceptionDetails.text);
    return r.result.value;
  }

  async goto(url) {
    this.console = [];
    await this.send("Page.navigate", { url });
  }

  /// Polls `expression` until it gives a truthy value; throws after `seconds`.
  async waitFor(expression, seconds) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      let value = null;
      try { value = await this.evaluate(expression); } catch { /* the page is still loading */ }
      if (value) return value;
      if (Date.now() > until)
        throw new Error(`timed out after ${seconds} s waiting for ${expression}; console:\n` + this.console.slice(-15).join("\n"));
      await sleep(100);
    }
  }

  /// The run report a timed run wrote into <pre id="report">, parsed.
  async report(seconds) {
    await this.waitFor("document.body && document.body.dataset.ended !== undefined", seconds);
    const text = await this.evaluate("document.getElementById('report').textContent");
    if (!text) throw new Error("the page wrote no report; console:\n" + this.console.slice(-15).join("\n"));
    return JSON.parse(text);
  }

  /// Waits until the settings the page committed are copied to IndexedDB.
  async persisted(seconds) {
    await this.waitFor("document.body.dataset.persisted !== undefined", seconds);
  }

  async screenshot() {
    const r = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(r.data, "base64");
  }

  /// Closes the browser as a user would (its profile is written out), and
  /// waits for it to exit; a browser that does not is killed after 20 s.
  async close() {
    if (this.proc.exitCode === null) {
      const exited = new Promise((r) => this.proc.once("exit", r));
      // The browser may go before it answers: the answer is not awaited.
      try { this.ws.send(JSON.stringify({ id: this.nextId++, method: "Browser.close" })); } catch { /* gone */ }
      const killer = setTimeout(() => this.proc.kill("SIGKILL"), 20000);
      await exited;
      clearTimeout(killer);
    }
    clearInterval(this.keepAlive);
  }
}
