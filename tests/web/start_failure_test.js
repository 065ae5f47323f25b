// Each way the page can fail to start, as a player meets it in headless Chromium: the
// page says why in its own words, with what to do, within a few seconds, and the
// console keeps the details. A picture the game shows that comes at no scale ends the
// game with the run-time error report. Under the strictest policy that lets
// WebAssembly run the page plays, and is styled, with nothing inline for the policy to
// refuse.
// Usage: node start_failure_test.js <folder of the built page>
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");

const harness = require("./page_harness.js");
const scene = require("./scene.js");

const site = path.resolve(process.argv[2] || "build/web");
const STRICTEST = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
// However it fails, the page has said why within this.
const SAYS_WHY_WITHIN_MS = 5000;
const policy = (value) => ({ headers: { "Content-Security-Policy": value } });
const answering = (test, answer = null) => ({ content: (name, bytes) => (test(name) ? answer : bytes) });
// A page of the host that holds the game in a frame sandboxed with scripts only.
const FRAME = '<!DOCTYPE html><title>Host</title><iframe sandbox="allow-scripts" src="index.html"></iframe>';

// (what, how the page is served or opened, the words the page is to show)
const FAILURES = [
    {
        what: "opened from file://",
        open: () => ({ url: "file://" + path.join(site, "index.html") }),
        words: ["opened in the browser", "python3 -m http.server -d build/web",
                "http://localhost:8000/"],
    },
    {
        what: "zarnok.wasm answered 404",
        serve: { content: (name, bytes) => (name === "zarnok.wasm" ? null : bytes) },
        words: ["zarnok.wasm", "was not found on the server", "404"],
    },
    {
        what: "zarnok.wasm cut short",
        serve: {
            content: (name, bytes) =>
                (name === "zarnok.wasm" ? bytes.subarray(0, bytes.length >> 1) : bytes),
        },
        words: ["zarnok.wasm", "damaged or incomplete"],
    },
    {
        what: "a policy without 'wasm-unsafe-eval'",
        serve: { headers: { "Content-Security-Policy": "default-src 'self'; script-src 'self'" } },
        words: ["Content-Security-Policy", "'wasm-unsafe-eval'"],
    },
    {
        what: "a browser without WebAssembly",
        before: () => { delete globalThis.WebAssembly; },
        words: ["does not run WebAssembly"],
    },
    {
        what: "a browser that cannot hand a canvas to a worker",
        before: () => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; },
        words: ["OffscreenCanvas", "current Firefox"],
    },
    {
        what: "the connection is reset as zarnok.wasm is fetched",
        serve: answering((name) => name === "zarnok.wasm", harness.RESET),
        words: ["zarnok.wasm", "did not come", "the server did not answer", "Reload"],
    },
    {
        what: "a policy of connect-src 'none'",
        serve: policy("connect-src 'none'"),
        words: ["Content-Security-Policy", "connect-src", "'self'"],
    },
    {
        // Its own style sheet refused too, the notice is the browser's plain text.
        what: "a policy of default-src 'none' with the scripts allowed",
        serve: policy("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'"),
        words: ["Content-Security-Policy", "connect-src", "'self'"],
        styled: false,
    },
    {
        what: "a policy of worker-src 'none'",
        serve: policy("worker-src 'none'"),
        words: ["Content-Security-Policy", "worker-src", "zarnok.js"],
    },
    {
        what: "a policy that requires Trusted Types",
        serve: policy("require-trusted-types-for 'script'; trusted-types 'none'"),
        words: ["Trusted Types", "require-trusted-types-for 'script'"],
    },
    {
        what: "in a frame sandboxed with allow-scripts only",
        serve: answering((name) => name === "frame.html", Buffer.from(FRAME)),
        at: "frame.html",
        words: ["sandboxed", "allow-same-origin", "index.html"],
    },
    {
        what: "zarnok.js answered 404",
        serve: answering((name) => name === "zarnok.js"),
        words: ["zarnok.js", "was not found on the server", "404"],
    },
    {
        what: "start.js answered 404",
        serve: answering((name) => name === "start.js"),
        words: ["start.js", "did not come", "make web"],
    },
    {
        what: "page.js answered 404",
        serve: answering((name) => name === "page.js"),
        words: ["page.js", "was not found on the server", "404"],
    },
    {
        what: "the grey ball's picture answered 404 at every scale",
        serve: answering((name) => name.startsWith("grey_ball")),
        report: "Run-time error '53': File not found: grey_ball.jpg",
    },
    {
        what: "every ball's picture answered 404",
        serve: answering((name) => /_ball/.test(name)),
        report: /^Run-time error '53': File not found: \w+_ball\.jpg$/,
    },
];

// The page as a player opens it: what the console said.
async function openPage(browser, url, beforeLoad) {
    const page = await browser.newPage();
    const console = [];
    page.on("console", (m) => console.push(m.text()));
    page.on("pageerror", (e) => console.push(e.message));
    if (beforeLoad) {
        await page.evaluateOnNewDocument(beforeLoad);
    }
    await page.goto(url);
    return { page, console };
}

// The notice of a page (or of its frame) once it shows, within the time it has: its
// text, how it looks, and whether the field was left hidden.
async function noticeOf(frame, since) {
    await frame.waitForFunction(() => {
        const notice = document.getElementById("start-failure");
        return notice && !notice.hidden && notice.checkVisibility({ visibilityProperty: true }) &&
            notice.textContent.trim() !== "";
    }, { timeout: Math.max(1, since + SAYS_WHY_WITHIN_MS - Date.now()) });
    return frame.$eval("#start-failure", (e) => ({
        text: e.textContent.replace(/\s+/g, " "),
        colour: getComputedStyle(e).color,
        fieldHidden: document.getElementById("field").hidden,
    }));
}

// The run-time error report of a page, its box, once it is up within the time it has.
async function reportOf(page, since) {
    await page.waitForSelector("#box[open]", { timeout: Math.max(1, since + SAYS_WHY_WITHIN_MS - Date.now()) });
    return page.$eval("#box-text", (e) => e.textContent);
}

describe("the page that cannot start", () => {
    let browser;
    const servers = [];

    before(async () => {
        browser = await harness.launch();
    });
    after(async () => {
        await browser?.close();
        servers.forEach((s) => s.close());
    });

    async function serve(options) {
        const server = await harness.serve(site, options);
        servers.push(server);
        return server;
    }

    for (const failure of FAILURES) {
        it(`says why when ${failure.what}`, async () => {
            const url = failure.open ? failure.open().url : (await serve(failure.serve)).url + (failure.at || "");
            const since = Date.now();
            const { page, console } = await openPage(browser, url, failure.before);
            try {
                if (failure.report) {
                    const text = await reportOf(page, since);
                    process.stdout.write(`  report: ${text}\n`);
                    assert.match(text, failure.report instanceof RegExp ? failure.report : new RegExp(`^${failure.report}$`));
                    // The program ends on it: the game does not play on unseen.
                    await page.click("#box button");
                    await page.waitForSelector("#ending:not([hidden])", { timeout: 5000 });
                    return;
                }
                const frame = failure.at ? page.frames().find((f) => f !== page.mainFrame()) : page.mainFrame();
                const notice = await noticeOf(frame, since);
                console.forEach((line) => process.stdout.write(`  console: ${line}\n`));
                process.stdout.write(`  page: ${notice.text}\n`);
                for (const words of failure.words) {
                    assert.ok(notice.text.includes(words), `"${words}" not in: ${notice.text}`);
                }
                assert.equal(notice.fieldHidden, true, "the field is shown");
                // The details stay in the console.
                assert.ok(console.length > 0, "nothing in the console");
                // The notice is styled by the page's own style sheet, where it may be.
                if (failure.styled !== false) {
                    assert.equal(notice.colour, "rgb(238, 238, 238)");
                }
            } finally {
                await page.close();
            }
        });
    }

    // The ship's picture at 1x is missing: the page draws it from its 2x picture,
    // filtered down, and plays on.
    it("draws a picture missing at its scale from another scale's", async () => {
        const server = await serve(answering((name) => name === "green_ball.jpg"));
        const { page } = await harness.openGame(browser, server.url);
        const shot = await harness.waitScene(page, (s) => scene.shipSteps(s) === 0, "the ship");
        const drawn = await harness.pictureOf(page, "green_ball_2x.jpg", 50, 50);
        assert.ok(harness.mismatches(shot, 328, 576, drawn, 8) < 50 * 50 / 20, "the ship is not its 2x picture");
        assert.equal(await page.$("#box[open]"), null, "a box is open");
        await page.close();
    });

    // A slow load never flashes the notice that the page's scripts did not come.
    it("shows no notice while its scripts are on their way", async () => {
        const server = await serve({});
        const page = await browser.newPage();
        await page.setRequestInterception(true);
        page.on("request", (r) => (r.url().endsWith("/start.js") ? setTimeout(() => r.continue(), 1500) : r.continue()));
        const seen = [];
        page.on("console", (m) => seen.push(m.text()));
        await page.exposeFunction("brellixNoticeSeen", (text) => seen.push(`notice: ${text}`));
        await page.evaluateOnNewDocument(() => {
            const look = () => {
                const notice = document.getElementById("start-failure");
                if (notice && !notice.hidden && notice.checkVisibility({ visibilityProperty: true })) {
                    globalThis.brellixNoticeSeen(notice.textContent);
                } else {
                    requestAnimationFrame(look);
                }
            };
            requestAnimationFrame(look);
        });
        await page.goto(server.url);
        await page.waitForSelector("#field:not([hidden])", { timeout: 30000 });
        assert.deepEqual(seen.filter((line) => line.startsWith("notice:")), []);
        await page.close();
    });

    // Played once, its worker keeps its files; here the program's own is gone from
    // what it kept, and the server with it.
    it("says why when offline with zarnok.wasm not kept", async () => {
        const server = await harness.serve(site);
        const page = await browser.newPage();
        await page.goto(server.url);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
        await page.waitForSelector("#field:not([hidden])", { timeout: 30000 });
        await page.evaluate(async () => {
            for (const name of await caches.keys()) {
                await (await caches.open(name)).delete("zarnok.wasm");
            }
        });
        await server.close();
        const since = Date.now();
        await page.reload();
        const notice = await noticeOf(page.mainFrame(), since);
        process.stdout.write(`  page: ${notice.text}\n`);
        for (const words of ["zarnok.wasm", "did not come", "not kept for playing offline"]) {
            assert.ok(notice.text.includes(words), `"${words}" not in: ${notice.text}`);
        }
        await page.close();
    });

    it(`plays, styled, under "${STRICTEST}"`, async () => {
        const server = await serve({ headers: { "Content-Security-Policy": STRICTEST } });
        const page = await browser.newPage();
        const refused = [];
        await page.evaluateOnNewDocument(() => {
            globalThis.brellixRefused = [];
            document.addEventListener("securitypolicyviolation", (e) => {
                globalThis.brellixRefused.push(`${e.violatedDirective} ${e.blockedURI}`);
            });
        });
        page.on("console", (m) => {
            if (m.type() === "error") {
                refused.push(m.text());
            }
        });
        await page.goto(server.url);
        await page.waitForSelector("#field:not([hidden])", { timeout: 30000 });
        const look = await page.evaluate(() => ({
            rules: Array.from(document.styleSheets).reduce((n, sheet) => n + sheet.cssRules.length, 0),
            body: getComputedStyle(document.body).backgroundColor,
            notice: document.getElementById("start-failure").hidden,
            refused: globalThis.brellixRefused,
        }));
        assert.ok(look.rules > 0, "no style sheet applied");
        assert.deepEqual({ ...look, rules: 0 }, { rules: 0, body: "rgb(0, 0, 0)", notice: true,
                                                   refused: [] });
        assert.deepEqual(refused, []);
        await page.close();
    });
});
