// What the page says when the game cannot start: in the page, in plain words, with
// what to do, where otherwise the player would see a black page and the cause only
// in the developer's console (which keeps the details). It runs before the page's own
// script, which tells it of the program's failures.
"use strict";

var brellixStart = (function () {
    const notice = document.getElementById("start-failure");
    const program = "zarnok.wasm";
    let told = false;
    let diagnosed = false;  // the program's script gives up more than once, for one cause
    let policyForbidsWasm = false;
    // What the site's Content-Security-Policy refused the page or the program's worker,
    // by directive ("connect-src", "worker-src", ...).
    const refused = new Set();
    let pageRan = false;

    // The page's HTML says that its scripts did not come, shown only if none takes it
    // away within a few seconds: this script has come.
    notice.classList.remove("unstarted");
    notice.replaceChildren();
    notice.hidden = true;

    // Parts of a notice are text, or {code: "..."} for what the player is to type.
    function tell(parts) {
        if (told) {
            return;
        }
        told = true;
        notice.replaceChildren();
        for (const part of parts) {
            if (typeof part === "string") {
                notice.append(part);
            } else {
                const code = document.createElement("code");
                code.textContent = part.code;
                notice.append(code);
            }
        }
        notice.hidden = false;
    }

    const servedOverHttp = location.protocol === "http:" || location.protocol === "https:";

    function notServed() {
        tell(["Brellix cannot start from a file opened in the browser: a page opened from a ",
              "file may not load the game's program. Serve the folder instead, for example with ",
              { code: "python3 -m http.server -d build/web" },
              ", and open the address it gives (", { code: "http://localhost:8000/" }, ")."]);
    }

    function noWebAssembly() {
        tell(["Brellix cannot start: this browser does not run WebAssembly, or has it turned ",
              "off. Open the page in a browser that runs it, such as a current Firefox, ",
              "Chromium, Safari or Edge, or turn WebAssembly back on."]);
    }

    // The program draws from a worker of the page's, on a canvas handed over to it.
    const drawsFromWorker = typeof HTMLCanvasElement === "function" &&
        typeof HTMLCanvasElement.prototype.transferControlToOffscreen === "function" &&
        typeof Worker === "function";

    function tooOld() {
        tell(["Brellix cannot start: this browser cannot draw the game from a worker of the ",
              "page (it has no OffscreenCanvas). Open the page in a current Firefox, Chromium, ",
              "Safari or Edge."]);
    }

    function forbidden() {
        tell(["Brellix cannot start: this site's Content-Security-Policy does not allow ",
              "WebAssembly. Its script-src has to allow ", { code: "'wasm-unsafe-eval'" }, "."]);
    }

    // A file as a notice names it: the text before and after its name.
    const named = (file) => (file === program ? ["the game's program, ", ", "] : ["the page's file ", " "]);

    function notLoaded(answer, file = program) {
        tell(["Brellix cannot start: " + named(file)[0], { code: file }, named(file)[1] + answer,
              ". It belongs in the same folder as this page; build the page again (",
              { code: "make web" }, ") or copy the whole folder, then reload."]);
    }

    function notRun(file) {
        tell(["Brellix cannot start: " + named(file)[0], { code: file }, named(file)[1] + "came but could not ",
              "be run: it is damaged or incomplete. Build the page again (", { code: "make web" },
              ") or copy the whole folder once more, then reload."]);
    }

    function noAnswer(file) {
        const offline = navigator.onLine === false;
        tell(["Brellix cannot start: " + named(file)[0], { code: file }, named(file)[1] + "did not come: ",
              offline ? "this device is offline" : "the server did not answer, or the connection to it failed",
              ", and it was not kept for playing offline (the game plays offline once it has ",
              "been opened whole). Reload the page once the server can be reached."]);
    }

    function fetchForbidden() {
        tell(["Brellix cannot start: this site's Content-Security-Policy does not let the page ",
              "fetch its own files (the game's program and its pictures). Its connect-src has ",
              "to allow ", { code: "'self'" }, " (or, where it has no connect-src, its ",
              "default-src)."]);
    }

    function workerForbidden() {
        tell(["Brellix cannot start: this site's Content-Security-Policy does not let the page ",
              "run the game's program, ", { code: "zarnok.js" }, ", in a worker. Its worker-src ",
              "(or, where it has none, its script-src) has to allow ", { code: "'self'" }, "."]);
    }

    function trustedTypesRequired() {
        tell(["Brellix cannot start: this site's Content-Security-Policy requires Trusted Types ",
              "for scripts (", { code: "require-trusted-types-for 'script'" }, "), under which ",
              "the page may not start the game's program in its worker. Serve the game's page ",
              "without that directive."]);
    }

    function sandboxed() {
        tell(["Brellix cannot start in this frame: it is sandboxed without ",
              { code: "allow-same-origin" }, ", which keeps the page from starting the game's ",
              "program. Give the frame ", { code: "sandbox=\"allow-scripts allow-same-origin\"" },
              ", or open the game in a page of its own: ", { code: location.href }, "."]);
    }

    function broken() {
        tell(["Brellix cannot start: the game's program, ", { code: program }, ", is damaged ",
              "or incomplete. Build the page again (", { code: "make web" }, ") or copy the ",
              "whole folder once more, then reload."]);
    }

    function stopped() {
        tell(["Brellix has stopped on an error. Reload the page to start again; the ",
              "browser's console has the details."]);
    }

    // A fetch that a policy refused tells of it only in an event of its own, which may
    // come a little after the fetch has failed.
    const REFUSAL_COMES_WITHIN_MS = 200;

    // Why a file did not come (the program's, unless told), or did not compile: the
    // server's own answer, asked again. An error page in its place reads to the program
    // as an empty or damaged file. `otherwise` tells what came when the server does
    // have it.
    function askWhyNotLoaded(otherwise, file = program) {
        fetch(file, { method: "HEAD", cache: "no-store" }).then(
            (response) => (response.ok
                ? (refused.has("connect-src") ? fetchForbidden() : otherwise())
                : notLoaded("was not found on the server (it answered " + response.status +
                            (response.statusText ? " " + response.statusText : "") + ")", file)),
            () => setTimeout(() => (refused.has("connect-src") ? fetchForbidden() : noAnswer(file)),
                             REFUSAL_COMES_WITHIN_MS));
    }

    function onRefused(directive, blocked) {
        refused.add(directive);
        if (blocked === "wasm-eval") {
            policyForbidsWasm = true;
        }
    }

    // A refused compile reports itself as a policy violation before the program's
    // script gives up.
    document.addEventListener("securitypolicyviolation", (e) => {
        onRefused(e.effectiveDirective, e.blockedURI);
        if (/wasm/.test(e.sample || "")) {
            policyForbidsWasm = true;
        }
    });

    function onAbort(what) {
        if (diagnosed) {
            return;
        }
        diagnosed = true;
        console.error("Brellix could not go on:", what);
        const text = String(what && what.message ? what.message : what);
        if (!servedOverHttp) {
            notServed();
        } else if (typeof WebAssembly !== "object") {
            noWebAssembly();
        } else if (policyForbidsWasm || /Content Security Policy|unsafe-eval/.test(text)) {
            forbidden();
        } else if (/fetching of the wasm failed|failed to load wasm/.test(text)) {
            askWhyNotLoaded(() => notLoaded("could not be read"));
        } else if (/Failed to fetch|NetworkError|Load failed/.test(text)) {
            // The program's fetch of its own file failed without an answer.
            askWhyNotLoaded(() => notLoaded("could not be fetched"));
        } else if (/CompileError|WebAssembly|wasm/i.test(text)) {
            askWhyNotLoaded(broken);
        } else {
            stopped();
        }
    }

    // What the page knows at once; the console has it too.
    if (!servedOverHttp) {
        console.error("Brellix could not start: the page was opened from " + location.protocol);
        notServed();
    } else if (typeof WebAssembly !== "object") {
        console.error("Brellix could not start: this browser has no WebAssembly");
        noWebAssembly();
    } else if (!drawsFromWorker) {
        console.error("Brellix could not start: this browser has no OffscreenCanvas");
        tooOld();
    }
    // The worker for the program that could not be made at all.
    function workerNotMade(e) {
        console.error("Brellix could not start its program:", e);
        if (self.origin === "null") {
            sandboxed();
        } else if (/TrustedScriptURL|Trusted Type/i.test(String(e && e.message))) {
            trustedTypesRequired();
        } else if (refused.has("worker-src") || refused.has("script-src") ||
                   (e && e.name === "SecurityError")) {
            workerForbidden();
        } else {
            stopped();
        }
    }

    // The program's script that did not come, or stopped before the program could
    // tell why.
    function programNotRun(message) {
        if (message) {
            onAbort(message);
            return;
        }
        console.error("Brellix could not run its program's script, zarnok.js");
        setTimeout(() => (refused.has("worker-src") || refused.has("script-src")
            ? workerForbidden()
            : askWhyNotLoaded(() => notRun("zarnok.js"), "zarnok.js")), REFUSAL_COMES_WITHIN_MS);
    }

    // Once every file of the page has come or failed, the page's own script is to have
    // run; where it has not, nothing else would say why.
    addEventListener("load", () => {
        if (pageRan || told) {
            return;
        }
        console.error("Brellix could not start: its script page.js did not run");
        if (refused.has("script-src") || refused.has("script-src-elem")) {
            tell(["Brellix cannot start: this site's Content-Security-Policy does not let the ",
                  "page run its own scripts. Its script-src has to allow ", { code: "'self'" }, "."]);
        } else {
            askWhyNotLoaded(() => notRun("page.js"), "page.js");
        }
    });

    // The page's script starts the program only where it can run.
    return {
        onAbort: onAbort,
        canStart: servedOverHttp && typeof WebAssembly === "object" && drawsFromWorker,
        pageRuns: () => { pageRan = true; },
        refused: onRefused,
        workerNotMade: workerNotMade,
        programNotRun: programNotRun,
    };
})();
