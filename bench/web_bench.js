// `make bench`, the browser's part: the game's page in headless Chromium beside three
// pages of the same scene: shown once as plain HTML (the static page), the same with
// one small box moved by a CSS animation and no script (the browser's compositor
// floor), and drawn again at every animation frame (the rAF loop). The programs take
// turns, round after round, in browsers pinned to the same cores; the figures are the
// medians of the rounds. Also the bytes of a first load and its first contentful
// paint. Prints figures and targets; nothing here fails on a missed target.
// Usage: node bench/web_bench.js <site folder> [--seconds S] [--rounds N] [--cores LIST]
//        [--phone] [--only NAMES]
// --only measures just the parts named, comma-separated, for a quicker look at one
// change: load, static, floor, keys, rest, play, loop, fcp, drift.
// With --phone, both pages are opened in Chromium's emulation of a phone (390 x 844 CSS
// pixels at pixel ratio 3, touch), where the game shows its touch controls, and the
// play is by fingers on them.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");

const option = (name, otherwise) => {
    const at = process.argv.indexOf(name);
    return at > 0 ? process.argv[at + 1] : otherwise;
};
const site = path.resolve(process.argv[2] || "build/web");
const SECONDS = Number(option("--seconds", 10));
const ONLY = option("--only", null);
const wanted = (name) => !ONLY || ONLY.split(",").includes(name);
const ROUNDS = Number(option("--rounds", 5));
// Chromium's processes on cores of their own, the last four of the machine unless
// told: other work on the machine then meets the browser less, and every program
// measured meets the same cores.
const CPUS = os.cpus().length;
const CORES = option("--cores", `${Math.max(0, CPUS - 4)}-${CPUS - 1}`);
const pinned = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "brellix-pinned-")), "chromium");
fs.writeFileSync(pinned, `#!/bin/sh\nexec taskset -c ${CORES} ${process.env.BRELLIX_CHROMIUM || "/usr/bin/chromium"} "$@"\n`,
                 { mode: 0o755 });
process.env.BRELLIX_CHROMIUM = pinned;
const harness = require("../tests/web/page_harness.js");

const PHONE = process.argv.includes("--phone")
    ? { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
    : null;
const TICKS_HZ = 100;  // /proc's clock ticks
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Longer than the program's worker takes to hand its latest ticks to the page.
const TICKS_TOLD_MS = 500;

// A process's CPU seconds so far: its threads' time on the CPU from schedstat, in
// nanoseconds; utime+stime of /proc/<pid>/stat counts 10 ms ticks, too coarse for a
// page at rest, where ten seconds are a few dozen of them. (Threads that ended
// meanwhile are not counted; the browser's threads live as long as it does.)
function onCpu(pid, statFields) {
    try {
        let ns = 0;
        for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
            ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
        }
        return ns / 1e9;
    } catch {
        return (Number(statFields[11]) + Number(statFields[12])) / TICKS_HZ;
    }
}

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
            const cpu = onCpu(name, fields);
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
async function measure(url, { full, ticks = false, game = true, ms = SECONDS * 1000 }) {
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
        if (game) {
            await page.waitForFunction(() => document.activeElement?.id === "field", { timeout: 30000 });
        }
        await sleep(1500);  // past the start-up
        const before = cpuByKind(browser.process().pid);
        if (full) {
            await (PHONE ? playByTouch(page, ms) : play(page, ms));
        } else {
            await sleep(ms);
        }
        const cpu = difference(cpuByKind(browser.process().pid), before);
        // The program's worker hands its ticks to the page a few times a second.
        const recorded = ticks ? await sleep(TICKS_TOLD_MS).then(() => page.evaluate(() => globalThis.brellixTicks)) : [];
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
        await sleep(TICKS_TOLD_MS);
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
const median = (values) => quantile([...values].sort((a, b) => a - b), 0.5);

// A server of `folder` that counts what it answers: each file's name and its bytes
// gzipped, as a host that compresses would send them.
async function countingServer(folder) {
    const fetched = [];
    const server = await harness.serve(folder, {
        content: (name, bytes) => {
            if (bytes !== null) {
                fetched.push([name, zlib.gzipSync(bytes, { level: 9 }).length]);
            }
            return bytes;
        },
    });
    return { server, fetched };
}

// Every file a first load fetches, the page's and its service worker's, until the
// worker is active, with `viewport`.
async function firstLoad(folder, viewport) {
    const { server, fetched } = await countingServer(folder);
    const browser = await harness.launch();
    try {
        const page = (await browser.pages())[0] || await browser.newPage();
        await page.setViewport(viewport);
        await page.goto(server.url);
        await page.waitForFunction(() => document.activeElement?.id === "field", { timeout: 30000 });
        await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
        await sleep(1000);  // what the worker or the page still asks for
        return fetched.slice();
    } finally {
        await browser.close();
        await server.close();
    }
}

// The first contentful paint of a first load of `url`, in ms from the navigation.
async function firstPaint(url) {
    const browser = await harness.launch();
    try {
        const page = (await browser.pages())[0] || await browser.newPage();
        await page.goto(url, { waitUntil: "load" });
        // A page that never paints anything contentful has no figure (NaN).
        const painted = await page.waitForFunction(
            () => performance.getEntriesByName("first-contentful-paint").length > 0,
            { timeout: 10000 }).then(() => true, () => false);
        return painted
            ? await page.evaluate(() => performance.getEntriesByName("first-contentful-paint")[0].startTime)
            : NaN;
    } finally {
        await browser.close();
    }
}

const percent = (cpu, s) => `${(100 * cpu / s).toFixed(2)} %`;
const verdict = (ok) => (ok ? "met   " : "MISSED");
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// The browser's own floor for a page in play: the static scene and one small box, a
// bullet's size, moved across it by a CSS animation on the compositor, no script.
function compositorFloor(staticPage) {
    const bullet = "#bullet { position: absolute; left: 0; top: 300px; width: 4px; height: 16px; " +
        "background: #fff;\n  animation: across 1.5s linear infinite alternate; will-change: transform; }\n" +
        "@keyframes across { to { transform: translateX(700px); } }";
    return fs.readFileSync(staticPage, "utf8")
        .replace("<title>The start scene, shown once</title>", "<title>The start scene and one moving box</title>")
        .replace("</style>", `${bullet}</style>`)
        .replace("</div></main>", '<div id="bullet"></div>\n</div></main>');
}

async function main() {
    // The reference pages and their pictures beside a copy of the site.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "brellix-web-bench-"));
    for (const name of fs.readdirSync(site)) fs.copyFileSync(path.join(site, name), path.join(folder, name));
    const root = path.resolve(__dirname, "..");
    fs.copyFileSync(path.join(__dirname, "web_raf_loop.html"), path.join(folder, "raf.html"));
    fs.copyFileSync(path.join(__dirname, "web_static.html"), path.join(folder, "static.html"));
    fs.writeFileSync(path.join(folder, "floor.html"), compositorFloor(path.join(__dirname, "web_static.html")));
    for (const name of ["grey_ball.jpg", "green_ball.jpg"]) {
        fs.copyFileSync(path.join(root, "assets", name), path.join(folder, name));
    }
    const server = await harness.serve(folder);
    try {
        console.log(`Chromium's processes on cores ${CORES}; ${ROUNDS} rounds of ${SECONDS} s, ` +
                    `the programs taking turns${PHONE ? "; on a phone, played by touch" : ""}`);
        let loaded = NaN, at2 = [];
        if (wanted("load")) {
            const load = await firstLoad(folder, { width: 900, height: 760, deviceScaleFactor: 1 });
            loaded = load.reduce((sum, [, bytes]) => sum + bytes, 0);
            console.log("a first load at pixel ratio 1, the page and its service worker until it is active (gzipped):");
            const byName = new Map();
            for (const [name, bytes] of load) byName.set(name, (byName.get(name) || [0, 0]).map((v, i) => v + [1, bytes][i]));
            for (const [name, [times, bytes]] of [...byName].sort()) {
                console.log(`  ${name.padEnd(22)} ${String(bytes).padStart(7)} B${times > 1 ? `  (fetched ${times} times)` : ""}`);
            }
            console.log(`  all                    ${String(loaded).padStart(7)} B = ${kb(loaded)}`);
            const pictures = (list) => [...new Set(list.map(([name]) => name).filter((n) => n.endsWith(".jpg")))].sort();
            const at1 = pictures(load);
            at2 = pictures(await firstLoad(folder, { width: 900, height: 760, deviceScaleFactor: 2 }));
            console.log(`  pictures fetched at ratio 1: ${at1.join(" ") || "none"}`);
            console.log(`  pictures fetched at ratio 2: ${at2.join(" ") || "none"}`);
        }

        const programs = {
            static: { url: "static.html", full: false, game: false, title: "the static page (the scene shown once)" },
            floor: { url: "floor.html", full: false, game: false, title: "the compositor floor (one box by CSS)" },
            // What the play's keys (or fingers) alone cost the browser, on the same floor.
            keys: { url: "floor.html", full: true, game: false, title: "the compositor floor, the same keys" },
            rest: { url: "", full: false, ticks: true, title: "the page at rest" },
            play: { url: "", full: true, ticks: true, title: "the page in full play" },
            loop: { url: "raf.html", full: true, game: false, title: "the rAF loop, the same keys" },
        };
        for (const key of Object.keys(programs)) {
            if (!wanted(key)) delete programs[key];
        }
        const runs = Object.fromEntries(Object.keys(programs).map((k) => [k, []]));
        const paints = { page: [], static: [] };
        for (let round = 0; round < ROUNDS; ++round) {
            for (const [key, program] of Object.entries(programs)) {
                runs[key].push(await measure(server.url + program.url, program));
            }
            if (wanted("fcp")) {
                paints.page.push(await firstPaint(server.url));
                paints.static.push(await firstPaint(server.url + "static.html"));
            }
        }
        const cpu = {};
        console.log(`CPU, every process of the browser, % of a core: median of ${ROUNDS} [lowest - highest]`);
        for (const [key, program] of Object.entries(programs)) {
            const shares = runs[key].map((r) => r.cpu.all / r.seconds);
            cpu[key] = median(shares);
            const kinds = Object.keys(runs[key][0].cpu).filter((k) => k !== "all").sort();
            const byKind = kinds.map((k) => `${k} ${percent(median(runs[key].map((r) => r.cpu[k] || 0)), SECONDS)}`);
            console.log(`  ${program.title.padEnd(40)} ${(100 * cpu[key]).toFixed(2).padStart(6)} ` +
                        `[${(100 * Math.min(...shares)).toFixed(2)} - ${(100 * Math.max(...shares)).toFixed(2)}] ` +
                        `(${byKind.join(", ")})`);
        }
        // A load the browser counted no contentful paint of is left out, not sorted in.
        const counted = (list) => list.filter(Number.isFinite);
        const fcp = { page: median(counted(paints.page)), static: median(counted(paints.static)) };
        console.log(`first contentful paint, median of ${ROUNDS}: the page ${fcp.page.toFixed(1)} ms ` +
                    `[${paints.page.map((v) => v.toFixed(0)).join(" ")}], the static page ` +
                    `${fcp.static.toFixed(1)} ms [${paints.static.map((v) => v.toFixed(0)).join(" ")}]`);

        // In play the ticks due before the screen's next frame are taken at that frame,
        // together; at rest each comes by a timer of its own. Both, and the two apart.
        const lateness = (list) => (list || []).flatMap((r) => r.ticks).map(([due, taken]) => taken - due)
            .sort((a, b) => a - b);
        const late = lateness([...(runs.rest || []), ...(runs.play || [])]);
        for (const [what, list] of [["", late], [", at rest", lateness(runs.rest)], [", in play", lateness(runs.play)]]) {
            console.log(`tick lateness${what} over ${list.length} ticks: median ${quantile(list, 0.5).toFixed(2)} ms, ` +
                        `p99 ${quantile(list, 0.99).toFixed(2)} ms, max ${Number(list[list.length - 1]).toFixed(2)} ms`);
        }
        const driftMs = wanted("drift") ? await drift(server.url) : null;
        console.log(`drift of the movement timer over 60 ticks: ${driftMs === null ? "not measured" : driftMs.toFixed(2) + " ms"}`);

        const ratio = (a, b) => `${(cpu[a] / cpu[b]).toFixed(2)}x`;
        console.log("ratios:");
        console.log(`  the page in play / the compositor floor: ${ratio("play", "floor")}`);
        console.log(`  the page in play / the rAF loop:         ${ratio("play", "loop")}`);
        console.log(`  the page in play / the floor with keys:  ${ratio("play", "keys")}`);
        console.log(`  the page at rest / the static page:      ${ratio("rest", "static")}`);
        console.log(`  first contentful paint / the static page's: ${(fcp.page / fcp.static).toFixed(2)}x`);
        console.log("targets:");
        console.log(`  ${verdict(cpu.play <= 1.4 * cpu.floor)} in play <= 1.4x the compositor floor: ${ratio("play", "floor")}`);
        console.log(`  ${verdict(cpu.rest <= 1.5 * cpu.static)} at rest <= 1.5x the static page: ${ratio("rest", "static")}`);
        console.log(`  ${verdict(loaded <= 60 * 1024)} a first load <= 60 KB gzipped: ${kb(loaded)}`);
        const only2x = at2.length > 0 && at2.every((n) => n.endsWith("_2x.jpg"));
        console.log(`  ${verdict(only2x)} at ratio 2 the 2x pictures and no other scale's: ${at2.join(" ") || "none"}`);
        console.log(`  ${verdict(fcp.page <= 1.2 * fcp.static)} first contentful paint <= 1.2x the static page's: ` +
                    `${(fcp.page / fcp.static).toFixed(2)}x`);
        console.log(`  ${verdict(quantile(late, 0.5) <= 2)} tick lateness median <= 2 ms: ${quantile(late, 0.5).toFixed(2)} ms`);
        console.log(`  ${verdict(quantile(late, 0.99) <= 6)} tick lateness p99 <= 6 ms: ${quantile(late, 0.99).toFixed(2)} ms`);
        console.log(`  ${verdict(driftMs !== null && driftMs <= 2)} drift <= 2 ms over 60 ticks: ${driftMs === null ? "-" : driftMs.toFixed(2) + " ms"}`);
    } finally {
        await server.close();
        fs.rmSync(folder, { recursive: true, force: true });
        fs.rmSync(path.dirname(pinned), { recursive: true, force: true });
    }
}

module.exports = { measure, drift, quantile };

if (require.main === module) {
    main().catch((e) => {
        console.error(e);
        process.exit(1);
    });
}
