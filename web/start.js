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

    function notLoaded(answer) {
        tell(["Brellix cannot start: the game's program, ", { code: program }, ", ", answer,
              ". It belongs in the same folder as this page; build the page again (",
              { code: "make web" }, ") or copy the whole folder, then reload."]);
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

    // Why the program's file did not come, or did not compile: the server's own answer,
    // asked again. An error page in its place reads to the program as an empty or
    // damaged file. `otherwise` tells what came when the server does have it.
    function askWhyNotLoaded(otherwise) {
        fetch(program, { method: "HEAD", cache: "no-store" }).then(
            (response) => (response.ok
                ? otherwise()
                : notLoaded("was not found on the server (it answered " + response.status +
                            (response.statusText ? " " + response.statusText : "") + ")")),
            () => notLoaded("could not be fetched from the server"));
    }

    // A refused compile reports itself as a policy violation before the program's
    // script gives up.
    document.addEventListener("securitypolicyviolation", (e) => {
        if (e.blockedURI === "wasm-eval" || /wasm/.test(e.sample || "")) {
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
    // The page's script starts the program only where it can run.
    return { onAbort: onAbort, canStart: servedOverHttp && typeof WebAssembly === "object" && drawsFromWorker };
})();
