// The page as a player meets it: served from its folder on 127.0.0.1 and opened in
// Debian's Chromium, headless, through puppeteer-core.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const CHROMIUM = process.env.BRELLIX_CHROMIUM || "/usr/bin/chromium";
const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
};

// A static server of `folder`, as any web host would be, on `port` (0: any free one).
// Resolves to its base URL, its port and close(), which drops its connections too.
// `headers` go with every answer (a Content-Security-Policy, say); `content(name,
// bytes)` may answer a file with other bytes, or with none for a 404.
function serve(folder, { headers = {}, content = null, port = 0 } = {}) {
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
        const file = path.join(folder, name.endsWith("/") ? name + "index.html" : name);
        let bytes = null;
        if (file.startsWith(folder) && fs.existsSync(file) && !fs.statSync(file).isDirectory()) {
            bytes = fs.readFileSync(file);
        }
        if (content) {
            bytes = content(path.basename(file), bytes);
        }
        if (bytes === null) {
            response.writeHead(404, headers).end();
            return;
        }
        response.writeHead(200, { ...headers,
            "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
        response.end(request.method === "HEAD" ? undefined : bytes);
    });
    return new Promise((resolve) => {
        server.listen(port, "127.0.0.1", () => {
            const at = server.address().port;
            resolve({
                url: `http://127.0.0.1:${at}/`,
                port: at,
                close: () => new Promise((done) => {
                    server.close(done);
                    server.closeAllConnections();
                }),
            });
        });
    });
}

// Chromium with a profile of its own, without the sandbox only where it cannot have
// one (as root), and with nothing that talks to the network on its own.
async function launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "brellix-chromium-"));
    const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--disable-quic",
                  `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) {
        args.push("--no-sandbox");
    }
    const browser = await puppeteer.launch({
        executablePath: CHROMIUM,
        headless: true,
        args,
        defaultViewport: { width: 900, height: 760, deviceScaleFactor: 1 },
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        fs.rmSync(profile, { recursive: true, force: true });
    };
    return browser;
}

// Opens the game in a new tab; `clock` makes the page's clock one the test may speed
// up, `viewport` is the screen it opens on. Every error the page meets is kept in
// `errors`.
async function openGame(browser, url, { clock = false, viewport = null } = {}) {
    const page = await browser.newPage();
    if (viewport) {
        await page.setViewport(viewport);
    }
    const errors = [];
    page.on("pageerror", (e) => errors.push(`page error: ${e.message}`));
    page.on("console", (m) => {
        if (m.type() === "error") {
            errors.push(`console: ${m.text()}`);
        }
    });
    page.on("requestfailed", (r) => errors.push(`request failed: ${r.url()}`));
    if (clock) {
        await page.evaluateOnNewDocument(() => { globalThis.brellixTestClock = {}; });
    }
    await page.goto(url);
    await page.waitForSelector("#field:not([hidden])", { timeout: 30000 });
    await page.waitForFunction(() => document.activeElement === document.getElementById("field"));
    return { page, errors };
}

// The canvas's pixels, as {width, height, data} with four bytes a pixel. With `rows`
// ({top, height}), only those rows are read, and the others left black: reading a
// large canvas whole holds up the page for long enough to make its ticks late.
async function canvasPixels(page, rows = null) {
    const { width, height, top, base64 } = await page.evaluate((band) => {
        const canvas = document.getElementById("field");
        const first = band ? Math.max(0, band.top) : 0;
        const count = band ? Math.min(canvas.height - first, band.height) : canvas.height;
        const data = canvas.getContext("2d").getImageData(0, first, canvas.width, count).data;
        let text = "";
        for (let at = 0; at < data.length; at += 0x8000) {
            text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
        }
        return { width: canvas.width, height: canvas.height, top: first, base64: btoa(text) };
    }, rows);
    const read = Buffer.from(base64, "base64");
    if (!rows) {
        return { width, height, data: read };
    }
    const data = Buffer.alloc(width * height * 4);
    read.copy(data, top * width * 4);
    return { width, height, data };
}

const gameClock = (page) => page.evaluate(() => globalThis.brellixTestClock.now());
const setClockRate = (page, rate) => page.evaluate((r) => globalThis.brellixTestClock.setRate(r), rate);

// Fingers on a touch screen, through the DevTools protocol, as many at once as a test
// puts down: each by an id of its own, at CSS pixels of the page.
class Fingers {
    constructor(session) {
        this.session = session;
        this.down = new Map();
    }

    static async of(page) {
        return new Fingers(await page.createCDPSession());
    }

    points() {
        return [...this.down].map(([id, at]) => ({ id, x: at.x, y: at.y }));
    }

    async press(id, at) {
        this.down.set(id, at);
        await this.session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: this.points() });
    }

    async slide(id, to) {
        this.down.set(id, to);
        await this.session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: this.points() });
    }

    async lift(id) {
        const at = this.down.get(id);
        this.down.delete(id);
        await this.session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ id, x: at.x, y: at.y }] });
    }

    async tap(at) {
        await this.press(99, at);
        await this.lift(99);
    }
}

// The middle of the element `selector` finds, in CSS pixels of the page.
async function middleOf(page, selector) {
    return page.$eval(selector, (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
}

// Polls the canvas until `test` holds for a shot of it; returns that shot.
async function waitScene(page, test, what, timeout = 10000) {
    const end = Date.now() + timeout;
    for (;;) {
        const shot = await canvasPixels(page);
        if (test(shot)) {
            return shot;
        }
        if (Date.now() > end) {
            throw new Error(`timed out waiting for ${what}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

module.exports = { serve, launch, openGame, canvasPixels, waitScene, gameClock, setClockRate, Fingers, middleOf };

// The label's box as the page draws `text` in the score's font, white on black, as a
// string of 0 and 1 like scene.scoreMask.
function scoreMaskOf(page, text, box) {
    return page.evaluate((t, b) => {
        const canvas = new OffscreenCanvas(b.width, b.height);
        const context = canvas.getContext("2d", { alpha: false });
        context.fillStyle = "#000";
        context.fillRect(0, 0, b.width, b.height);
        context.fillStyle = "#fff";
        context.font = '24px "MS Sans Serif", sans-serif';
        context.textBaseline = "top";
        context.fillText(t, 0, 0);
        const data = context.getImageData(0, 0, b.width, b.height).data;
        let mask = "";
        for (let at = 0; at < data.length; at += 4) {
            mask += data[at] + data[at + 1] + data[at + 2] > 384 ? "1" : "0";
        }
        return mask;
    }, text, box);
}

module.exports.scoreMaskOf = scoreMaskOf;

// The file assets/<name> as the page's browser decodes and draws it at `width` x
// `height`, as {width, height, data} like canvasPixels.
async function pictureOf(page, name, width, height) {
    const file = path.join(__dirname, "..", "..", "assets", name);
    const base64 = await page.evaluate(async (jpeg, w, h) => {
        const bytes = Uint8Array.from(atob(jpeg), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/jpeg" }));
        const canvas = new OffscreenCanvas(w, h);
        const context = canvas.getContext("2d", { alpha: false });
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = "medium";
        context.drawImage(bitmap, 0, 0, w, h);
        const data = context.getImageData(0, 0, w, h).data;
        let text = "";
        for (let at = 0; at < data.length; at += 0x8000) {
            text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
        }
        return btoa(text);
    }, fs.readFileSync(file).toString("base64"), width, height);
    return { width, height, data: Buffer.from(base64, "base64") };
}

// How many pixels of `picture`, drawn with its top-left at (x, y) of `shot`, differ
// from it there by more than `tolerance` in any channel.
function mismatches(shot, x, y, picture, tolerance = 2) {
    if (x < 0 || y < 0 || x + picture.width > shot.width || y + picture.height > shot.height) {
        return picture.width * picture.height;
    }
    let bad = 0;
    for (let row = 0; row < picture.height; ++row) {
        for (let column = 0; column < picture.width; ++column) {
            const got = ((y + row) * shot.width + x + column) * 4;
            const want = (row * picture.width + column) * 4;
            for (let c = 0; c < 3; ++c) {
                if (Math.abs(shot.data[got + c] - picture.data[want + c]) > tolerance) {
                    ++bad;
                    break;
                }
            }
        }
    }
    return bad;
}

module.exports.pictureOf = pictureOf;
module.exports.mismatches = mismatches;
