// Plays on without the network once the page has been opened: its service worker
// keeps the page and every file it has used. A page opened from a folder on disk, or
// in a browser without service workers, plays as it always did; so would a page in a
// frame sandboxed without allow-same-origin, which may not even ask for one.
"use strict";
(function () {
    if (!("serviceWorker" in navigator) || !isSecureContext || self.origin === "null") {
        return;
    }
    // A new build's worker answers with the new build's files, so it takes over only
    // once this page has asked for all of its own, all of the same build: at its load.
    const loaded = new Promise((resolve) => addEventListener("load", resolve, { once: true }));
    // The files the program fetched in its worker, which the page's timeline does not show.
    const programFiles = [];
    addEventListener("brellix-fetched", (e) => programFiles.push(e.detail));
    function takeOverWhenInstalled(worker) {
        const ask = () => loaded.then(() => worker.postMessage("take over"));
        if (worker.state === "installed") {
            ask();
        } else {
            worker.addEventListener("statechange", () => worker.state === "installed" && ask());
        }
    }
    // Registered once the page has loaded and its first frame is on the screen (or has
    // not come for a while): the worker's start and install, which fetches files of its
    // own, wait for the game's first frame, not the other way round.
    const shown = new Promise((resolve) => {
        new PerformanceObserver((list) => list.getEntriesByName("first-contentful-paint").length && resolve())
            .observe({ type: "paint", buffered: true });
        setTimeout(resolve, 3000);
    }).then(() => loaded);
    // The worker's own file is always asked of the server, so that a new build is
    // found at the next load whatever the host says of caching.
    shown.then(() => navigator.serviceWorker.register("service-worker.js", { updateViaCache: "none" })).then((registration) => {
        if (registration.waiting) {
            takeOverWhenInstalled(registration.waiting);
        }
        registration.addEventListener("updatefound", () => {
            if (navigator.serviceWorker.controller && registration.installing) {
                takeOverWhenInstalled(registration.installing);
            }
        });
        // A first load fetched its files before its worker was there: the worker is
        // told which, once active, to keep them too.
        if (!navigator.serviceWorker.controller) {
            navigator.serviceWorker.ready.then((ready) => loaded.then(() => {
                const files = performance.getEntriesByType("resource").map((entry) => entry.name)
                    .concat(programFiles).filter((name) => new URL(name).origin === location.origin);
                ready.active.postMessage({ keep: files });
            }));
        }
        return loaded.then(() => registration.update());
    }).catch((e) => {
        // Offline, the check for a new build fails: the page plays on as it is.
        if (navigator.onLine !== false && !navigator.serviceWorker.controller) {
            console.warn("Brellix will not play offline: " + e.message);
        }
    });
})();
