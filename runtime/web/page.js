// The page's half of the web back end: its clock, its key events and touch controls,
// the canvas and the box. The program calls in through runtime/web/web_backend.cpp; the page never calls
// the program, it only wakes it from a wait.
Module.brellixPage = (function () {
    "use strict";
    const canvas = document.getElementById("field");
    const context = canvas.getContext("2d", { alpha: false });
    const dialog = document.getElementById("box");
    const boxTitle = document.getElementById("box-title");
    const boxText = document.getElementById("box-text");
    const ending = document.getElementById("ending");
    const room = document.getElementById("room");
    const controls = document.getElementById("controls");
    // The field's width at scale 1, as the page declares the canvas: the box is drawn
    // at the scale the field is shown at.
    const fieldWidth = canvas.width;

    // The page's clock, in milliseconds. A test may run it faster: a page opened with
    // globalThis.brellixTestClock set gets setRate() on that object.
    let rate = 1;
    let realBase = performance.now();
    let gameBase = 0;
    const now = () => gameBase + (performance.now() - realBase) * rate;
    // A DOM event's timeStamp on that clock; never later than now.
    const clockOf = (timeStamp) => Math.min(now(), gameBase + (timeStamp - realBase) * rate);

    const events = [];  // [type, stamp, flags, code, key]
    let over = false;
    let boxOpen = false;

    // The program sleeps until its next deadline or the next event, and each wakes it
    // at once: a tick is taken on time, not at the screen's next frame, which would
    // put it up to a frame late, near a bullet's whole interval, where a late tick is
    // merged into the next and the bullet loses a step. What it draws waits for the
    // frame (drawPending).
    let wake = null;
    let wakeTimer = 0;
    let lastDeadline = -1;

    function wakeUp() {
        cancelTimer();
        const resume = wake;
        wake = null;
        if (resume) {
            resume();
        }
    }

    function armTimer(deadline) {
        if (deadline < 0) {
            return;
        }
        // Rounded up, so that the program wakes at or after the deadline rather than
        // just before it, to go back to sleep for less than a millisecond.
        const delay = Math.max(0, Math.ceil((deadline - now()) / rate));
        wakeTimer = setTimeout(wakeUp, delay);
    }

    function cancelTimer() {
        clearTimeout(wakeTimer);
        wakeTimer = 0;
    }

    if (globalThis.brellixTestClock) {
        globalThis.brellixTestClock.setRate = function (r) {
            gameBase = now();
            realBase = performance.now();
            rate = r;
            if (wake) {
                cancelTimer();
                armTimer(lastDeadline);
            }
        };
        globalThis.brellixTestClock.now = now;
    }

    const KEY_DOWN = 1, KEY_UP = 2, RESIZED = 3, FOCUS_GAINED = 4, FOCUS_LOST = 5;
    const SHIFT = 1 << 8, CONTROL = 1 << 9, ALT = 1 << 10, REPEATS_IN_CORE = 1 << 11,
        MADE_UP = 1 << 12;
    // Keys whose default action would scroll the page under the field.
    const scrolling = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space",
                               "PageUp", "PageDown", "Home", "End"]);

    function post(event) {
        if (over) {
            return;
        }
        events.push(event);
        wakeUp();
    }

    // One of the game's keys going down or up, by its KeyboardEvent.code and .key, at
    // `stamp` on the page's clock: from the keyboard, or from a touch control that
    // stands for the key, whose repeats the program makes itself while it is held.
    // `madeUp` marks a release the page would make itself rather than the player.
    function postKey(type, code, key, modifiers, fromTouch, stamp, madeUp) {
        post([type, stamp, modifiers | (fromTouch ? REPEATS_IN_CORE : 0) | (madeUp ? MADE_UP : 0),
              code, key]);
    }

    function onKey(type, e) {
        if (scrolling.has(e.code) && !e.ctrlKey && !e.altKey && !e.metaKey) {
            e.preventDefault();
        }
        const modifiers = (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CONTROL : 0) |
                          (e.altKey ? ALT : 0);
        postKey(type, e.code, e.key, modifiers, false, clockOf(e.timeStamp), false);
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
    new ResizeObserver(() => post([RESIZED, now(), 0])).observe(room);

    // A touch screen gets the touch controls and a field that fills the screen: one
    // whose main pointer is coarse, or any that has been touched.
    const root = document.documentElement;
    const coarse = matchMedia("(pointer: coarse)");
    function useTouch() {
        if (!root.classList.contains("touch")) {
            root.classList.add("touch");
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
    // shows in Chromium once a button of it has been pressed.)
    const PAD_READ = 1, PAD_GONE = 2;
    const PAD_LEFT = 1, PAD_RIGHT = 2, PAD_SOUTH = 4, PAD_START = 8;
    const padEvents = [];  // [kind, index, buttons, stick x, when]
    const padsRead = new Map();  // index: [buttons, stick x] last handed over
    let padFrame = 0;
    let boxWake = null;
    const held = (pad, n) => n < pad.buttons.length && pad.buttons[n].pressed;

    function postPad(event) {
        if (over) {
            return;
        }
        padEvents.push(event);
        wakeUp();
        if (boxWake) {
            const resume = boxWake;
            boxWake = null;
            resume(0);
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

    // The pictures' drawings are files of the page's own, fetched and decoded when the
    // canvas first draws at their scale: a screen gets only its own scale's.
    const files = [];     // by id, the file of each drawing: its own, then the larger ones
    const loading = new Map();  // by file, its fetch and decoding
    const bitmaps = new Map();  // by file, its decoded drawing
    let choice = [];      // by id, the drawing the canvas draws at its present scale
    let shown = [];       // by id, the drawing drawn meanwhile: the chosen one once here
    let lastFrame = null;
    const ticks = Array.isArray(globalThis.brellixTicks) ? globalThis.brellixTicks : null;
    const hex = (colour) => "#" + colour.toString(16).padStart(6, "0");

    const CLEAR = 1, PICTURE = 2, RECT = 3, TEXT = 4;
    let pending = null;
    let boxFace = "";

    function fetchDrawing(file) {
        if (!loading.has(file)) {
            loading.set(file, fetch(file).then((response) => {
                if (!response.ok) {
                    throw new Error("answered " + response.status);
                }
                return response.blob();
            }).then(createImageBitmap).then((bitmap) => {
                bitmaps.set(file, bitmap);
                showDrawings();
                if (lastFrame && !pending) {
                    pending = { op: lastFrame.op, texts: lastFrame.texts, fields: lastFrame.fields, within: null };
                    requestAnimationFrame(drawPending);
                } else if (pending) {
                    pending.within = null;
                }
            }, (e) => {
                loading.delete(file);
                console.error("Brellix could not load its picture " + file + ": " + e.message);
            }));
        }
        return loading.get(file);
    }

    // Until the chosen drawing of a picture is here, another drawing of it stands in,
    // filtered to size; the frame is drawn again as each arrives.
    function showDrawings() {
        shown = choice.map((drawing, id) => bitmaps.get(files[id][drawing]) ||
                           files[id].map((file) => bitmaps.get(file)).find((b) => b));
    }

    function drawPending() {
        if (!pending) {
            return;
        }
        // Emscripten's minifier of this file does not know shorthand properties or
        // destructuring: both are written out.
        const op = pending.op, texts = pending.texts, fields = pending.fields, within = pending.within;
        pending = null;
        context.save();
        if (within) {
            context.beginPath();
            for (let at = 0; at < within.length; at += 4) {
                context.rect(within[at], within[at + 1], within[at + 2], within[at + 3]);
            }
            context.clip();
        }
        // Whether a box meets the areas drawn within.
        const meets = (x, y, w, h) => {
            if (!within) {
                return true;
            }
            for (let at = 0; at < within.length; at += 4) {
                if (x < within[at] + within[at + 2] && within[at] < x + w &&
                    y < within[at + 1] + within[at + 3] && within[at + 1] < y + h) {
                    return true;
                }
            }
            return false;
        };
        // Pictures drawn at another size than their own are filtered, not blocky.
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = "medium";
        for (let at = 0; at < op.length; at += fields) {
            const x = op[at + 1], y = op[at + 2], w = op[at + 3], h = op[at + 4];
            if (op[at] !== CLEAR && !meets(x, y, w, h)) {
                continue;
            }
            switch (op[at]) {
            case CLEAR:
                context.fillStyle = hex(op[at + 5]);
                context.fillRect(0, 0, canvas.width, canvas.height);
                break;
            case PICTURE: {
                const picture = shown[op[at + 5]];
                if (picture) {
                    context.drawImage(picture, x, y, w, h);
                }
                break;
            }
            case RECT:
                context.fillStyle = hex(op[at + 5]);
                context.fillRect(x, y, w, h);
                context.strokeStyle = hex(op[at + 6]);
                context.lineWidth = 1;
                context.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
                break;
            case TEXT: {
                const text = texts.get(at)[0], face = texts.get(at)[1];
                context.save();
                context.beginPath();
                context.rect(x, y, w, h);
                context.clip();
                context.fillStyle = hex(op[at + 5]);
                context.font = (op[at + 6] / 100) + 'px "' + face + '", sans-serif';
                // The box writes in the label's face too.
                boxFace = '"' + face + '", sans-serif';
                context.textBaseline = "top";
                context.fillText(text, x, y);
                context.restore();
                break;
            }
            }
        }
        context.restore();
    }

    return {
        now: now,

        wait: function (deadline) {
            lastDeadline = deadline;
            return new Promise((resolve) => {
                wake = resolve;
                if (events.length || padEvents.length) {
                    wakeUp();
                } else {
                    armTimer(deadline);
                }
            });
        },

        hasEvents: () => (events.length || padEvents.length ? 1 : 0),

        // The next event's type and flags; its stamp goes to `stamp` (a double), a
        // key's code and key to the two buffers.
        nextEvent: function (codeBuffer, codeSize, keyBuffer, keySize, stamp) {
            const event = events.shift();
            if (!event) {
                return 0;
            }
            HEAPF64[stamp >> 3] = event[1];
            stringToUTF8(event[3] || "", codeBuffer, codeSize);
            stringToUTF8(event[4] || "", keyBuffer, keySize);
            return event[0] | event[2];
        },

        postKey: postKey,

        addDrawing: function (id, file) {
            (files[id] = files[id] || []).push(file);
        },

        // The program's choice, by the core's rule, for the canvas's present scale.
        chooseDrawings: function (chosen, count) {
            choice = Array.from(HEAP32.subarray(chosen >> 2, (chosen >> 2) + count));
            choice.forEach((drawing, id) => fetchDrawing(files[id][drawing]));
            showDrawings();
        },

        pixelRatio: () => devicePixelRatio,
        // The field's room in CSS pixels, less its frame, and whether it is to fill it.
        roomWidth: () => Math.max(0, room.clientWidth - 2),
        roomHeight: () => Math.max(0, room.clientHeight - 2),
        fillsRoom: () => root.classList.contains("touch"),

        sizeCanvas: function (width, height, cssWidth, cssHeight) {
            canvas.width = width;
            canvas.height = height;
            canvas.style.width = cssWidth + "px";
            canvas.style.height = cssHeight + "px";
        },

        show: function () {
            canvas.hidden = false;
            controls.hidden = false;
            canvas.focus();
        },

        // The frame is read at once, since a caption may change before the screen's
        // next frame, and drawn at that frame: frames presented faster than the screen
        // shows them cost one drawing, and the browser's drawing keeps to its beat.
        paint: function (ops, count, fields, areas, areaCount) {
            const op = HEAP32.slice(ops >> 2, (ops >> 2) + count * fields);
            const texts = new Map();
            for (let at = 0; at < op.length; at += fields) {
                if (op[at] === TEXT) {
                    texts.set(at, [UTF8ToString(op[at + 7]), UTF8ToString(op[at + 8])]);
                }
            }
            // No areas: the whole canvas. Frames that come before the screen's next
            // one are drawn together, within all of their areas.
            let within = areaCount ? Array.from(HEAP32.subarray(areas >> 2, (areas >> 2) + areaCount * 4)) : null;
            if (pending) {
                within = within && pending.within ? pending.within.concat(within) : null;
            } else {
                requestAnimationFrame(drawPending);
            }
            pending = lastFrame = { op: op, texts: texts, fields: fields, within: within };
        },

        // Resolves with 1 once the box is dismissed, or with 0 at once when the page
        // cannot show it.
        // The next of the pads' readings: its kind, with the pad's index, its stick and
        // when it was read in `details`, and its buttons from bit 8 on.
        nextPad: function (details) {
            const event = padEvents.shift();
            if (!event) {
                return 0;
            }
            HEAPF64[details >> 3] = event[1];
            HEAPF64[(details >> 3) + 1] = event[3];
            HEAPF64[(details >> 3) + 2] = event[4];
            return event[0] | (event[2] << 8);
        },

        // Opens the box: 1 once it is up, 0 when the page cannot show it.
        box: function (title, text) {
            boxTitle.textContent = title;
            boxText.textContent = text;
            const scale = parseFloat(canvas.style.width) / fieldWidth;
            dialog.style.setProperty("--field-scale", String(scale > 0 ? scale : 1));
            if (boxFace) {
                dialog.style.setProperty("--label-face", boxFace);
            }
            // Escape closes a dialog by itself; that counts as OK, as the button does.
            const closed = () => {
                boxOpen = false;
                canvas.focus();
                if (boxWake) {
                    const resume = boxWake;
                    boxWake = null;
                    resume(1);
                }
            };
            dialog.addEventListener("close", closed, { once: true });
            try {
                dialog.showModal();
            } catch (e) {
                dialog.removeEventListener("close", closed);
                return 0;
            }
            boxOpen = true;
            return 1;
        },

        // Resolves to 1 once the box has been dismissed, or to 0 when a pad has been
        // read meanwhile, which may dismiss it.
        waitBox: function () {
            return new Promise((resolve) => {
                if (!boxOpen) {
                    resolve(1);
                } else if (padEvents.length) {
                    resolve(0);
                } else {
                    boxWake = resolve;
                }
            });
        },

        closeBox: function () {
            dialog.close();
        },

        // The game could not start: the page says why, in its notice of start-up
        // failures, where the field would be.
        startFailed: function (text) {
            const notice = document.getElementById("start-failure");
            notice.textContent = text;
            notice.hidden = false;
        },

        // The moment each tick was due and was taken, with its timer's interval: for
        // the bench, which sets globalThis.brellixTicks to an array before the page loads.
        tick: function (due, taken, interval) {
            if (ticks) {
                ticks.push([due, taken, interval]);
            }
        },

        ended: function () {
            over = true;
            events.length = 0;
            canvas.removeEventListener("keydown", keyDown);
            canvas.removeEventListener("keyup", keyUp);
            canvas.removeEventListener("focus", focusIn);
            canvas.removeEventListener("blur", focusOut);
            controls.hidden = true;
            ending.hidden = false;
        },
    };
})();
