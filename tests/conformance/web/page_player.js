// The page played from a recorded script, for tests/conformance/web/page_replay.py,
// which tells it what to do one line at a time on stdin and reads its answers on
// stdout: the page opened with ?trace in headless Chromium, the program's trace as it
// comes on the console, keys through the DevTools protocol as a keyboard sends them
// (held keys do not repeat), another page brought to the front to take the keyboard,
// and the field read from the screen by the page tests' own readers.
// Usage: node page_player.js <folder of the built page>
// Commands: "ready" (the field shown, with the keyboard), "down <Key> <at>", "up <Key>
// <at>" (Key: Left Right Space Shift Alt A Return; at: when, on the machine's monotonic
// clock in seconds, 0 for now), "away <at>", "back <at>", "state", "quit". Each is
// answered by one JSON line; the trace's lines come as {"log": line} whenever the page
// writes them.
"use strict";

const path = require("node:path");
const readline = require("node:readline");

const harness = require("../../web/page_harness.js");
const scene = require("../../web/scene.js");

const KEYS = { Left: "ArrowLeft", Right: "ArrowRight", Space: "Space", Shift: "ShiftLeft",
               Alt: "AltLeft", A: "KeyA", Return: "Enter" };
// The scores a game can show, up to the winning one and a little past it.
const HIGHEST_SCORE = 200;

// The machine's monotonic clock in seconds, as Python's time.monotonic() reads it.
const monotonic = () => Number(process.hrtime.bigint()) / 1e9;

// Waits until `at` on that clock: a timer to some milliseconds before it (a timer can
// come late on a loaded machine), then a spin, so that a key goes within a fraction of
// a millisecond of its moment.
async function until(at) {
    const early = (at - monotonic()) * 1000 - 10;
    if (early > 0) {
        await new Promise((resolve) => setTimeout(resolve, early));
    }
    while (monotonic() < at) {
        // spin
    }
}

const site = path.resolve(process.argv[2] || "build/web");
const say = (what) => process.stdout.write(JSON.stringify(what) + "\n");

async function main() {
    const server = await harness.serve(site);
    const browser = await harness.launch();
    try {
        const other = await browser.newPage();
        await other.setContent("<title>another program</title><input autofocus>");
        // The page draws its score in its own font: each number's mask, once, before
        // the game starts.
        const scores = new Map();
        for (let n = 0; n <= HIGHEST_SCORE; ++n) {
            scores.set(await harness.scoreMaskOf(other, String(n), scene.SCORE_BOX), n);
        }
        // The trace's first line comes as the program starts: heard from the first.
        const page = await browser.newPage();
        page.on("console", (m) => say({ log: m.text() }));
        page.on("pageerror", (e) => say({ log: `page error: ${e.message}` }));
        await page.goto(server.url + "?trace");
        let front = page;
        // A key goes at its moment, given on the machine's monotonic clock (Python's
        // time.monotonic()), to the page in front, without waiting for it to take the
        // key before: puppeteer's keyboard sends in order.
        const key = async (way, name, at) => {
            await until(Number(at));
            front.keyboard[way](KEYS[name]);
        };
        const commands = {
            down: (name, at) => key("down", name, at),
            up: (name, at) => key("up", name, at),
            away: async (at) => {
                await until(Number(at));
                await other.bringToFront();
                front = other;
            },
            back: async (at) => {
                await until(Number(at));
                await page.bringToFront();
                front = page;
            },
            state: async () => {
                const shot = await harness.canvasPixels(page);
                const steps = scene.shipSteps(shot);
                let enemies = 0;
                for (let k = 0; k < scene.ENEMIES; ++k) {
                    if (scene.formationSteps(shot, k) !== null) {
                        ++enemies;
                    }
                }
                return { score: scores.get(scene.scoreMask(shot)) ?? null,
                         left: steps === null ? null : 4920 + 200 * steps, enemies };
            },
        };
        const ready = (async () => {
            await page.waitForSelector("#field:not([hidden])", { timeout: 30000 });
            await page.waitForFunction(
                () => document.activeElement === document.getElementById("field"));
        })();
        commands.ready = () => ready;
        for await (const line of readline.createInterface({ input: process.stdin })) {
            const [name, ...args] = line.trim().split(/\s+/);
            if (name === "quit") {
                break;
            }
            const answer = await commands[name](...args);
            say({ done: name, answer: answer ?? null });
        }
    } finally {
        await browser.close();
        await server.close();
    }
}

// stdin stays open behind the commands: the player ends once the browser has.
main().then(() => process.exit(0), (e) => {
    say({ error: String(e && e.stack ? e.stack : e) });
    process.exit(1);
});
