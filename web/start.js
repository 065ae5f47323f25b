// What the page says when the game cannot start: in the page, in plain words, with
// what to do, where otherwise the player would see a black page and the cause only
// in the developer's console (which keeps the details). It runs before the program's
// script, which takes over the Module set here.
"use strict";

var Module = (function () {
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

    // Why the program's file did not come: the server's own answer, asked again.
    function askWhyNotLoaded() {
        fetch(program, { method: "HEAD", cache: "no-store" }).then(
            (response) => notLoaded(response.ok
                ? "could not be read"
                : "was not found on the server (it answered " + response.status +
                  (response.statusText ? " " + response.statusText : "") + ")"),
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
            askWhyNotLoaded();
        } else if (/CompileError|WebAssembly\.(instantiate|compile)|wasm/i.test(text)) {
            broken();
        } else {
            stopped();
        }
    }

    if (!servedOverHttp) {
        notServed();
    } else if (typeof WebAssembly !== "object") {
        noWebAssembly();
    }
    // A page opened with ?trace in its address writes the trace of the player's events
    // on the console, as ZARNOK_TRACE=1 does on the desktop: the program's environment
    // is set before it starts.
    function traceIfAsked() {
        if (new URLSearchParams(location.search).has("trace")) {
            ENV.ZARNOK_TRACE = "1";
        }
    }

    return { onAbort: onAbort, preRun: [traceIfAsked] };
})();
