// A gamepad in the page, as a player meets it in headless Chromium: a scripted
// navigator.getGamepads() with one pad of the standard mapping, announced with a plain
// "gamepadconnected" event (a GamepadEvent cannot carry a made-up pad). The D-pad and
// the stick move the ship, the south button fires and held keeps three bullets in
// flight, a pad pulled out lets go, and the south button dismisses You Lose.
// Usage: node gamepad_test.js <folder of the built page>
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");

const harness = require("./page_harness.js");
const scene = require("./scene.js");

const site = path.resolve(process.argv[2] || "build/web");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const FASTER = 20;

// The standard mapping's places.
const SOUTH = 0, START = 9, DPAD_LEFT = 14, DPAD_RIGHT = 15;

// Puts a pad of the test's own in place of the browser's, and plugs it in.
function plugIn(page) {
    return page.evaluate(() => {
        const pad = {
            id: "Brellix test pad", index: 0, connected: true, mapping: "standard",
            timestamp: 0, buttons: [], axes: [0, 0, 0, 0],
        };
        for (let n = 0; n < 17; ++n) {
            pad.buttons.push({ pressed: false, touched: false, value: 0 });
        }
        globalThis.testPads = [pad];
        Object.defineProperty(navigator, "getGamepads", { configurable: true,
                                                          value: () => globalThis.testPads });
        dispatchEvent(new Event("gamepadconnected"));
    });
}

function pullOut(page) {
    return page.evaluate(() => {
        globalThis.testPads = [null];
        dispatchEvent(new Event("gamepaddisconnected"));
    });
}

function setButton(page, button, pressed) {
    return page.evaluate((b, p) => {
        const pad = globalThis.testPads[0];
        pad.buttons[b] = { pressed: p, touched: p, value: p ? 1 : 0 };
        pad.timestamp = performance.now();
    }, button, pressed);
}

function setStick(page, x) {
    return page.evaluate((v) => {
        const pad = globalThis.testPads[0];
        pad.axes[0] = v;
        pad.timestamp = performance.now();
    }, x);
}

const steps = async (page) => scene.shipSteps(await harness.canvasPixels(page));

// The ship's place once it has stood still for `quiet` ms.
async function settled(page, quiet = 500) {
    let last = await steps(page), since = Date.now();
    while (Date.now() - since < quiet) {
        await sleep(50);
        const now = await steps(page);
        if (now !== last) {
            last = now;
            since = Date.now();
        }
    }
    return last;
}

describe("a gamepad in the page", () => {
    let server, browser, game;

    before(async () => {
        server = await harness.serve(site);
        browser = await harness.launch();
        game = await harness.openGame(browser, server.url, { clock: true });
        await harness.waitScene(game.page, (s) => scene.shipSteps(s) === 0, "the ship at its start");
        await plugIn(game.page);
    });
    after(async () => {
        assert.deepEqual(game?.errors ?? [], [], "no error on the page");
        await game?.page.close();
        await browser?.close();
        server?.close();
    });

    it("moves the ship 200 twips per 100 ms while the D-pad's right is held", async () => {
        const { page } = game;
        const start = await steps(page);
        const seen = [];
        const pressed = await harness.gameClock(page);
        await setButton(page, DPAD_RIGHT, true);
        while (await harness.gameClock(page) - pressed < 1000) {
            seen.push(await steps(page));
        }
        const released = await harness.gameClock(page);
        await setButton(page, DPAD_RIGHT, false);
        const releasedBy = await harness.gameClock(page);
        const stopped = await settled(page);
        const moved = stopped - start;
        console.log(`D-pad right for ${Math.round(released - pressed)} ms: ${moved} steps`);
        assert.ok(!seen.includes(null), `every frame on a step's place: ${seen}`);
        assert.deepEqual(seen, [...seen].sort((a, b) => a - b));
        assert.ok(moved <= Math.floor((releasedBy - pressed) / 100) + 1, `${moved} steps`);
        assert.ok(moved >= Math.floor((released - pressed) / 100) - 2, `${moved} steps`);
        await setButton(page, DPAD_LEFT, true);
        await harness.waitScene(page, (s) => scene.shipSteps(s) < stopped, "the ship back on the D-pad's left");
        await setButton(page, DPAD_LEFT, false);
        await settled(page);
    });

    it("moves by the stick past half its travel, not at 30 %, and stops when it comes back",
       async () => {
        const { page } = game;
        const start = await settled(page);
        await setStick(page, 0.3);
        await sleep(600);
        assert.equal(await steps(page), start, "the stick at 30 % moved the ship");
        await setStick(page, 0.8);
        await harness.waitScene(page, (s) => scene.shipSteps(s) > start, "the ship moved by the stick");
        await setStick(page, 0);
        const stopped = await settled(page);
        await sleep(400);
        assert.equal(await steps(page), stopped, "the ship ran on after the stick came back");
    });

    it("fires at the south button and, held, keeps three bullets in flight", async () => {
        const { page } = game;
        const pressed = await harness.gameClock(page);
        await setButton(page, SOUTH, true);
        await harness.waitScene(page, (s) => scene.bullets(s).length >= 1, "a bullet", 2000);
        let most = 0;
        for (;;) {
            const shot = await harness.canvasPixels(page);
            const t = await harness.gameClock(page) - pressed;
            if (t >= 2000) {
                break;
            }
            if (t >= 1000) {
                most = Math.max(most, scene.bullets(shot).length);
            }
        }
        await setButton(page, SOUTH, false);
        console.log(`bullets in flight at most in the second second: ${most}`);
        assert.equal(most, 3);
    });

    it("stops the ship when the pad is pulled out while a direction is held", async () => {
        const { page } = game;
        const start = await settled(page, 900);
        await setButton(page, DPAD_LEFT, true);
        await harness.waitScene(page, (s) => scene.shipSteps(s) <= start - 3, "the ship moving left");
        await pullOut(page);
        const stopped = await settled(page);
        await sleep(500);
        assert.equal(await steps(page), stopped, "the ship ran on after the pad was pulled out");
        await plugIn(page);
    });

    it("dismisses You Lose by the south button, and by Start", { timeout: 200000 }, async () => {
        const { page } = game;
        for (const button of [SOUTH, START]) {
            await harness.setClockRate(page, FASTER);
            await page.waitForSelector("#box[open]", { timeout: 60000 });
            await harness.setClockRate(page, 1);
            await sleep(300);
            assert.ok(await page.$("#box[open]"), "the box went by itself");
            await setButton(page, button, true);
            await page.waitForFunction(() => !document.getElementById("box").open,
                                       { timeout: 5000 });
            await setButton(page, button, false);
        }
    });
});
