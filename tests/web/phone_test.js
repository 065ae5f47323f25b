// The game's page on a phone, in Chromium's emulation of one (390 x 844 CSS pixels at
// pixel ratio 3, touch), played with the fingers: the touch controls, the field that
// fills the screen upright and turned, the gestures that must not zoom, and the box.
// Usage: node phone_test.js <folder of the built page>
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");

const harness = require("./page_harness.js");
const scene = require("./scene.js");

const site = path.resolve(process.argv[2] || "build/web");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const FASTER = 20;
const UPRIGHT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TURNED = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const FIELD = { width: 705, height: 632 };  // the layout's pixels
const BALL = 750;  // twips

// The boxes of the field and of the three buttons, found by their accessible names,
// and the canvas's own size.
async function layoutOf(page) {
    const box = async (handle) => handle.evaluate((e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    });
    const buttons = {};
    for (const name of ["Left", "Right", "Fire"]) {
        const found = await page.$$(`::-p-aria(${name})`);
        assert.equal(found.length, 1, `one control named ${name}`);
        buttons[name] = await box(found[0]);
    }
    const canvas = await harness.canvasSize(page);
    return { field: await box(await page.$("#field")), canvas, buttons };
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const gap = (a, b) => Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);

// What any layout on a touch screen keeps to: buttons a thumb can hit, apart from
// each other and off the field, and a canvas a whole number of device pixels in size,
// which it has one of for each of its own (pixelsShownOtherwise shows that).
function checkTouchLayout({ field, canvas, buttons }, ratio) {
    const all = Object.entries(buttons);
    for (const [name, b] of all) {
        assert.ok(b.width >= 48 && b.height >= 48, `${name} is ${b.width} x ${b.height}`);
        assert.ok(!overlap(b, field), `${name} is off the field`);
    }
    for (let m = 0; m < all.length; ++m) {
        for (let n = m + 1; n < all.length; ++n) {
            assert.ok(gap(all[m][1], all[n][1]) >= 8, `${all[m][0]} and ${all[n][0]} apart`);
        }
    }
    assert.ok(Math.abs(canvas.width - field.width * ratio) < 0.01, `${canvas.width} px for ${field.width} CSS px`);
    assert.ok(Math.abs(canvas.height - field.height * ratio) < 0.01, `${canvas.height} px for ${field.height} CSS px`);
}

// How many of the balls' pixels the screen shows otherwise than their pictures drawn
// at their places and sizes as the page draws them on its canvas: 0 when the field is
// shown pixel for pixel, none filtered, none dropped or doubled. Each ball is counted
// by the drawing of its picture, of the three scales', that it matches best.
async function pixelsShownOtherwise(page, read) {
    const shot = await harness.canvasPixels(page);
    const drawings = new Map();
    const otherwiseAt = async (name, place) => {
        const x = read.px(place.left), y = read.px(place.top);
        const width = read.px(place.left + BALL) - x, height = read.px(place.top + BALL) - y;
        const key = `${name} ${width} ${height}`;
        if (!drawings.has(key)) {
            drawings.set(key, await Promise.all(["", "_2x", "_3x"].map((scale) =>
                harness.pictureOf(page, `${name}${scale}.jpg`, width, height))));
        }
        return Math.min(...drawings.get(key).map((picture) => harness.mismatches(shot, x, y, picture)));
    };
    const ship = read.shipSteps(shot);
    assert.notEqual(ship, null, "the ship shown");
    let otherwise = await otherwiseAt("green_ball", { left: 4920 + 200 * ship, top: 8640 });
    for (let k = 0; k < scene.ENEMIES; ++k) {
        const down = read.formationSteps(shot, k);
        assert.notEqual(down, null, `enemy ${k} shown`);
        otherwise += await otherwiseAt("grey_ball", scene.enemyPlace(k, down));
    }
    return otherwise;
}

// The readers of the field at the scale the page draws it: the field's room in device
// pixels, fitted as the program fits it.
async function readerOf(page) {
    const { width, height, ratio } = await page.evaluate(() => {
        const room = document.getElementById("room");
        return { width: room.clientWidth - 2, height: room.clientHeight - 2, ratio: devicePixelRatio };
    });
    const canvas = (await harness.canvasSize(page)).width;
    const scale = Math.min(Math.floor(width * ratio) / FIELD.width, Math.floor(height * ratio) / FIELD.height);
    // The canvas may be a pixel or two larger than the field, for its CSS size's sake.
    assert.ok(canvas >= Math.round(FIELD.width * scale) && canvas <= Math.round(FIELD.width * scale) + 2,
              "the canvas at the scale read");
    return scene.atScale(scale);
}

describe("the page on a phone", () => {
    let server, browser;

    before(async () => {
        server = await harness.serve(site);
        browser = await harness.launch();
    });
    after(async () => {
        await browser?.close();
        await server?.close();
    });

    // A game of the block's own, upright, its clock in the test's hands; the block
    // leaves no error on the page.
    const gameOfTheBlock = () => {
        const block = {};
        before(async () => {
            block.game = await harness.openGame(browser, server.url, { clock: true, viewport: UPRIGHT });
        });
        after(async () => {
            assert.deepEqual(block.game.errors, [], "no error on the page");
            await block.game.page.close();
        });
        return block;
    };

    describe("held upright", () => {
        let game, fingers, read, at;

        before(async () => {
            game = await harness.openGame(browser, server.url, { clock: true, viewport: UPRIGHT });
            fingers = await harness.Fingers.of(game.page);
            read = await readerOf(game.page);
            at = {};
            for (const name of ["Left", "Right", "Fire"]) {
                at[name] = await harness.middleOf(game.page, `::-p-aria(${name})`);
            }
            at.field = await harness.middleOf(game.page, "#field");
            await harness.waitScene(game.page, (s) => read.shipSteps(s) === 0, "the ship at its start");
        });
        after(async () => {
            assert.deepEqual(game.errors, [], "no error on the page");
            await game.page.close();
        });

        // The ship's rows of the canvas, enough to find it.
        const shipRows = () => ({ top: read.px(8640) - 2, height: read.px(750) + 4 });
        const shipSteps = async () => read.shipSteps(await harness.canvasPixels(game.page, shipRows()));
        const bulletsNow = async () => read.bullets(await harness.canvasPixels(game.page)).length;

        it("fills the width with the field and puts the controls below it", async () => {
            const layout = await layoutOf(game.page);
            checkTouchLayout(layout, 3);
            assert.ok(layout.field.width >= 370, `the field is ${layout.field.width} CSS px wide`);
            for (const [name, b] of Object.entries(layout.buttons)) {
                assert.ok(b.top >= layout.field.bottom, `${name} below the field`);
                assert.ok(b.bottom <= UPRIGHT.height, `${name} on the screen`);
            }
            assert.ok(layout.buttons.Left.right <= layout.buttons.Right.left, "Left left of Right");
            assert.equal(await pixelsShownOtherwise(game.page, read), 0, "the field shown pixel for pixel");
        });

        it("moves the ship 200 twips per 100 ms while Right is held, and stops it at the lift",
           async () => {
            const { page } = game;
            const seen = [];
            const pressed = await harness.gameClock(page);
            await fingers.press(1, at.Right);
            assert.equal(await page.$eval("::-p-aria(Right)", (b) => b.classList.contains("held")), true,
                         "shown pressed");
            while (await harness.gameClock(page) - pressed < 1000) {
                seen.push(read.shipSteps(await harness.canvasPixels(page, shipRows())));
            }
            const released = await harness.gameClock(page);
            await fingers.lift(1);
            const releasedBy = await harness.gameClock(page);
            await sleep(400);
            const stopped = await shipSteps();
            assert.ok(!seen.includes(null), `every frame on a step's place: ${seen}`);
            assert.deepEqual(seen, [...seen].sort((a, b) => a - b));
            assert.ok(stopped <= Math.floor((releasedBy - pressed) / 100) + 1, `${stopped} steps`);
            assert.ok(stopped >= Math.floor((released - pressed) / 100) - 1, `${stopped} steps`);
            assert.equal(await page.$eval("::-p-aria(Right)", (b) => b.classList.contains("held")), false);
            await sleep(300);
            assert.equal(await shipSteps(), stopped, "stays put");
            assert.equal(await page.evaluate(() => document.activeElement.id), "field", "the field keeps the focus");
        });

        it("fires at a second finger on Fire while the first holds Right", async () => {
            const before = await shipSteps();
            await fingers.press(1, at.Right);
            await sleep(300);
            await fingers.press(2, at.Fire);
            await harness.waitScene(game.page, (s) => read.bullets(s).length >= 1, "the bullet");
            await fingers.lift(2);
            await sleep(300);
            await fingers.lift(1);
            await sleep(200);
            assert.ok(await shipSteps() >= before + 4, "the ship went on while Fire was tapped");
            await harness.waitScene(game.page, (s) => read.bullets(s).length === 0, "the bullet's end");
        });

        it("keeps three bullets in flight in the second second of a held Fire", async () => {
            const { page } = game;
            // A slower clock gives more frames to look at in that second.
            await harness.setClockRate(page, 0.25);
            const pressed = await harness.gameClock(page);
            await fingers.press(1, at.Fire);
            let most = 0, t;
            while ((t = await harness.gameClock(page) - pressed) < 2000) {
                const shot = await harness.canvasPixels(page);
                if (t >= 1000) {
                    most = Math.max(most, read.bullets(shot).length);
                }
            }
            await fingers.lift(1);
            await harness.setClockRate(page, 1);
            assert.equal(most, 3, "three bullets in flight at once");
            await harness.waitScene(page, (s) => read.bullets(s).length === 0, "the bullets' end");
            await sleep(600);
            assert.equal(await bulletsNow(), 0, "no bullet leaves once Fire is lifted");
        });

        it("stops the ship at a finger slid off Right, and fires nothing for it slid onto Fire",
           async () => {
            await fingers.press(1, at.Right);
            await sleep(500);
            await fingers.slide(1, { x: at.Right.x, y: at.Right.y - 120 });
            await sleep(150);
            const slidOff = await shipSteps();
            await sleep(400);
            assert.equal(await shipSteps(), slidOff, "stopped once slid off");
            await fingers.slide(1, at.Fire);
            for (let n = 0; n < 10; ++n) {
                assert.equal(await bulletsNow(), 0, "no bullet");
                await sleep(60);
            }
            assert.equal(await game.page.$eval("::-p-aria(Fire)", (b) => b.classList.contains("held")), false);
            await fingers.lift(1);
            assert.equal(await shipSteps(), slidOff, "and still put");
        });

        it("does nothing when the field is tapped", async () => {
            const before = await shipSteps();
            for (let n = 0; n < 3; ++n) {
                await fingers.tap(at.field);
                await sleep(100);
            }
            await sleep(300);
            assert.equal(await shipSteps(), before);
            assert.equal(await bulletsNow(), 0);
            assert.equal(await game.page.evaluate(() => document.activeElement.id), "field");
        });

        it("says nothing of the field's focus, and gives it back to the field at a tap anywhere",
           async () => {
            const { page } = game;
            const focusLine = () => page.$eval("#focus-lost", (e) => e.textContent);
            const blur = () => page.evaluate(() => document.getElementById("field").blur());
            const focused = () => page.evaluate(() => document.activeElement.id);
            await blur();
            assert.equal(await focusLine(), "", "a line on a touch screen");
            // A control needs no focus given first.
            const before = await shipSteps();
            await fingers.press(1, at.Right);
            await sleep(400);
            await fingers.lift(1);
            assert.ok(await shipSteps() >= before + 2, "Right moves the ship");
            assert.equal(await focused(), "field");
            // A tap between the controls gives the field the focus too, for a
            // keyboard's arrows.
            await blur();
            await fingers.tap({ x: UPRIGHT.width / 2, y: at.Right.y });
            assert.equal(await focused(), "field");
            assert.equal(await focusLine(), "", "a line on a touch screen");
        });

        // Chromium's pinch comes as the platform's own (a touchpad's) and as a touch
        // screen's. Headless Chromium on Linux zooms no page at a double tap, nor at a
        // touch screen's pinch: the plain page shows only that the touchpad's pinch zooms.
        it("neither zooms nor scrolls at a double tap or a pinch, which zoom a plain page", async () => {
            async function gestures(page, x, y) {
                const session = await page.createCDPSession();
                await session.send("Input.synthesizeTapGesture", { x, y, tapCount: 2, gestureSourceType: "touch" });
                await sleep(300);
                for (const source of ["touch", "default"]) {
                    await session.send("Input.synthesizePinchGesture",
                                       { x, y, scaleFactor: 3, relativeSpeed: 600, gestureSourceType: source });
                    await sleep(300);
                }
                return page.evaluate(() => ({
                    scale: visualViewport.scale, left: visualViewport.pageLeft, top: visualViewport.pageTop,
                    scrollX, scrollY,
                }));
            }
            for (const where of [at.field, at.Fire, { x: 195, y: 60 }]) {
                assert.deepEqual(await gestures(game.page, where.x, where.y),
                                 { scale: 1, left: 0, top: 0, scrollX: 0, scrollY: 0 }, JSON.stringify(where));
            }
            const plain = await browser.newPage();
            await plain.setViewport(UPRIGHT);
            await plain.setContent('<meta name="viewport" content="width=device-width, initial-scale=1">' +
                                   "<p>A page of text.</p>".repeat(80));
            const zoomed = await gestures(plain, 195, 400);
            await plain.close();
            assert.ok(zoomed.scale > 1.5, `a plain page zooms: ${JSON.stringify(zoomed)}`);
        });
    });

    describe("turned on its side", () => {
        const block = gameOfTheBlock();

        it("fills the height with the field, the controls at its sides, drawn again at the turn",
           async () => {
            const { page } = block.game;
            const upright = (await harness.canvasSize(page)).width;
            await page.setViewport(TURNED);
            await harness.waitCanvasSize(page, (size) => size.width !== upright, "the canvas sized afresh");
            const layout = await layoutOf(page);
            checkTouchLayout(layout, 3);
            assert.ok(layout.field.height >= 0.7 * TURNED.height, `the field is ${layout.field.height} CSS px high`);
            assert.ok(layout.buttons.Left.right <= layout.field.left, "Left beside the field, on the left");
            assert.ok(layout.buttons.Right.right <= layout.field.left, "Right beside the field, on the left");
            assert.ok(layout.buttons.Fire.left >= layout.field.right, "Fire beside the field, on the right");
            // Sized afresh, the whole field is drawn again at its new scale.
            const read = await readerOf(page);
            const shot = await harness.waitScene(page, (s) => read.shipSteps(s) === 0, "the ship");
            for (let k = 0; k < scene.ENEMIES; ++k) {
                assert.notEqual(read.formationSteps(shot, k), null, `enemy ${k}`);
            }
            assert.equal(await pixelsShownOtherwise(page, read), 0, "the field shown pixel for pixel");
        });
    });

    describe("left alone", () => {
        const block = gameOfTheBlock();

        it("shows You Lose at 122 s with an OK a finger can hit, and plays on once it is tapped",
           { timeout: 120000 }, async () => {
            const { page } = block.game;
            const read = await readerOf(page);
            await harness.waitScene(page, (s) => read.formationSteps(s, 41) === 0, "the start scene");
            await harness.setClockRate(page, FASTER);
            await page.waitForSelector("#box[open]", { timeout: 60000 });
            const shown = await harness.gameClock(page);
            await harness.setClockRate(page, 1);
            assert.ok(shown >= 122000 && shown < 124000, `the box at ${shown} ms`);
            const ok = await page.$eval("#box button", (b) => {
                const r = b.getBoundingClientRect();
                return { text: b.textContent, width: r.width, height: r.height };
            });
            assert.equal(ok.text, "OK");
            assert.ok(ok.height >= 48 && ok.width >= 48, `OK is ${ok.width} x ${ok.height}`);
            const fingers = await harness.Fingers.of(page);
            await fingers.tap(await harness.middleOf(page, "#box button"));
            await page.waitForFunction(() => !document.getElementById("box").open, { timeout: 5000 });
            await harness.waitScene(page, (s) => {
                const last = read.formationSteps(s, 41);
                return last !== null && last <= 3;
            }, "the wave at its start");
            assert.equal(await page.evaluate(() => document.activeElement.id), "field");
        });
    });
});
