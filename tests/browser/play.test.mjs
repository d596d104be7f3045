// The browser build in headless Chromium against a real taxi-services (see
// run-browser-tests): a seeded autopilot round that agrees with the native
// build, a scripted walk from the consent pages into the main menu, a score
// sent from the page that the service then lists, and settings that outlive
// the browser.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { Browser } from "./browser.mjs";

const base = process.env.TAXI_WEB_URL;  // the service, serving the page at /play/
const chromium = process.env.TAXI_CHROMIUM ?? "chromium";
const native = process.env.TAXI_NATIVE;  // build/taxi
const shots = process.env.TAXI_WEB_SHOTS;  // a folder for the pictures, or nothing
const scratch = mkdtempSync(path.join(tmpdir(), "taxi-web-"));
const profiles = { round: path.join(scratch, "round"), walk: path.join(scratch, "walk") };
const roundSeconds = 90;

function page(query) {
  return `${base}/play/?${new URLSearchParams(query)}`;
}

async function inBrowser(profile, work) {
  const browser = await Browser.launch(chromium, profile);
  try {
    return await work(browser);
  } finally {
    await browser.close();
  }
}

function nativeReport(args) {
  const prefs = path.join(scratch, `native-${Date.now()}.db`);
  const out = execFileSync(native, [...args, "--report", "--prefs", prefs, "--services", base],
                           { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  return JSON.parse(out.trim().split("\n").pop());
}

before(() => {
  assert.ok(base, "TAXI_WEB_URL names the service serving the page");
  assert.ok(native, "TAXI_NATIVE names the desktop build");
});
after(() => rmSync(scratch, { recursive: true, force: true }));

test("a seeded autopilot round in the page agrees with the native build", async () => {
  const query = { headless: 1, scene: "Scene_Game", autopilot: 1, seconds: roundSeconds, seed: 1 };
  const web = await inBrowser(profiles.round, async (b) => {
    await b.goto(page(query));
    const report = await b.report(240);
    await b.persisted(30);
    return report;
  });
  const desk = nativeReport(["--headless", "--scene", "Scene_Game", "--autopilot", "--seconds", String(roundSeconds),
                             "--seed", "1"]);
  assert.ok(web.totalDistance > 100, `the taxi drove (totalDistance ${web.totalDistance})`);
  assert.ok(desk.totalDelivery > 0, "the native round delivers someone in that time");
  // The same round: its frames, deliveries, score and money. The browser's
  // maths library rounds some last digits otherwise than the desktop's (sin,
  // atan2, pow), and the taxi's path carries such a difference on: the metres
  // driven and the impacts agree closely, not to the digit.
  for (const key of ["frames", "totalDelivery", "currentScore", "highScore", "currentMoney"])
    assert.equal(web[key], desk[key], key);
  assert.ok(Math.abs(web.totalDistance - desk.totalDistance) <= 0.02 * desk.totalDistance,
            `totalDistance ${web.totalDistance} against ${desk.totalDistance}`);
  assert.ok(Math.abs(web.totalCrash - desk.totalCrash) <= 1, `totalCrash ${web.totalCrash} against ${desk.totalCrash}`);
  assert.equal(web.autopilot.deliveries, desk.autopilot.deliveries, "autopilot deliveries");
  assert.equal(web.autopilot.pickUps, desk.autopilot.pickUps, "autopilot pick-ups");
});

test("a score sent from the page is listed by the service", async () => {
  // The round above left its best score in this profile's IndexedDB.
  const name = "Web Driver";
  const report = await inBrowser(profiles.round, async (b) => {
    await b.goto(page({ headless: 1, scene: "Scene_SubmitScore", script: "submit.txt" }));
    return b.report(120);
  });
  assert.ok(report.highScore > 0, "the best score came back from IndexedDB");
  const answer = await fetch(`${base}/vantic/games/getscore.aspx`, {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded" },
    body: "gameid=1093&uid=listing-check",
  });
  const rows = (await answer.text()).split("###").map((row) => row.split("##"));
  const mine = rows.find((fields) => fields[1] === name);
  assert.ok(mine, "the service lists the name sent from the page");
  assert.equal(mine[0], String(report.highScore), "with the best score the page holds");
});

test("a scripted walk goes from the consent pages to the main menu", async () => {
  const report = await inBrowser(profiles.walk, async (b) => {
    await b.goto(page({ headless: 1, script: "walk.txt", seed: 7 }));
    const r = await b.report(120);
    await b.persisted(30);
    return r;
  });
  assert.equal(report.scene, "Scene_MainMenu");
  assert.equal(report.isSound, 0);
  const desk = nativeReport(["--headless", "--script", path.join(import.meta.dirname, "walk.txt"), "--seed", "7"]);
  // The same walk natively ends the same way (its frame count follows the
  // network's pace: a scripted run waits while a request is under way).
  assert.equal(desk.scene, "Scene_MainMenu");
  assert.equal(report.currentMoney, desk.currentMoney, "the same bonus");
});

test("settings survive the browser closing and a new page load", async () => {
  const fresh = path.join(scratch, "fresh");
  const again = await inBrowser(profiles.walk, async (b) => {
    await b.goto(page({ headless: 1, frames: 120 }));
    return b.report(60);
  });
  const first = await inBrowser(fresh, async (b) => {
    await b.goto(page({ headless: 1, frames: 120 }));
    return b.report(60);
  });
  assert.equal(first.isSound, 1, "a new profile starts with the sound on");
  assert.equal(again.isSound, 0, "the sound stays off");
  assert.equal(again.scene, "Scene_Splash", "the consent pages are not shown again");
  assert.notEqual(first.scene, "Scene_Splash");
});

test("the page draws the game in a WebGL 2 canvas at the window's size", async () => {
  await inBrowser(path.join(scratch, "shown"), async (b) => {
    await b.goto(page({ scene: "Scene_Game", autopilot: 1, seed: 1 }));
    await b.waitFor("document.body.dataset.firstFrame", 120);
    // A second or so of frames, then the picture.
    await sleep(1500);
    const size = await b.evaluate("[canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio]");
    assert.equal(size[0], Math.round(size[2] * size[4]));
    assert.equal(size[1], Math.round(size[3] * size[4]));
    const gl = await b.evaluate("!!document.createElement('canvas').getContext('webgl2')");
    assert.ok(gl, "the browser gives WebGL 2");
    // WebGL drops a draw it finds wrong and says so in the console.
    const glErrors = b.console.filter((line) => /WebGL|GL_INVALID/.test(line));
    assert.deepEqual(glErrors, []);
    const picture = await b.screenshot();
    if (shots) writeFileSync(path.join(shots, "page.png"), picture);
    assert.ok(picture.length > 10000, "the canvas holds a picture");
  });
});
