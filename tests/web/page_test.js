// The game's page in headless Chromium, played as a player plays it: the start
// scene, the ship under the arrows, a shot that scores, and the lost wave's box.
// Usage: node page_test.js <folder of the built page>
// The page's clock runs twenty times faster through the long waits; with
// BRELLIX_REAL_TIME=1 it runs as a player's does, and the box comes after 122 s.
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");

const harness = require("./page_harness.js");
const scene = require("./scene.js");

const site = path.resolve(process.argv[2] || "build/web");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const realTime = process.env.BRELLIX_REAL_TIME === "1";
const FASTER = 20;
// Where the pictures of the box go, for people to look at.
const screenshots = process.env.BRELLIX_SCREENSHOTS || path.resolve("screenshots");
require("node:fs").mkdirSync(screenshots, { recursive: true });

// Lets `ms` of the page's clock pass.
async function letTimePass(page, ms) {
    if (realTime) {
        await sleep(ms);
        return;
    }
    await harness.setClockRate(page, FASTER);
    await sleep(ms / FASTER);
    await harness.setClockRate(page, 1);
}

async function scoreReads(page, shot, text) {
    return scene.scoreMask(shot) === await harness.scoreMaskOf(page, text, scene.SCORE_BOX);
}

describe("the page", () => {
    let server, browser, game;

    before(async () => {
        server = await harness.serve(site);
        browser = await harness.launch();
    });
    after(async () => {
        await browser?.close();
        server?.close();
    });

    describe("a fresh game", () => {
        before(async () => {
            game = await harness.openGame(browser, server.url, { clock: true });
        });
        after(async () => {
            assert.deepEqual(game.errors, [], "no error on the page");
            await game.page.close();
        });

        it("shows the start scene on a 705 x 632 canvas", async () => {
            const { width, height } = await harness.canvasSize(game.page);
            const css = await game.page.$eval("#field", (c) => {
                const r = c.getBoundingClientRect();
                return [r.width, r.height];
            });
            assert.deepEqual([width, height, ...css], [705, 632, 705, 632]);
            const shot = await harness.waitScene(game.page, (s) => scene.shipSteps(s) === 0, "the ship");
            for (let k = 0; k < scene.ENEMIES; ++k) {
                assert.ok(scene.ballAt(shot, scene.enemyPlace(k), scene.isGrey), `enemy ${k}`);
            }
            assert.ok(scene.ballAt(shot, { left: 4920, top: 8640 }, scene.isGreen), "the ship");
            assert.deepEqual(scene.bullets(shot), [], "no bullet in flight");
            assert.ok(await scoreReads(game.page, shot, "0"), "the score reads 0");
        });

        it("frames the field with a thin line outside it, and shows no touch controls", async () => {
            const { page } = game;
            const r = await page.$eval("#field", (c) => {
                const b = c.getBoundingClientRect();
                return { x: b.x, y: b.y, width: b.width, height: b.height };
            });
            // The frame's pixels just outside each edge's middle, and the field's just
            // inside them, on the screen.
            const screen = await harness.screenPixels(page);
            const at = ([x, y]) => scene.pixel(screen, x, y);
            // The field centred may stand half a pixel off; it is drawn snapped.
            const left = Math.round(r.x), top = Math.round(r.y);
            const right = left + r.width, bottom = top + r.height;
            const midX = left + Math.floor(r.width / 2), midY = top + Math.floor(r.height / 2);
            const outside = [[left - 1, midY], [right, midY], [midX, top - 1], [midX, bottom]].map(at);
            const inside = [[left, midY], [right - 1, midY], [midX, top], [midX, bottom - 1]].map(at);
            for (const [red, green, blue] of outside) {
                assert.ok(red > 60 && red === green && green === blue, `a grey frame: ${outside}`);
            }
            for (const pixel of inside) {
                assert.deepEqual(pixel, [0, 0, 0], "the field black to its edges");
            }
            assert.equal(await page.$$eval("#controls button", (all) => all.filter((b) => b.getClientRects().length).length), 0);
        });

        it("keeps arrows and the space bar from scrolling the page", async () => {
            await game.page.evaluate(() => {
                globalThis.seenKeys = [];
                addEventListener("keydown", (e) => globalThis.seenKeys.push([e.code, e.defaultPrevented]));
            });
            for (const key of ["ArrowUp", "ArrowDown", "PageDown", "End"]) {
                await game.page.keyboard.press(key);
            }
            assert.deepEqual(await game.page.evaluate(() => globalThis.seenKeys),
                             [["ArrowUp", true], ["ArrowDown", true], ["PageDown", true], ["End", true]]);
            assert.equal(await game.page.evaluate(() => scrollY), 0);
        });

        it("fires at the space bar and scores 1 for the hit", async () => {
            await game.page.keyboard.press("Space");
            await harness.waitScene(game.page, (s) => scene.bullets(s).length === 1, "the bullet");
            // From the ship's start the bullet passes between two enemies of the last
            // row and meets enemy 26 of the row above.
            const shot = await harness.waitScene(game.page, (s) => scene.formationSteps(s, 26) === null &&
                                         scene.bullets(s).length === 0, "the hit");
            assert.ok(await scoreReads(game.page, shot, "1"), "the score reads 1");
            for (const k of [25, 27, 36, 37]) {
                assert.notEqual(scene.formationSteps(shot, k), null, `enemy ${k} still stands`);
            }
        });

        it("moves the ship 200 twips per 100 ms while the right arrow is held", async () => {
            const { page } = game;
            const seen = [];
            const pressed = await harness.gameClock(page);
            await page.keyboard.down("ArrowRight");
            while (await harness.gameClock(page) - pressed < 1000) {
                seen.push(scene.shipSteps(await harness.canvasPixels(page)));
            }
            const released = await harness.gameClock(page);
            await page.keyboard.up("ArrowRight");
            const releasedBy = await harness.gameClock(page);
            await sleep(400);
            const stopped = scene.shipSteps(await harness.canvasPixels(page));
            // On a step's place in every frame, only rightwards, never faster than a
            // step per 100 ms of the page's clock and about that fast.
            assert.ok(!seen.includes(null), `every frame on a step's place: ${seen}`);
            assert.deepEqual(seen, [...seen].sort((a, b) => a - b));
            assert.ok(stopped <= Math.floor((releasedBy - pressed) / 100) + 1, `${stopped} steps`);
            assert.ok(stopped >= Math.floor((released - pressed) / 100) - 1, `${stopped} steps`);
            await sleep(300);
            assert.equal(scene.shipSteps(await harness.canvasPixels(page)), stopped, "stays put");
        });

        it("never takes the apostrophe or the percent sign for an arrow", async () => {
            const { page } = game;
            const before = scene.shipSteps(await harness.canvasPixels(page));
            for (const chord of [["Quote"], ["Shift", "Digit5"], ["Shift", "Digit7"]]) {
                for (const key of chord) {
                    await page.keyboard.down(key);
                }
                await sleep(300);
                for (const key of [...chord].reverse()) {
                    await page.keyboard.up(key);
                }
            }
            assert.equal(scene.shipSteps(await harness.canvasPixels(page)), before);
        });

        it("hears no key while the field has not the focus", async () => {
            const { page } = game;
            const before = scene.shipSteps(await harness.canvasPixels(page));
            await page.evaluate(() => document.getElementById("field").blur());
            await page.keyboard.down("ArrowLeft");
            await sleep(400);
            await page.keyboard.up("ArrowLeft");
            assert.equal(scene.shipSteps(await harness.canvasPixels(page)), before);
            await page.focus("#field");
        });

        it("stops the ship at a release back on the field, whatever the keys did elsewhere",
           async () => {
            const { page } = game;
            const start = scene.shipSteps(await harness.canvasPixels(page));
            await page.keyboard.down("ArrowLeft");
            await harness.waitScene(page, (s) => scene.shipSteps(s) <= start - 2, "the ship moving left");
            // Left let go elsewhere on the page, and Right played there: the form hears
            // none of it, and the ship runs on.
            await page.evaluate(() => document.getElementById("field").blur());
            await page.keyboard.up("ArrowLeft");
            await page.keyboard.press("ArrowRight");
            await page.focus("#field");
            await page.keyboard.down("ArrowRight");
            const before = scene.shipSteps(await harness.canvasPixels(page));
            await page.keyboard.up("ArrowRight");
            await sleep(300);
            const stopped = scene.shipSteps(await harness.canvasPixels(page));
            await sleep(500);
            assert.equal(scene.shipSteps(await harness.canvasPixels(page)), stopped, "stays put");
            assert.ok(stopped > -24 && Math.abs(stopped - before) <= 2,
                      `released at ${before}, stopped at ${stopped}`);
        });

        it("keeps the score readable over the ship at the left wall", async () => {
            const { page } = game;
            const ink = scene.scoreInk(await harness.canvasPixels(page));
            assert.ok(ink.length > 20, `the score drawn: ${ink.length} white pixels`);
            await page.keyboard.down("ArrowLeft");
            let atWall;
            try {
                atWall = await harness.waitScene(page, (s) => scene.shipSteps(s) === -24,
                                                 "the ship at the left wall");
            } finally {
                await page.keyboard.up("ArrowLeft");
            }
            await sleep(300);
            const later = await harness.canvasPixels(page);
            await page.screenshot({ path: path.join(screenshots, "page_ship_at_left_wall.png") });
            for (const shot of [atWall, later]) {
                assert.equal(scene.shipSteps(shot), -24, "the ship at the wall");
                const shown = new Set(scene.scoreInk(shot));
                const hidden = ink.filter((at) => !shown.has(at));
                assert.equal(hidden.length, 0, `${hidden.length} of the score's ${ink.length} white pixels hidden`);
            }
        });
    });

    describe("the field's focus", () => {
        before(async () => {
            game = await harness.openGame(browser, server.url, { clock: true });
        });
        after(async () => {
            assert.deepEqual(game.errors, [], "no error on the page");
            await game.page.close();
        });

        // The right arrow moves the ship two steps, and the left brings it back, so
        // that it never reaches a wall.
        const shipNow = async () => scene.shipSteps(await harness.canvasPixels(game.page));
        async function arrowsMoveTheShip(what) {
            const before = await shipNow();
            for (const [key, there] of [["ArrowRight", (s) => s >= before + 2], ["ArrowLeft", (s) => s <= before]]) {
                await game.page.keyboard.down(key);
                try {
                    await harness.waitScene(game.page, (s) => there(scene.shipSteps(s)),
                                            `the ship moved by ${key} ${what}`, 3000);
                } finally {
                    await game.page.keyboard.up(key);
                }
            }
        }

        it("takes the focus back at a click anywhere beside the field, and the arrows move the ship",
           async () => {
            const { page } = game;
            const field = await page.$eval("#field", (c) => c.getBoundingClientRect().toJSON());
            const clicks = [
                // where, and whether the field has the focus before
                ["the page's corner", { x: 5, y: 5 }, true],
                ["the page's corner", { x: 5, y: 5 }, false],
                ["beside the field's right edge", { x: field.right + 20, y: field.top + 300 }, false],
                ["under the field, where the line is", { x: field.left + field.width / 2,
                                                         y: field.bottom + 24 }, false],
            ];
            for (const [where, point, focusedBefore] of clicks) {
                const what = `after a click on ${where}, the field ${focusedBefore ? "focused" : "not"} before`;
                if (!focusedBefore) {
                    await page.evaluate(() => document.getElementById("field").blur());
                    assert.equal(await page.evaluate(() => document.activeElement.id), "", what);
                }
                await page.mouse.click(point.x, point.y);
                assert.equal(await page.evaluate(() => document.activeElement.id), "field", what);
                await arrowsMoveTheShip(what);
            }
        });

        // The line that tells of the lost focus, its text and its box, the field's box,
        // and whether the field has the keys.
        const focusLine = (page) => page.evaluate(() => {
            const box = (e) => e.getBoundingClientRect().toJSON();
            const line = document.getElementById("focus-lost");
            const field = document.getElementById("field");
            return { text: line.textContent, live: line.getAttribute("aria-live"), line: box(line),
                     field: box(field), keys: document.activeElement === field && document.hasFocus() };
        });
        // How many pixels of `r` on the screen are white, as the line's letters are.
        async function whitePixels(page, r) {
            const x = Math.max(0, Math.floor(r.left)), y = Math.max(0, Math.floor(r.top));
            const shot = await harness.screenPixels(page, {
                x, y, width: Math.ceil(r.right) - x, height: Math.ceil(r.bottom) - y });
            let white = 0;
            for (let at = 0; at < shot.data.length; at += 4) {
                white += shot.data[at] > 200 && shot.data[at + 1] > 200 && shot.data[at + 2] > 200;
            }
            return white;
        }

        it("says so under the field while the field has not the focus, and no more once it has",
           async () => {
            const { page } = game;
            const field = await page.$eval("#field", (c) => c.getBoundingClientRect().toJSON());
            // The strip under the field, where the line goes on this page.
            const strip = { left: 0, top: field.bottom + 2, right: 900, bottom: 760 };
            assert.equal(await whitePixels(page, strip), 0, "nothing said while the field has the focus");
            let other = null;
            const losses = [
                ["the page itself",
                 () => page.evaluate(() => document.getElementById("field").blur()),
                 () => page.mouse.click(5, 5)],
                // As an extension's field would, or one the player opened in the page.
                ["an element of another's",
                 () => page.evaluate(() => {
                     const input = document.createElement("input");
                     input.id = "stranger";
                     input.style = "position: fixed; left: 0; top: 0";
                     document.body.append(input);
                     input.focus();
                 }),
                 () => page.click("#field")],
                // The window loses the focus: its page is hidden meanwhile, and the field
                // has it again as the page comes back.
                ["another tab",
                 async () => {
                     other = await browser.newPage();
                     await other.bringToFront();
                 },
                 async () => {
                     await page.bringToFront();
                     await other.close();
                 }],
            ];
            for (const [to, lose, back] of losses) {
                const steps = scene.formationSteps(await harness.canvasPixels(page), 41);
                await lose();
                let seen = await focusLine(page);
                assert.equal(seen.keys, false, `the focus lost to ${to}`);
                assert.equal(seen.text, "Click the field to play", `the focus lost to ${to}`);
                assert.equal(seen.live, "polite");
                assert.deepEqual(seen.field, field, "the field stays where it was");
                if (to !== "another tab") {
                    // Under the field, clear of it, on the page.
                    assert.ok(seen.line.top > field.bottom + 1 && seen.line.bottom <= 760, JSON.stringify(seen.line));
                    assert.ok(seen.line.left >= 0 && seen.line.right <= 900, JSON.stringify(seen.line));
                    assert.ok(await whitePixels(page, seen.line) > 100, `the line shown, the focus lost to ${to}`);
                    await page.screenshot({ path: path.join(screenshots, "page_focus_lost.png") });
                }
                // The game runs on meanwhile.
                await letTimePass(page, 4000);
                await back();
                await harness.waitScene(page, (s) => scene.formationSteps(s, 41) >= steps + 2,
                                        `the enemies two steps on, the focus lost to ${to}`);
                await page.waitForFunction(() => document.getElementById("focus-lost").textContent === "",
                                           { timeout: 5000 }).catch(() => {});
                seen = await focusLine(page);
                assert.equal(seen.keys, true, `the focus back from ${to}`);
                assert.equal(seen.text, "", `the line gone with the focus back from ${to}`);
                assert.equal(await whitePixels(page, strip), 0, `nothing shown with the focus back from ${to}`);
                await page.evaluate(() => document.getElementById("stranger")?.remove());
                await arrowsMoveTheShip(`with the focus back from ${to}`);
            }
        });

        it("puts the line beside the field at every size, where it can clear of it", async () => {
            const { page } = game;
            const sizes = [
                // the viewport, and where the line goes: under the field, at its
                // right, or, where the room leaves neither, over its upper edge
                [{ width: 900, height: 760, deviceScaleFactor: 1 }, "under"],
                [{ width: 1366, height: 657, deviceScaleFactor: 1 }, "right"],
                [{ width: 390, height: 844, deviceScaleFactor: 3 }, "under"],
                [{ width: 844, height: 390, deviceScaleFactor: 3 }, "right"],
                [{ width: 760, height: 660, deviceScaleFactor: 1 }, "over"],
            ];
            for (const [viewport, where] of sizes) {
                const what = `${viewport.width} x ${viewport.height}`;
                await page.setViewport(viewport);
                await page.evaluate(() => dispatchEvent(new Event("resize")));
                await sleep(500);  // sized afresh
                const before = await focusLine(page);
                await page.evaluate(() => document.getElementById("field").blur());
                const { line, field, text } = await focusLine(page);
                assert.equal(text, "Click the field to play", what);
                assert.deepEqual(field, before.field, `the field stays where it was at ${what}`);
                assert.ok(line.left >= 0 && line.top >= 0 && line.right <= viewport.width &&
                          line.bottom <= viewport.height, `the line on the page at ${what}: ${JSON.stringify(line)}`);
                const clear = { under: line.top > field.bottom + 1, right: line.left > field.right + 1,
                                over: line.top > field.top && line.bottom < field.bottom };
                assert.ok(clear[where], `the line ${where} the field at ${what}: ${JSON.stringify([line, field])}`);
                if (where === "right") {
                    assert.ok(Math.abs(line.bottom - field.bottom) < 0.5, `level with the field's lower edge at ${what}`);
                }
                assert.ok(await whitePixels(page, line) > 50, `the line shown at ${what}`);
                await page.screenshot({
                    path: path.join(screenshots, `page_focus_lost_${viewport.width}x${viewport.height}.png`) });
                await page.mouse.click(2, 2);
                assert.equal((await focusLine(page)).text, "", what);
            }
        });

        it("says nothing of the focus once the game has stopped on an error", async () => {
            const { page } = game;
            // As the page tells that the program has stopped, in place of the field.
            await page.evaluate(() => {
                const notice = document.getElementById("start-failure");
                notice.textContent = "Brellix has stopped on an error.";
                notice.hidden = false;
                document.getElementById("field").blur();
            });
            assert.equal(await page.$eval("#focus-lost", (e) => e.getClientRects().length), 0,
                         "a line shown with the notice");
        });
    });

    describe("a game on other screens", () => {
        before(async () => {
            game = await harness.openGame(browser, server.url, { clock: true });
        });
        after(async () => {
            assert.deepEqual(game.errors, [], "no error on the page");
            await game.page.close();
        });

        const canvasSize = async () => {
            const { width, height } = await harness.canvasSize(game.page);
            const css = await game.page.$eval("#field", (c) => {
                const r = c.getBoundingClientRect();
                return [Math.round(r.width), Math.round(r.height)];
            });
            return [width, height, ...css];
        };

        // The emulated screen changes without the events a real one sends (a zoom, a
        // move to another screen): the test sends the resize itself.
        async function showOn(viewport, width) {
            await game.page.setViewport(viewport);
            await game.page.evaluate(() => dispatchEvent(new Event("resize")));
            await harness.waitCanvasSize(game.page, (size) => size.width === width, `${width} pixels`)
                .catch(() => {});
        }

        it("draws at the device's pixel ratio and fits a small viewport", async () => {
            const cases = [
                // device pixels, then CSS pixels
                [{ width: 900, height: 760, deviceScaleFactor: 2 }, [1410, 1264, 705, 632]],
                [{ width: 1024, height: 500, deviceScaleFactor: 1 }, [529, 474, 529, 474]],
                // Smaller than the field at its smallest quarter: as large as its room
                // (the viewport less the field's frame) allows, down to none.
                [{ width: 120, height: 110, deviceScaleFactor: 1 }, [118, 106, 118, 106]],
                [{ width: 3, height: 3, deviceScaleFactor: 1 }, [1, 1, 1, 1]],
                [{ width: 2, height: 2, deviceScaleFactor: 1 }, [0, 0, 0, 0]],
                [{ width: 900, height: 760, deviceScaleFactor: 1 }, [705, 632, 705, 632]],
            ];
            for (const [viewport, expected] of cases) {
                await showOn(viewport, expected[0]);
                assert.deepEqual(await canvasSize(), expected, JSON.stringify(viewport));
            }
            // Sized afresh, the field is drawn again whole.
            const shot = await harness.waitScene(game.page, (s) => scene.shipSteps(s) === 0, "the ship");
            for (let k = 0; k < scene.ENEMIES; ++k) {
                assert.notEqual(scene.formationSteps(shot, k), null, `enemy ${k}`);
            }
        });

        it("draws the ship with the picture made for the pixel ratio, chosen again as it changes",
           async () => {
            const { page } = game;
            // The ship at its start, 4920 x 8640 twips, and its 750-twip picture.
            for (const [ratio, name] of [[2, "green_ball_2x.jpg"], [3, "green_ball_3x.jpg"],
                                         [1, "green_ball.jpg"]]) {
                const side = 50 * ratio, x = 328 * ratio, y = 576 * ratio;
                await showOn({ width: 900, height: 760, deviceScaleFactor: ratio }, 705 * ratio);
                const picture = await harness.pictureOf(page, name, side, side);
                let bad;
                await harness.waitScene(page, (s) => (bad = harness.mismatches(s, x, y, picture)) === 0,
                                `${name} at ratio ${ratio}`).catch((e) => {
                    throw new Error(`${e.message}: ${bad} pixels differ`);
                });
                if (ratio > 1) {
                    // The 1x picture filtered up would not pass for it.
                    const filtered = await harness.pictureOf(page, "green_ball.jpg", side, side);
                    const shot = await harness.canvasPixels(page);
                    assert.ok(harness.mismatches(shot, x, y, filtered) > side * side / 10,
                              `the 1x picture drawn at ratio ${ratio} passes for ${name}`);
                }
            }
        });
    });

    describe("the box", () => {
        // As the desktop's box at the field's scale: 96-dpi pixels of the X11 box.
        const X11_BOX = { minWidth: 200, top: 22, gap: 20, bottom: 14, button: [88, 26] };
        const FIELD_WIDTH = 705;
        const pages = {
            "1x": {},
            "2x": { viewport: { width: 900, height: 760, deviceScaleFactor: 2 } },
            // The field shrunk to fit, and the box with it.
            small: { viewport: { width: 480, height: 440, deviceScaleFactor: 1 } },
        };
        for (const [name, options] of Object.entries(pages)) {
            it(`looks as the desktop's own dialog, ${name}`, { timeout: 120000 }, async () => {
                const { page, errors } = await harness.openGame(browser, server.url,
                                                                { clock: true, ...options });
                try {
                    await harness.setClockRate(page, realTime ? 1 : FASTER);
                    await page.waitForSelector("#box[open]", { timeout: realTime ? 200000 : 60000 });
                    await harness.setClockRate(page, 1);
                    await sleep(300);  // drawn
                    const look = await page.$eval("#box", (d) => {
                        const text = d.querySelector("#box-text");
                        const button = d.querySelector("button");
                        const range = document.createRange();
                        range.selectNodeContents(text);
                        const ink = range.getBoundingClientRect();
                        const box = d.getBoundingClientRect();
                        const title = d.querySelector("h1").getBoundingClientRect();
                        const b = button.getBoundingClientRect();
                        const style = getComputedStyle(text);
                        return {
                            field: document.getElementById("field").getBoundingClientRect().width,
                            box: [box.left, box.top, box.width, box.height],
                            belowTitle: box.bottom - title.bottom,
                            ink: [ink.left, ink.top, ink.right, ink.bottom],
                            button: [b.left, b.top, b.width, b.height],
                            buttonTag: button.tagName,
                            focused: document.activeElement === button,
                            ring: getComputedStyle(button).outlineStyle,
                            font: [style.fontFamily, parseFloat(style.fontSize), style.textAlign],
                            viewport: [innerWidth, innerHeight],
                        };
                    });
                    console.log(`${name}: ${JSON.stringify(look)}`);
                    // The box's scale is the field's, but for a least one at which
                    // its text is still 10 CSS pixels.
                    const field = look.field / FIELD_WIDTH;
                    const s = Math.max(field, 0.75);
                    const [bx, by, bw, bh] = look.box;
                    const [ix0, , ix1] = look.ink;
                    const [ox, oy, ow, oh] = look.button;
                    assert.ok(name === "small" ? field < 0.75 : field === 1, `the field at ${field}`);
                    assert.equal(look.buttonTag, "BUTTON");
                    assert.ok(look.focused, "OK has the focus");
                    assert.equal(look.ring, "solid", "the focus shows");
                    // The label's face, at 10 points of the field's scale.
                    assert.ok(look.font[0].includes("MS Sans Serif"), look.font[0]);
                    assert.ok(Math.abs(look.font[1] - s * 40 / 3) < 0.1, `${look.font[1]} px`);
                    assert.equal(look.font[2], "center");
                    // Message and button centred in the box, the box in the page.
                    assert.ok(Math.abs((ix0 + ix1) - (2 * bx + bw)) <= 3, "the message off centre");
                    assert.ok(Math.abs((2 * ox + ow) - (2 * bx + bw)) <= 3, "OK off centre");
                    assert.ok(Math.abs((2 * bx + bw) - look.viewport[0]) <= 3, "the box off centre");
                    // Measured as the X11 box: its margins, its button, its least width.
                    assert.ok(bw >= s * X11_BOX.minWidth, `${bw} wide`);
                    assert.ok(ow >= s * X11_BOX.button[0] - 1 && oh >= s * X11_BOX.button[1] - 1,
                              `OK ${ow} x ${oh}`);
                    const lineHeight = look.ink[3] - look.ink[1];
                    const body = s * (X11_BOX.top + X11_BOX.gap + X11_BOX.bottom) + lineHeight + oh;
                    assert.ok(Math.abs(look.belowTitle - body) <= 3, `${look.belowTitle} below the title, not ${body}`);
                    assert.ok(Math.abs(by + bh - (oy + oh) - s * X11_BOX.bottom) <= 3, "the margin under OK");
                    await (await page.$("#box")).screenshot({
                        path: path.join(screenshots, `page_box_${name}.png`) });
                    await page.screenshot({
                        path: path.join(screenshots, `page_box_over_game_${name}.png`) });
                    // And Escape still answers it as OK does.
                    await page.keyboard.press("Escape");
                    await page.waitForFunction(() => !document.getElementById("box").open, { timeout: 5000 });
                    assert.equal(await page.evaluate(() => document.activeElement.id), "field");
                    assert.deepEqual(errors, [], "no error on the page");
                } finally {
                    await page.close();
                }
            });
        }
    });

    describe("a box the page cannot show", () => {
        it("ends the game with the run-time error on the console", { timeout: 280000 }, async () => {
            const game = await harness.openGame(browser, server.url, {
                clock: true,
                beforeLoad: () => {
                    HTMLDialogElement.prototype.showModal = () => {
                        throw new DOMException("no dialog here", "InvalidStateError");
                    };
                },
            });
            await harness.setClockRate(game.page, realTime ? 1 : FASTER);
            // You Lose at 122 s, in a box that never shows.
            await game.page.waitForSelector("#ending:not([hidden])", { timeout: realTime ? 200000 : 60000 });
            const told = game.errors.filter((e) => e.includes("The message box cannot be shown"));
            assert.equal(told.length, 1, `the run-time error told once: ${game.errors}`);
            assert.match(told[0], /Run-time error '\d+'/);
            assert.deepEqual(game.errors.filter((e) => !told.includes(e)), [], "no other error");
            const page = await game.page.evaluate(() => ({
                box: document.getElementById("box").open,
                stopped: !document.getElementById("start-failure").hidden,
            }));
            assert.deepEqual(page, { box: false, stopped: false });
            // Over, the game wants no keys, and the page says nothing of them.
            await game.page.evaluate(() => document.getElementById("field").blur());
            assert.equal(await game.page.$eval("#focus-lost", (e) => e.textContent), "", "no line at the end");
            await game.page.close();
        });
    });

    describe("a game left alone", () => {
        before(async () => {
            game = await harness.openGame(browser, server.url, { clock: true });
        });
        after(async () => {
            assert.deepEqual(game.errors, [], "no error on the page");
            await game.page.close();
        });

        it("shows You Lose in a box titled zarnok, and plays on once Enter dismisses it",
           { timeout: 280000 }, async () => {
            const { page } = game;
            await harness.waitScene(page, (s) => scene.formationSteps(s, 41) === 0, "the start scene");
            // 61 steps of 2 s bring the last row past the ship's line: 122 s, run
            // twenty times faster here.
            if (!realTime) {
                await harness.setClockRate(page, FASTER);
            }
            // The left arrow goes down shortly before the losing step, at 122 s, and is
            // held into the box.
            const until = async (ms) => {
                while (await harness.gameClock(page) < ms) {
                    await sleep(5);
                }
            };
            await until(118500);
            if (!realTime) {
                await harness.setClockRate(page, 1);
            }
            await until(120500);
            await page.keyboard.down("ArrowLeft");
            await page.waitForSelector("#box[open]", { timeout: 10000 });
            const at = await harness.gameClock(page);
            console.log(`the box came at ${(at / 1000).toFixed(2)} s of the page's clock`);
            assert.ok(at >= 122000 && at < 124000, `the box at ${at} ms`);
            const box = await page.$eval("#box", (d) => ({
                title: d.querySelector("h1").textContent,
                text: d.querySelector("#box-text").textContent,
                buttons: [...d.querySelectorAll("button")].map((b) => b.textContent),
                focused: document.activeElement.textContent,
            }));
            assert.deepEqual(box, { title: "zarnok", text: "You Lose", buttons: ["OK"], focused: "OK" });
            // The box has the keys: the page says nothing of the field's, nor once the
            // window has lost the focus and has it again.
            const focusLine = () => page.$eval("#focus-lost", (e) => e.textContent);
            assert.equal(await focusLine(), "", "no line under the box");
            const other = await browser.newPage();
            await other.bringToFront();
            assert.equal(await focusLine(), "", "no line under the box in a tab behind");
            await page.bringToFront();
            await other.close();
            assert.equal(await page.evaluate(() => document.activeElement.textContent), "OK");
            assert.equal(await focusLine(), "", "no line under the box");

            // While it is up, the field stands as it is: no tick, no key gets through.
            // It covers the losing step: the enemies up to the one past the line (32)
            // stand 61 steps down, those the ship does not stand over. The screen shows
            // the field under the box's shade, and the box over its empty middle, clear
            // of the formation and the ship.
            const during = await harness.canvasPixels(page);
            const shown = [...Array(33).keys()].map((k) => scene.formationSteps(during, k))
                .filter((steps) => steps !== null);
            assert.ok(shown.length >= 30, `${shown.length} enemies seen under the box`);
            assert.deepEqual(new Set(shown), new Set([61]), "the steps shown under the box");
            await page.keyboard.press("ArrowRight");
            await letTimePass(page, 5000);
            assert.ok(await page.$("#box[open]"), "the box stays up");
            assert.ok((await harness.canvasPixels(page)).data.equals(during.data), "the field stood still");

            await page.keyboard.press("Enter");
            await page.waitForFunction(() => !document.getElementById("box").open);
            // Released on the field after the box, the arrow stops the ship.
            await page.keyboard.up("ArrowLeft");
            // The wave is back at the top: the enemies up to the one that crossed the
            // line (32) had made their step of that tick, so stand one step lower.
            const shot = await harness.waitScene(page, (s) => {
                const zero = scene.formationSteps(s, 0), last = scene.formationSteps(s, 41);
                return zero !== null && last !== null && zero === last + 1 && last <= 3;
            }, "the wave at its start");
            const zero = scene.formationSteps(shot, 0);
            for (let k = 0; k < scene.ENEMIES; ++k) {
                const down = k <= 32 ? zero : zero - 1;
                assert.ok(scene.ballAt(shot, scene.enemyPlace(k, down), scene.isGrey), `enemy ${k}`);
            }
            await sleep(300);
            const stopped = scene.shipSteps(await harness.canvasPixels(page));
            await sleep(500);
            assert.equal(scene.shipSteps(await harness.canvasPixels(page)), stopped, "stays put");
            assert.ok(stopped > -24, `the ship ran on to the wall: ${stopped}`);
            console.log(`the ship stopped ${stopped} steps from its start`);
            assert.equal(await page.evaluate(() => document.activeElement.id), "field");
            assert.equal(await focusLine(), "", "no line once the box is gone");
        });

        it("takes Escape, the space bar and a click on OK for OK as well",
           { timeout: realTime ? 700000 : 280000 }, async () => {
            const { page } = game;
            const dismissals = {
                Escape: () => page.keyboard.press("Escape"),
                Space: () => page.keyboard.press("Space"),
                click: () => page.click("#box button"),
            };
            for (const [how, dismiss] of Object.entries(dismissals)) {
                if (!realTime) {
                    await harness.setClockRate(page, FASTER);
                }
                await page.waitForSelector("#box[open]", { timeout: realTime ? 200000 : 60000 });
                if (!realTime) {
                    await harness.setClockRate(page, 1);
                }
                await dismiss();
                await page.waitForFunction(() => !document.getElementById("box").open, { timeout: 5000 });
                await harness.waitScene(page, (s) => {
                    const last = scene.formationSteps(s, 41);
                    return last !== null && last <= 3;
                }, `the wave at its start after ${how}`);
            }
            assert.equal(await page.evaluate(() => document.activeElement.id), "field");
        });
    });
});
