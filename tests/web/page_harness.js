// The page as a player meets it: served from its folder on 127.0.0.1 and opened in
// Debian's Chromium, headless, through puppeteer-core.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const puppeteer = require("puppeteer-core");

const CHROMIUM = process.env.BRELLIX_CHROMIUM || "/usr/bin/chromium";
const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8",
};

// What `content` answers for a file whose connection is to be reset, as a network
// that fails midway would.
const RESET = Symbol("reset");

// A static server of `folder`, as any web host would be, on `port` (0: any free one).
// Resolves to its base URL, its port and close(), which drops its connections too.
// `headers` go with every answer (a Content-Security-Policy, say); `content(name,
// bytes)` may answer a file with other bytes, with none for a 404, or with RESET.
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
        if (bytes === RESET) {
            request.socket.destroy();
            return;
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
// up, `viewport` is the screen it opens on, `beforeLoad` runs in the page before its
// own scripts. Every error the page meets is kept in `errors`.
async function openGame(browser, url, { clock = false, viewport = null, beforeLoad = null } = {}) {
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
    if (beforeLoad) {
        await page.evaluateOnNewDocument(beforeLoad);
    }
    await page.goto(url);
    await page.waitForSelector("#field:not([hidden])", { timeout: 30000 });
    await page.waitForFunction(() => document.activeElement === document.getElementById("field"));
    return { page, errors };
}

// A PNG as Chromium writes its screenshots (eight bits a channel, RGB or RGBA, not
// interlaced), as {width, height, data} with four bytes a pixel.
function decodePng(png) {
    let width = 0, height = 0, channels = 0;
    const compressed = [];
    for (let at = 8; at < png.length;) {
        const length = png.readUInt32BE(at);
        const type = png.toString("latin1", at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
            if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
                throw new Error(`a PNG of depth ${body[8]}, colour type ${body[9]}, interlace ${body[12]}`);
            }
            channels = body[9] === 6 ? 4 : 3;
        } else if (type === "IDAT") {
            compressed.push(body);
        }
        at += length + 12;
    }
    const raw = zlib.inflateSync(Buffer.concat(compressed));
    const stride = width * channels;
    const data = Buffer.alloc(width * height * 4, 255);
    let line = Buffer.alloc(stride), above = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        [line, above] = [above, line];
        const from = y * (stride + 1) + 1;
        const filter = raw[from - 1];
        raw.copy(line, 0, from, from + stride);
        // Each filter in a loop of its own: Chromium's quick encoding uses only Up.
        if (filter === 1) {
            for (let x = channels; x < stride; ++x) {
                line[x] += line[x - channels];
            }
        } else if (filter === 2) {
            for (let x = 0; x < stride; ++x) {
                line[x] += above[x];
            }
        } else if (filter === 3) {
            for (let x = 0; x < stride; ++x) {
                line[x] += ((x >= channels ? line[x - channels] : 0) + above[x]) >> 1;
            }
        } else if (filter === 4) {
            for (let x = 0; x < stride; ++x) {
                const a = x >= channels ? line[x - channels] : 0, b = above[x];
                const c = x >= channels ? above[x - channels] : 0;
                const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                line[x] += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
        }
        if (channels === 4) {
            line.copy(data, y * stride);
        } else {
            for (let x = 0, to = y * width * 4; x < stride; x += 3, to += 4) {
                data[to] = line[x];
                data[to + 1] = line[x + 1];
                data[to + 2] = line[x + 2];
            }
        }
    }
    return { width, height, data };
}

// The pixels the screen shows in `clip` (whole CSS pixels of the viewport; all of it
// without one), at the screen's own device pixels, nothing resampled, as the
// compositor shows them: {width, height, data} with four bytes a pixel.
async function screenPixels(page, clip = undefined) {
    const png = await page.screenshot({ clip, encoding: "base64", optimizeForSpeed: true,
                                        captureBeyondViewport: false, fromSurface: true });
    return decodePng(Buffer.from(png, "base64"));
}

// The canvas's box on the screen in CSS pixels, and its size in its own pixels: the
// page sizes it to a device pixel for each of its own, its CSS box times the pixel
// ratio. (Its width and height attributes need not say so: the drawing may be
// another's than the element's.)
const canvasBox = (page) => page.$eval("#field", (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, ratio: devicePixelRatio,
             width: Math.round(r.width * devicePixelRatio), height: Math.round(r.height * devicePixelRatio) };
});

async function canvasSize(page) {
    const { width, height } = await canvasBox(page);
    return { width, height };
}

// Waits until `test` holds for the canvas's size.
async function waitCanvasSize(page, test, what, timeout = 5000) {
    const end = Date.now() + timeout;
    while (!test(await canvasSize(page))) {
        if (Date.now() > end) {
            throw new Error(`timed out waiting for ${what}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

// The field as the screen shows it, as {width, height, data} with four bytes a pixel:
// a pixel of the screen for each of the canvas's, read from a shot of the canvas's box.
// Chromium puts that box on whole CSS pixels; the shot is of whole CSS pixels around
// the rows read. With `rows` ({top, height}), only those rows are read, and the
// others left black.
async function canvasPixels(page, rows = null) {
    const { x, y, ratio, width, height } = await canvasBox(page);
    const first = rows ? Math.min(height, Math.max(0, rows.top)) : 0;
    const count = rows ? Math.min(height - first, rows.height) : height;
    const data = Buffer.alloc(width * height * 4);
    if (count <= 0) {
        return { width, height, data };
    }
    const top = Math.floor(first / ratio);
    const shot = await screenPixels(page, {
        x: Math.round(x), y: Math.round(y) + top,
        width: Math.ceil(width / ratio), height: Math.ceil((first + count) / ratio) - top,
    });
    const skip = first - Math.round(top * ratio);
    if (shot.width < width || shot.height < skip + count) {
        throw new Error(`a shot of ${shot.width} x ${shot.height} for ${width} x ${count} pixels of the field`);
    }
    for (let row = 0; row < count; ++row) {
        const from = (skip + row) * shot.width * 4;
        shot.data.copy(data, (first + row) * width * 4, from, from + width * 4);
    }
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

module.exports = { RESET, serve, launch, openGame, screenPixels, canvasSize, waitCanvasSize, canvasPixels, waitScene, gameClock, setClockRate, Fingers, middleOf };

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
