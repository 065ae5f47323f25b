// `make bench`, the browser's part: the game's page in headless Chromium beside a page
// that draws the same scene at every animation frame. Prints figures and targets;
// nothing here fails on a missed target.
// Usage: node bench/web_bench.js <site folder> [--seconds S] [--phone]
// With --phone, both pages are opened in Chromium's emulation of a phone (390 x 844 CSS
// pixels at pixel ratio 3, touch), where the game shows its touch controls, and the
// play is by fingers on them.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");

const harness = require("../tests/web/page_harness.js");

const site = path.resolve(process.argv[2] || "build/web");
const secondsArg = process.argv.indexOf("--seconds");
const SECONDS = secondsArg > 0 ? Number(process.argv[secondsArg + 1]) : 15;
const PHONE = process.argv.includes("--phone")
    ? { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
    : null;
const TICKS_HZ = 100;  // /proc's clock ticks
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// CPU seconds of a browser's processes so far, by kind (browser, renderer, gpu...).
function cpuByKind(rootPid) {
    const children = new Map();
    const stats = new Map();
    for (const name of fs.readdirSync("/proc")) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            const ppid = Number(fields[1]);
            const cpu = (Number(fields[11]) + Number(fields[12])) / TICKS_HZ;
            const cmd = fs.readFileSync(`/proc/${name}/cmdline`, "utf8");
            const kind = (cmd.match(/--type=([a-z-]+)/) || [null, "browser"])[1];
            stats.set(Number(name), { cpu, kind });
            if (!children.has(ppid)) children.set(ppid, []);
            children.get(ppid).push(Number(name));
        } catch {
            // gone meanwhile
        }
    }
    const total = {};
    const walk = (pid) => {
        const s = stats.get(pid);
        if (s) total[s.kind] = (total[s.kind] || 0) + s.cpu;
        for (const child of children.get(pid) || []) walk(child);
    };
    walk(rootPid);
    return total;
}

function difference(after, before) {
    const out = { all: 0 };
    for (const kind of Object.keys(after)) {
        out[kind] = after[kind] - (before[kind] || 0);
        out.all += out[kind];
    }
    return out;
}

// Full play as bench/key_player.py plays it: the ship swept from side to side and
// the fire key tapped ten times a second, each tap jittered by up to 20 ms.
async function play(page, ms) {
    const end = Date.now() + ms;
    let arrow = "ArrowRight", switchAt = Date.now() + 2400;
    await page.keyboard.down(arrow);
    while (Date.now() < end) {
        if (Date.now() >= switchAt) {
            await page.keyboard.up(arrow);
            arrow = arrow === "ArrowRight" ? "ArrowLeft" : "ArrowRight";
            await page.keyboard.down(arrow);
            switchAt += 4800;
        }
        await page.keyboard.down("Space");
        await sleep(20);
        await page.keyboard.up("Space");
        await sleep(60 + Math.random() * 40);
    }
    await page.keyboard.up(arrow);
}

// The same play by fingers on the touch controls: one finger holds Right or Left, a
// second taps Fire. A page without the controls (the rAF loop) is touched at the
// places they have on the game's page upright.
async function playByTouch(page, ms) {
    const at = { Left: { x: 56, y: 786 }, Right: { x: 152, y: 786 }, Fire: { x: 328, y: 786 } };
    for (const name of Object.keys(at)) {
        if (await page.$(`::-p-aria(${name})`)) {
            at[name] = await harness.middleOf(page, `::-p-aria(${name})`);
        }
    }
    const fingers = await harness.Fingers.of(page);
    const end = Date.now() + ms;
    let arrow = "Right", switchAt = Date.now() + 2400;
    await fingers.press(1, at[arrow]);
    while (Date.now() < end) {
        if (Date.now() >= switchAt) {
            await fingers.lift(1);
            arrow = arrow === "Right" ? "Left" : "Right";
            await fingers.press(1, at[arrow]);
            switchAt += 4800;
        }
        await fingers.press(2, at.Fire);
        await sleep(20);
        await fingers.lift(2);
        await sleep(60 + Math.random() * 40);
    }
    await fingers.lift(1);
}

// One page in a browser of its own, measured for `ms` at rest or in full play.
async function measure(url, { full, ticks = false, ms = SECONDS * 1000 }) {
    const browser = await harness.launch();
    try {
        const page = (await browser.pages())[0] || await browser.newPage();
        if (PHONE) {
            await page.setViewport(PHONE);
        }
        if (ticks) {
            await page.evaluateOnNewDocument(() => { globalThis.brellixTicks = []; });
        }
        await page.goto(url);
        await page.waitForFunction(() => document.activeElement?.id === "field", { timeout: 30000 });
        await sleep(1500);  // past the start-up
        const before = cpuByKind(browser.process().pid);
        if (full) {
            await (PHONE ? playByTouch(page, ms) : play(page, ms));
        } else {
            await sleep(ms);
        }
        const cpu = difference(cpuByKind(browser.process().pid), before);
        const recorded = ticks ? await page.evaluate(() => globalThis.brellixTicks) : [];
        return { cpu, seconds: ms / 1000, ticks: recorded };
    } finally {
        await browser.close();
    }
}

// The right arrow held for 6.5 s: 65 ticks of the 100 ms movement timer in a row.
async function drift(url) {
    const browser = await harness.launch();
    try {
        const page = (await browser.pages())[0] || await browser.newPage();
        await page.evaluateOnNewDocument(() => { globalThis.brellixTicks = []; });
        await page.goto(url);
        await page.waitForFunction(() => document.activeElement?.id === "field", { timeout: 30000 });
        await sleep(1000);
        await page.keyboard.down("ArrowRight");
        await sleep(6500);
        await page.keyboard.up("ArrowRight");
        const ticks = (await page.evaluate(() => globalThis.brellixTicks)).filter((t) => t[2] === 100);
        if (ticks.length < 61) return null;
        // How far the 60th tick after the first came from 6 s after it.
        return Math.abs(ticks[60][1] - ticks[0][1] - 6000);
    } finally {
        await browser.close();
    }
}

function quantile(sorted, q) {
    return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
}

function downloadSize() {
    let raw = 0, gzipped = 0;
    const rows = [];
    for (const name of fs.readdirSync(site).sort()) {
        const bytes = fs.readFileSync(path.join(site, name));
        const packed = zlib.gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        gzipped += packed;
        rows.push(`  ${name.padEnd(20)} ${String(bytes.length).padStart(8)} B  ${String(packed).padStart(7)} B gzipped`);
    }
    return { raw, gzipped, rows };
}

const percent = (cpu, s) => `${(100 * cpu / s).toFixed(2)} %`;
const fmt = (cpu, s) => `${percent(cpu.all, s)} of a core (` +
    Object.keys(cpu).filter((k) => k !== "all").sort().map((k) => `${k} ${percent(cpu[k], s)}`).join(", ") + ")";
const verdict = (ok) => (ok ? "met   " : "MISSED");

async function main() {
    // The reference page and its pictures beside a copy of the site.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "brellix-web-bench-"));
    for (const name of fs.readdirSync(site)) fs.copyFileSync(path.join(site, name), path.join(folder, name));
    const root = path.resolve(__dirname, "..");
    fs.copyFileSync(path.join(__dirname, "web_raf_loop.html"), path.join(folder, "raf.html"));
    for (const name of ["grey_ball.jpg", "green_ball.jpg"]) {
        fs.copyFileSync(path.join(root, "assets", name), path.join(folder, name));
    }
    const server = await harness.serve(folder);
    try {
        const size = downloadSize();
        console.log("download (the static folder):");
        size.rows.forEach((r) => console.log(r));
        console.log(`  all                  ${String(size.raw).padStart(8)} B  ${String(size.gzipped).padStart(7)} B gzipped`);

        const floor = await measure(server.url + "raf.html?once", { full: false });
        const restPage = await measure(server.url, { full: false, ticks: true });
        const restLoop = await measure(server.url + "raf.html", { full: false });
        const fullPage = await measure(server.url, { full: true, ticks: true });
        const fullLoop = await measure(server.url + "raf.html", { full: true });
        const driftMs = await drift(server.url);

        console.log(`CPU over ${SECONDS} s, every process of the browser${PHONE ? ", on a phone, played by touch" : ""}:`);
        console.log(`  the scene drawn once (floor) ${fmt(floor.cpu, floor.seconds)}`);
        console.log(`  the page at rest             ${fmt(restPage.cpu, restPage.seconds)}`);
        console.log(`  the rAF loop, no keys        ${fmt(restLoop.cpu, restLoop.seconds)}`);
        console.log(`  the page in full play        ${fmt(fullPage.cpu, fullPage.seconds)}`);
        console.log(`  the rAF loop, the same keys  ${fmt(fullLoop.cpu, fullLoop.seconds)}`);

        const late = [...restPage.ticks, ...fullPage.ticks].map(([due, taken]) => taken - due).sort((a, b) => a - b);
        console.log(`tick lateness over ${late.length} ticks: median ${quantile(late, 0.5).toFixed(2)} ms, ` +
                    `p99 ${quantile(late, 0.99).toFixed(2)} ms, max ${late[late.length - 1].toFixed(2)} ms`);
        console.log(`drift of the movement timer over 60 ticks: ${driftMs === null ? "not measured" : driftMs.toFixed(2) + " ms"}`);

        const restRatio = restPage.cpu.all / restLoop.cpu.all;
        const fullRatio = fullPage.cpu.all / fullLoop.cpu.all;
        console.log("targets:");
        console.log(`  ${verdict(restRatio <= 0.01)} at rest <= 1/100 of the rAF loop: ${(restRatio * 100).toFixed(2)} %`);
        const aboveFloor = (restPage.cpu.all - floor.cpu.all) / restLoop.cpu.all;
        console.log(`           (at rest less the browser's own idle, the scene drawn once: ${(aboveFloor * 100).toFixed(2)} %)`);
        console.log(`  ${verdict(fullRatio <= 0.2)} full play <= 1/5 of the rAF loop: ${(fullRatio * 100).toFixed(1)} %`);
        console.log(`  ${verdict(quantile(late, 0.5) <= 2)} tick lateness median <= 2 ms: ${quantile(late, 0.5).toFixed(2)} ms`);
        console.log(`  ${verdict(quantile(late, 0.99) <= 6)} tick lateness p99 <= 6 ms: ${quantile(late, 0.99).toFixed(2)} ms`);
        console.log(`  ${verdict(driftMs !== null && driftMs <= 2)} drift <= 2 ms over 60 ticks: ${driftMs === null ? "-" : driftMs.toFixed(2) + " ms"}`);
        console.log(`  ${verdict(size.gzipped <= 100 * 1024)} download <= 100 KB gzipped: ${(size.gzipped / 1024).toFixed(1)} KB`);
    } finally {
        server.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

module.exports = { measure, drift, quantile };

if (require.main === module) {
    main().catch((e) => {
        console.error(e);
        process.exit(1);
    });
}
