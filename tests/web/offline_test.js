// The page installed and played offline: its manifest and icons as Chromium reads
// them, a reload that plays with the server gone, and a new build that replaces the
// kept files at the next load. Its worker keeps to the game: the other pages of its
// folder are the server's, online and off, and another copy of the game in another
// folder of the site keeps its own files whatever this one does.
// Usage: node offline_test.js <folder of the built page> <service_worker.cmake> [cmake]
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");

const harness = require("./page_harness.js");
const scene = require("./scene.js");

const site = path.resolve(process.argv[2] || "build/web");
const workerScript = path.resolve(process.argv[3] || path.join(__dirname, "..", "..", "web", "service_worker.cmake"));
const cmake = process.argv[4] || "cmake";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The build's last step again on `folder`, as after a change to one of its files: the
// service worker written for what the files now hold.
function rebuildWorker(folder) {
    const worker = fs.readFileSync(path.join(folder, "service-worker.js"), "utf8");
    const list = (name) => JSON.parse(worker.match(new RegExp(`const ${name} = (\\[.*\\]);`))[1]);
    const files = list("FILES").filter((f) => f !== "./");
    execFileSync(cmake, [`-DSITE=${folder}`, `-DTEMPLATE=${path.join(path.dirname(workerScript), "service-worker.js.in")}`,
                         `-DFILES=${files.join(";")}`, `-DLATER=${list("LATER").join(";")}`, "-P", workerScript]);
}

// The names of the page's caches in the browser.
const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith("brellix-")));

// The game plays: the ship moves under the right arrow.
async function plays(page) {
    await page.waitForSelector("#field:not([hidden])", { timeout: 30000 });
    await page.focus("#field");
    const steps = async () => scene.shipSteps(await harness.canvasPixels(page));
    const end = Date.now() + 5000;
    while (await steps() === null) {
        assert.ok(Date.now() < end, "the ship is drawn");
        await sleep(50);
    }
    const before = await steps();
    await page.keyboard.down("ArrowRight");
    await sleep(450);
    await page.keyboard.up("ArrowRight");
    assert.ok(await steps() >= before + 2, "the ship moved");
}

// Opens `url` in a new tab of `browser`: the answer's status and where it came from,
// and whether it is the game's page, or the browser's error when there was no answer.
async function visit(browser, url) {
    const tab = await browser.newPage();
    try {
        const response = await tab.goto(url);
        return { status: response.status(), fromWorker: response.fromServiceWorker(),
                 game: (await tab.title()) === "Brellix" };
    } catch (e) {
        return { error: e.message.split(" at ")[0] };
    } finally {
        await tab.close();
    }
}

describe("the page installed", () => {
    let folder, server, browser, page, port;
    const errors = [];

    before(async () => {
        // A copy of the site, which the test changes as a new build would.
        folder = fs.mkdtempSync(path.join(os.tmpdir(), "brellix-offline-"));
        fs.cpSync(site, folder, { recursive: true });
        server = await harness.serve(folder);
        port = server.port;
        browser = await harness.launch();
        page = await browser.newPage();
        page.on("pageerror", (e) => errors.push(`page error: ${e.message}`));
        await page.goto(server.url);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    });
    after(async () => {
        await browser?.close();
        await server?.close();
        fs.rmSync(folder, { recursive: true, force: true });
        assert.deepEqual(errors, [], "no error on the page");
    });

    it("is installable as Brellix, standalone on black, with its icon at 192 and 512 px", async () => {
        const session = await page.createCDPSession();
        const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors, []);
        const manifest = await page.evaluate(async () => {
            const read = await (await fetch("manifest.webmanifest")).json();
            const icons = [];
            for (const icon of read.icons) {
                const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
                icons.push([icon.sizes, icon.type, `${bitmap.width}x${bitmap.height}`]);
            }
            return { name: read.name, display: read.display, background: read.background_color, icons };
        });
        assert.deepEqual(manifest, {
            name: "Brellix", display: "standalone", background: "#000000",
            icons: [["192x192", "image/png", "192x192"], ["512x512", "image/png", "512x512"]],
        });
    });

    // The folder holds a page of the site's own and a file beside the game's.
    it("leaves the folder's other pages, files and missing addresses to the server", async () => {
        fs.mkdirSync(path.join(folder, "other"));
        fs.writeFileSync(path.join(folder, "other", "index.html"), "<!DOCTYPE html><title>Other</title><p>another page");
        fs.writeFileSync(path.join(folder, "notes.txt"), "the site's own notes\n");
        const others = ["other/", "no/such/page", "notes.txt?x=1", "zarnok.js?x=1"];
        const answers = {};
        for (const address of others) {
            answers[address] = await visit(browser, server.url + address);
        }
        assert.deepEqual(answers, {
            "other/": { status: 200, fromWorker: false, game: false },
            "no/such/page": { status: 404, fromWorker: false, game: false },
            "notes.txt?x=1": { status: 200, fromWorker: false, game: false },
            "zarnok.js?x=1": { status: 200, fromWorker: false, game: false },
        });
        // Offline, the browser's own error page; the game under its own addresses.
        await server.close();
        for (const address of others) {
            const offline = await visit(browser, server.url + address);
            assert.match(offline.error || "", /net::ERR_CONNECTION_REFUSED/, `${address}: ${JSON.stringify(offline)}`);
        }
        for (const address of ["", "index.html", "index.html?from=home", "?x=1"]) {
            const tab = await browser.newPage();
            const response = await tab.goto(server.url + address);
            assert.equal(response.fromServiceWorker(), true, address);
            await plays(tab);
            await tab.close();
        }
        server = await harness.serve(folder, { port });
    });

    it("plays with the server gone", async () => {
        await server.close();
        await page.reload();
        await plays(page);
    });

    it("serves a new build's file at the second load with the server back", async () => {
        const css = path.join(folder, "page.css");
        fs.appendFileSync(css, ':root { --build: "next"; }\n');
        rebuildWorker(folder);
        server = await harness.serve(folder, { port });
        const before = await cacheNames(page);
        await page.reload();
        await plays(page);
        // The new build's worker has kept its files and taken over from the old one.
        await page.waitForFunction(async (old) => {
            const names = (await caches.keys()).filter((n) => n.startsWith("brellix-"));
            return names.length === 1 && names[0] !== old;
        }, { timeout: 20000 }, before[0]);
        await page.reload();
        const build = await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue("--build"));
        assert.equal(build.trim(), '"next"');
        await plays(page);
    });
});

describe("two copies of the game on one site", () => {
    let root, server, browser;
    const copies = ["first", "second"];

    before(async () => {
        root = fs.mkdtempSync(path.join(os.tmpdir(), "brellix-two-copies-"));
        for (const copy of copies) {
            fs.cpSync(site, path.join(root, copy), { recursive: true });
        }
        server = await harness.serve(root);
        browser = await harness.launch();
        for (const copy of copies) {
            const page = await browser.newPage();
            await page.goto(server.url + copy + "/");
            await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
            await plays(page);
            await page.close();
        }
    });
    after(async () => {
        await browser?.close();
        await server?.close();
        fs.rmSync(root, { recursive: true, force: true });
    });

    it("keeps the other copy's offline files when one is updated", async () => {
        const page = await browser.newPage();
        await page.goto(server.url + "second/");
        const second = await cacheNames(page);
        assert.equal(second.length, 2, `one cache a copy: ${second}`);
        await page.close();
        // A new build of the first copy, which replaces its own cache.
        const first = path.join(root, "first");
        fs.appendFileSync(path.join(first, "page.css"), ':root { --build: "next"; }\n');
        rebuildWorker(first);
        const updated = await browser.newPage();
        await updated.goto(server.url + "first/");
        await plays(updated);
        await updated.waitForFunction(async (before) => {
            const names = (await caches.keys()).filter((n) => n.startsWith("brellix-"));
            return names.length === 2 && names.some((n) => !before.includes(n));
        }, { timeout: 20000 }, second);
        const after = await cacheNames(updated);
        await updated.close();
        assert.equal(after.filter((n) => second.includes(n)).length, 1, `the second copy's cache is gone: ${after}`);
        // The second copy plays with the server gone.
        await server.close();
        const offline = await browser.newPage();
        await offline.goto(server.url + "second/");
        await plays(offline);
        await offline.close();
    });
});
