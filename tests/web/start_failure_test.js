// Each way the page can fail to start, as a player meets it in headless Chromium: the
// page says why in its own words, with what to do, and the console keeps the
// details. Under the strictest policy that lets WebAssembly run the page plays, and
// is styled, with nothing inline for the policy to refuse.
// Usage: node start_failure_test.js <folder of the built page>
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");

const harness = require("./page_harness.js");

const site = path.resolve(process.argv[2] || "build/web");
const STRICTEST = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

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
];

// The page as a player opens it: its notice once shown, the field's state, and what
// the console said.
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
            const url = failure.open ? failure.open().url : (await serve(failure.serve)).url;
            const { page, console } = await openPage(browser, url, failure.before);
            await page.waitForSelector("#start-failure:not([hidden])", { timeout: 30000 });
            const text = await page.$eval("#start-failure", (e) => e.textContent);
            console.forEach((line) => process.stdout.write(`  console: ${line}\n`));
            process.stdout.write(`  page: ${text}\n`);
            for (const words of failure.words) {
                assert.ok(text.includes(words), `"${words}" not in: ${text}`);
            }
            assert.equal(await page.$eval("#field", (e) => e.hidden), true, "the field is shown");
            // The details stay in the console.
            assert.ok(console.length > 0, "nothing in the console");
            // The notice is styled by the page's own style sheet.
            const colour = await page.$eval("#start-failure", (e) => getComputedStyle(e).color);
            assert.equal(colour, "rgb(238, 238, 238)");
            await page.close();
        });
    }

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
