// The page's half of the web back end: its clock, its key events and touch controls,
// the pads and the box. The program runs in a worker of the page's own
// (runtime/web/program.js and the program's script), with the canvas handed over to
// it: it draws each frame there, and this thread, which the browser's own work of each
// frame also needs, draws nothing. The two speak only by messages; the page never calls
// the program, it only posts it what happened.
(function () {
    "use strict";
    brellixStart.pageRuns();
    if (!brellixStart.canStart) {
        return;
    }
    const canvas = document.getElementById("field");
    const dialog = document.getElementById("box");
    const boxTitle = document.getElementById("box-title");
    const boxText = document.getElementById("box-text");
    const ending = document.getElementById("ending");
    const room = document.getElementById("room");
    const controls = document.getElementById("controls");
    const focusLost = document.getElementById("focus-lost");
    // The field's width at scale 1, as the page declares the canvas: the box is drawn
    // at the scale the field is shown at.
    const fieldWidth = canvas.width;
    const root = document.documentElement;

    // The page's clock, in milliseconds. A test may run it faster: a page opened with
    // globalThis.brellixTestClock set gets setRate() on that object. The program reads
    // the same clock: both count from the same moment on the time both threads share.
    let rate = 1;
    let realBase = performance.now();
    let gameBase = 0;
    const now = () => gameBase + (performance.now() - realBase) * rate;
    // A DOM event's timeStamp on that clock; never later than now.
    const clockOf = (timeStamp) => Math.min(now(), gameBase + (timeStamp - realBase) * rate);
    const clock = () => [rate, gameBase, performance.timeOrigin + realBase];

    // A sandboxed frame, or a policy, may forbid the worker; the page then says why.
    let program;
    try {
        program = new Worker("zarnok.js");
    } catch (e) {
        brellixStart.workerNotMade(e);
        return;
    }
    const tell = (message) => program.postMessage(message);
    let over = false;

    if (globalThis.brellixTestClock) {
        globalThis.brellixTestClock.setRate = function (r) {
            gameBase = now();
            realBase = performance.now();
            rate = r;
            tell({ clock: clock() });
        };
        globalThis.brellixTestClock.now = now;
    }

    const KEY_DOWN = 1, KEY_UP = 2, RESIZED = 3, FOCUS_GAINED = 4, FOCUS_LOST = 5;
    const SHIFT = 1 << 8, CONTROL = 1 << 9, ALT = 1 << 10, REPEATS_IN_CORE = 1 << 11;
    // Keys whose default action would scroll the page under the field.
    const scrolling = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space",
                               "PageUp", "PageDown", "Home", "End"]);

    // The field's room in CSS pixels, less its frame, and whether it is to fill it.
    const roomNow = () => ({
        ratio: devicePixelRatio,
        width: Math.max(0, room.clientWidth - 2),
        height: Math.max(0, room.clientHeight - 2),
        fills: root.classList.contains("touch"),
    });

    const ticks = Array.isArray(globalThis.brellixTicks) ? globalThis.brellixTicks : null;

    // The worker hears of the canvas, the clock and the room before anything else.
    const offscreen = canvas.transferControlToOffscreen();
    program.postMessage({
        start: {
            canvas: offscreen,
            clock: clock(),
            room: roomNow(),
            ticks: ticks !== null,
            // A page opened with ?trace in its address writes the trace of the player's
            // events on the console, as ZARNOK_TRACE=1 does on the desktop.
            trace: new URLSearchParams(location.search).has("trace"),
        },
    }, [offscreen]);

    function post(event) {
        if (!over) {
            tell(event[0] === RESIZED ? { event: event, room: roomNow() } : { event: event });
        }
    }

    // One of the game's keys going down or up, by its KeyboardEvent.code and .key, at
    // `stamp` on the page's clock: from the keyboard, or from a touch control that
    // stands for the key, whose repeats the program makes itself while it is held.
    function postKey(type, code, key, modifiers, fromTouch, stamp) {
        post([type, stamp, modifiers | (fromTouch ? REPEATS_IN_CORE : 0), code, key]);
    }

    function onKey(type, e) {
        if (scrolling.has(e.code) && !e.ctrlKey && !e.altKey && !e.metaKey) {
            e.preventDefault();
        }
        const modifiers = (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CONTROL : 0) |
                          (e.altKey ? ALT : 0);
        postKey(type, e.code, e.key, modifiers, false, clockOf(e.timeStamp));
    }
    // Only the field hears keys, and only while it has the focus: a key pressed in
    // another tab or window never reaches it. The program follows the focus.
    const keyDown = (e) => onKey(KEY_DOWN, e);
    const keyUp = (e) => onKey(KEY_UP, e);
    const focusIn = (e) => post([FOCUS_GAINED, clockOf(e.timeStamp), 0]);
    const focusOut = (e) => post([FOCUS_LOST, clockOf(e.timeStamp), 0]);
    canvas.addEventListener("keydown", keyDown);
    canvas.addEventListener("keyup", keyUp);
    canvas.addEventListener("focus", focusIn);
    canvas.addEventListener("blur", focusOut);

    // Keys pressed while the field has not the focus do nothing, so the page says so
    // beside the field, until it has it again. Not while the box has the keys, nor once
    // the game is over, nor on a touch screen, whose controls give the field the focus
    // themselves. The game runs on meanwhile, as it does on the desktop under another
    // window. (A game that cannot start, or has stopped, shows no room for the field.)
    let fieldHasKeys = false;
    function tellWhereKeysGo() {
        const lost = !fieldHasKeys && !canvas.hidden && !over && !dialog.open &&
                     !root.classList.contains("touch");
        const text = lost ? "Click the field to play" : "";
        if (focusLost.textContent !== text) {
            focusLost.textContent = text;
        }
    }
    // A window that loses the focus (another tab, the address bar, the developer
    // tools) takes it from the field too, and gives it back as it comes back.
    canvas.addEventListener("focus", () => {
        fieldHasKeys = true;
        tellWhereKeysGo();
    });
    canvas.addEventListener("blur", () => {
        fieldHasKeys = false;
        tellWhereKeysGo();
    });
    // Where the line goes: under the field where the room leaves a strip 3 em high
    // there, else at its right where 10 em are left, else over the field's upper edge.
    function placeFocusLine() {
        const em = parseFloat(getComputedStyle(focusLost).fontSize);
        const width = parseFloat(canvas.style.width) || 0;
        const height = parseFloat(canvas.style.height) || 0;
        room.style.setProperty("--field-width", width + "px");
        room.style.setProperty("--field-height", height + "px");
        focusLost.dataset.place = (room.clientHeight - height) / 2 >= 3 * em ? "below"
                                : (room.clientWidth - width) / 2 >= 10 * em ? "aside" : "over";
    }
    function focusField() {
        canvas.focus();
        fieldHasKeys = document.activeElement === canvas && document.hasFocus();
        tellWhereKeysGo();
    }
    // A click or a tap anywhere on the page beside the field gives the field the keys,
    // where it would give them to the page itself, which hears none: nothing else on
    // the page takes keys. The box, while it is up, keeps them; once the game is over,
    // or where it never started, the page's text is the player's to select.
    document.addEventListener("mousedown", (e) => {
        if (e.target !== canvas && !canvas.hidden && !over && !dialog.open) {
            e.preventDefault();
            focusField();
        }
    });

    // A new pixel ratio (page zoom, another screen) or viewport: the program sizes the
    // canvas again and redraws.
    let ratioQuery = null;
    function watchRatio() {
        if (ratioQuery) {
            ratioQuery.removeEventListener("change", onRatio);
        }
        ratioQuery = matchMedia("(resolution: " + devicePixelRatio + "dppx)");
        ratioQuery.addEventListener("change", onRatio);
    }
    function onRatio() {
        watchRatio();
        post([RESIZED, now(), 0]);
    }
    watchRatio();
    addEventListener("resize", () => post([RESIZED, now(), 0]));
    // The field's room changes with the page's layout too: a phone turned, the
    // controls shown.
    new ResizeObserver(() => {
        placeFocusLine();
        post([RESIZED, now(), 0]);
    }).observe(room);

    // A touch screen gets the touch controls and a field that fills the screen: one
    // whose main pointer is coarse, or any that has been touched.
    const coarse = matchMedia("(pointer: coarse)");
    function useTouch() {
        if (!root.classList.contains("touch")) {
            root.classList.add("touch");
            tellWhereKeysGo();
            post([RESIZED, now(), 0]);
        }
    }
    if (coarse.matches) {
        useTouch();
    }
    coarse.addEventListener("change", () => coarse.matches && useTouch());
    addEventListener("touchstart", useTouch, { capture: true, passive: true });

    // The touch controls: each button is one of the game's keys. A finger (or any
    // pointer) belongs to the button it went down on: lifted, slid off it or cancelled,
    // it releases the key, and slid onto another button it presses nothing. A button
    // stays down while any finger holds it.
    const holders = new Map();  // pointerId to its button
    const isHeld = (button) => [...holders.values()].includes(button);
    // A touch press is the player's while the page is the one in front.
    const pageInFront = () => document.visibilityState === "visible" && document.hasFocus();

    function onPress(e) {
        const button = e.target.closest("button[data-code]");
        if (!button || holders.has(e.pointerId) || (e.pointerType === "mouse" && e.button !== 0)) {
            return;
        }
        e.preventDefault();
        if (!pageInFront()) {
            return;
        }
        // The program hears keys only while the field has the focus: a press gives it
        // back to the field where it had lost it (to a keyboard's Tab, say), as a tap
        // beside the field does, so that the controls never need it given.
        if (document.activeElement !== canvas) {
            focusField();
        }
        const first = !isHeld(button);
        holders.set(e.pointerId, button);
        // A mouse's moves and release come back to the button, as a finger's do.
        button.setPointerCapture(e.pointerId);
        if (first) {
            button.classList.add("held");
            postKey(KEY_DOWN, button.dataset.code, button.dataset.code, 0, true,
                    clockOf(e.timeStamp));
        }
    }

    function letGo(e) {
        const button = holders.get(e.pointerId);
        if (!button) {
            return;
        }
        holders.delete(e.pointerId);
        if (!isHeld(button)) {
            button.classList.remove("held");
            postKey(KEY_UP, button.dataset.code, button.dataset.code, 0, true,
                    clockOf(e.timeStamp));
        }
    }

    function onSlide(e) {
        const button = holders.get(e.pointerId);
        if (button) {
            const r = button.getBoundingClientRect();
            if (e.clientX < r.left || e.clientX >= r.right || e.clientY < r.top || e.clientY >= r.bottom) {
                letGo(e);
            }
        }
    }

    controls.addEventListener("pointerdown", onPress);
    controls.addEventListener("pointermove", onSlide);
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
        controls.addEventListener(type, letGo);
    }
    // The buttons never take the focus from the field, nor click, nor select, nor open
    // a callout menu; a touch anywhere on the page opens no menu either.
    const noDefault = (e) => e.preventDefault();
    controls.addEventListener("touchstart", noDefault, { passive: false });
    controls.addEventListener("mousedown", noDefault);
    controls.addEventListener("focusin", () => canvas.focus());
    addEventListener("contextmenu", (e) => root.classList.contains("touch") && e.preventDefault());
    // A touchpad's pinch comes as a wheel with Ctrl held: on a touch screen it zooms
    // the page no more than a pinch does.
    addEventListener("wheel", (e) => root.classList.contains("touch") && e.ctrlKey && e.preventDefault(),
                     { passive: false });

    // The gamepads, by the standard mapping, read at the animation frame from a
    // gamepadconnected to the last pad gone; a reading goes to the program when it
    // differs from the pad's last, and the program's core makes keys of them. (A pad
    // shows in Chromium once a button of it has been pressed.) Only this thread may
    // read them.
    const PAD_READ = 1, PAD_GONE = 2;
    const PAD_LEFT = 1, PAD_RIGHT = 2, PAD_SOUTH = 4, PAD_START = 8;
    const padsRead = new Map();  // index: [buttons, stick x] last handed over
    let padFrame = 0;
    const held = (pad, n) => n < pad.buttons.length && pad.buttons[n].pressed;

    function postPad(event) {
        if (!over) {
            tell({ pad: event });
        }
    }

    function readPads() {
        padFrame = 0;
        const present = new Set();
        for (const pad of navigator.getGamepads()) {
            if (!pad || !pad.connected || pad.mapping !== "standard") {
                continue;
            }
            present.add(pad.index);
            const buttons = (held(pad, 14) ? PAD_LEFT : 0) | (held(pad, 15) ? PAD_RIGHT : 0) |
                            (held(pad, 0) ? PAD_SOUTH : 0) | (held(pad, 9) ? PAD_START : 0);
            const stick = pad.axes.length ? pad.axes[0] : 0;
            const last = padsRead.get(pad.index);
            if (!last || last[0] !== buttons || last[1] !== stick) {
                padsRead.set(pad.index, [buttons, stick]);
                postPad([PAD_READ, pad.index, buttons, stick, now()]);
            }
        }
        for (const index of [...padsRead.keys()]) {
            if (!present.has(index)) {
                padsRead.delete(index);
                postPad([PAD_GONE, index, 0, 0, now()]);
            }
        }
        if (present.size && !over) {
            padFrame = requestAnimationFrame(readPads);
        }
    }
    // A pad gone is read once more, to tell which.
    function watchPads() {
        if (!padFrame && navigator.getGamepads) {
            padFrame = requestAnimationFrame(readPads);
        }
    }
    addEventListener("gamepadconnected", watchPads);
    addEventListener("gamepaddisconnected", watchPads);

    // The box: the page's own modal dialog, opened for the program, which waits in it
    // until it is dismissed. Escape closes a dialog by itself; that counts as OK, as
    // the button does.
    function openBox(title, text, face) {
        boxTitle.textContent = title;
        boxText.textContent = text;
        const scale = parseFloat(canvas.style.width) / fieldWidth;
        dialog.style.setProperty("--field-scale", String(scale > 0 ? scale : 1));
        if (face) {
            dialog.style.setProperty("--label-face", face);
        }
        // It closed when the dismissing key or click was taken, as the close event's
        // stamp tells: the keys the player pressed after are stamped later, however
        // late this thread or the worker comes to hear of the close.
        const closed = (e) => {
            tell({ boxClosed: clockOf(e.timeStamp) });
            focusField();
        };
        dialog.addEventListener("close", closed, { once: true });
        try {
            dialog.showModal();
        } catch (e) {
            dialog.removeEventListener("close", closed);
            return 0;
        }
        tellWhereKeysGo();
        return 1;
    }

    function end() {
        over = true;
        canvas.removeEventListener("keydown", keyDown);
        canvas.removeEventListener("keyup", keyUp);
        canvas.removeEventListener("focus", focusIn);
        canvas.removeEventListener("blur", focusOut);
        controls.hidden = true;
        ending.hidden = false;
        tellWhereKeysGo();
    }


    // The program's first frame, shown over the field as the page's own picture until
    // the field has shown it too: the browser counts a page's first content by what
    // the page itself paints, never by a worker's canvas.
    let firstFrame = null;
    function showFirstFrame(bitmap) {
        firstFrame = document.createElement("canvas");
        firstFrame.id = "first-frame";
        firstFrame.width = bitmap.width;
        firstFrame.height = bitmap.height;
        firstFrame.style.width = canvas.style.width;
        firstFrame.style.height = canvas.style.height;
        firstFrame.getContext("bitmaprenderer").transferFromImageBitmap(bitmap);
        canvas.after(firstFrame);
        // Whatever the field shows meanwhile is not left to go stale under it.
        setTimeout(() => {
            firstFrame?.remove();
            firstFrame = null;
        }, 1000);
    }

    program.addEventListener("message", (message) => {
        const m = message.data;
        if (m.size) {
            canvas.style.width = m.size[0] + "px";
            canvas.style.height = m.size[1] + "px";
            placeFocusLine();
        } else if (m.firstFrame) {
            showFirstFrame(m.firstFrame);
        } else if (m.fieldShown) {
            firstFrame?.remove();
            firstFrame = null;
        } else if (m.show) {
            canvas.hidden = false;
            controls.hidden = false;
            focusField();
        } else if (m.box) {
            tell({ boxUp: openBox(m.box[0], m.box[1], m.box[2]) });
        } else if (m.closeBox) {
            dialog.close();
        } else if (m.log) {
            console.error(m.log);
        } else if (m.ticks) {
            if (ticks) {
                ticks.push(...m.ticks);
            }
        } else if (m.fetched) {
            // For the service worker, which keeps the files the page used.
            dispatchEvent(new CustomEvent("brellix-fetched", { detail: m.fetched }));
        } else if (m.startFailed) {
            // The game could not start: the page says why, in its notice of start-up
            // failures, where the field would be.
            const notice = document.getElementById("start-failure");
            notice.textContent = m.startFailed;
            notice.hidden = false;
        } else if (m.ended) {
            end();
        } else if ("abort" in m) {
            brellixStart.onAbort(m.abort);
        } else if (m.refused) {
            brellixStart.refused(m.refused[0], m.refused[1]);
        }
    });
    // The program's script that cannot be loaded or run at all.
    program.addEventListener("error", (e) => {
        e.preventDefault();
        brellixStart.programNotRun(e.message);
    });
})();
