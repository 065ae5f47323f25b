// The program's half of the web back end, in the page's worker: the clock, the events
// the page posts, the canvas the page handed over and the pictures drawn on it. The
// program calls in through runtime/web/web_backend.cpp; the page (runtime/web/page.js)
// keeps the keys, the touch controls, the pads and the box, and speaks to this half
// only by messages. The main thread then draws nothing: each frame the program draws
// goes from here to the screen without it.
Module.brellixPage = (function () {
    "use strict";
    let canvas = null;
    let context = null;

    // The page's clock, in milliseconds, as the page keeps it: its readings and this
    // half's are the same clock, on the time both threads share (timeOrigin + now).
    // It never goes back, even as a test's change of its rate arrives.
    let rate = 1;
    let realBase = 0;
    let gameBase = 0;
    let lastNow = 0;
    const origin = performance.timeOrigin;
    const since = () => origin + performance.now();
    const now = () => {
        lastNow = Math.max(lastNow, gameBase + (since() - realBase) * rate);
        return lastNow;
    };
    function setClock(clock) {
        rate = clock[0];
        gameBase = clock[1];
        realBase = clock[2];
    }

    const events = [];  // [type, stamp, flags, code, key]
    const padEvents = [];  // [kind, index, buttons, stick x, when]
    let over = false;
    // What the page last told of the field's room.
    let room = { ratio: 1, width: 0, height: 0, fills: false };

    // The program sleeps until its next deadline or the next event, and each wakes it
    // at once: a tick is taken on time, not at the screen's next frame, which would
    // put it up to a frame late, near a bullet's whole interval, where a late tick is
    // merged into the next and the bullet loses a step. What it draws waits for the
    // frame (drawPending).
    let wake = null;
    let wakeTimer = 0;
    let lastDeadline = -1;
    let boxWake = null;
    let boxUp = null;
    let boxOpen = false;
    let boxClosedAt = 0;

    function wakeUp() {
        clearTimeout(wakeTimer);
        wakeTimer = 0;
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

    const tell = (message, transfer) => postMessage(message, transfer || []);

    // The moment each tick was due and was taken, for the bench, which asks for them
    // before the page loads; handed to the page a few times a second, not at each.
    let ticks = null;
    let ticksTold = 0;
    function tellTicks() {
        ticksTold = 0;
        if (ticks.length) {
            tell({ ticks: ticks });
            ticks = [];
        }
    }

    // The page speaks first with the canvas, the clock and the room; the program
    // starts only once it has them.
    let started = null;
    const starting = new Promise((resolve) => { started = resolve; });
    Module.preRun = [function () {
        addRunDependency("page");
        starting.then(function (start) {
            if (start.trace) {
                ENV.ZARNOK_TRACE = "1";
            }
            removeRunDependency("page");
        });
    }];
    Module.onAbort = (what) => tell({ abort: String(what && what.message ? what.message : what) });
    // The program's script (Emscripten 3.1.6's) leaves the fetch of its own file
    // unwatched: its failure (no answer, a policy's refusal) is told as the program's
    // end, or the page would wait for the program for ever.
    addEventListener("unhandledrejection", (e) => {
        e.preventDefault();
        tell({ abort: String(e.reason) });
    });
    // What the policy refused this worker, which the page does not hear of by itself.
    addEventListener("securitypolicyviolation", (e) => tell({ refused: [e.effectiveDirective, e.blockedURI] }));

    addEventListener("message", function (message) {
        const m = message.data;
        if (m.start) {
            canvas = m.start.canvas;
            context = canvas.getContext("2d", { alpha: false });
            setClock(m.start.clock);
            room = m.start.room;
            ticks = m.start.ticks ? [] : null;
            started(m.start);
        } else if (m.event) {
            if (over) {
                return;
            }
            // A stamp never later than now, on this side of the clock too.
            m.event[1] = Math.min(m.event[1], now());
            if (m.room) {
                room = m.room;
            }
            events.push(m.event);
            wakeUp();
        } else if (m.pad) {
            if (over) {
                return;
            }
            padEvents.push(m.pad);
            wakeUp();
            if (boxWake) {
                const resume = boxWake;
                boxWake = null;
                resume(-1);
            }
        } else if (m.clock) {
            setClock(m.clock);
            if (wake) {
                clearTimeout(wakeTimer);
                armTimer(lastDeadline);
            }
        } else if ("boxUp" in m) {
            const resume = boxUp;
            boxUp = null;
            resume(m.boxUp);
        } else if ("boxClosed" in m) {
            boxOpen = false;
            boxClosedAt = m.boxClosed;
            if (boxWake) {
                const resume = boxWake;
                boxWake = null;
                resume(boxClosedAt);
            }
        }
    });

    // The pictures' drawings are files of the page's own, fetched and decoded when the
    // canvas first draws at their scale: a screen gets only its own scale's.
    const files = [];     // by id, the file of each drawing: its own, then the larger ones
    const loading = new Map();  // by file, its fetch and decoding
    const bitmaps = new Map();  // by file, its decoded drawing
    const failed = new Set();   // the files that could not be had, never asked again
    const undecodable = new Set();  // of those, the ones that came but were no picture
    // The first picture none of whose drawings could be had, for the program to
    // report, with whether one of them came but could not be decoded.
    let lost = null;
    let choice = [];      // by id, the drawing the canvas draws at its present scale
    let shown = [];       // by id, the drawing drawn meanwhile: the chosen one once here
    let lastFrame = null;
    const hex = (colour) => "#" + colour.toString(16).padStart(6, "0");

    const CLEAR = 1, PICTURE = 2, RECT = 3, TEXT = 4;
    let pending = null;
    let boxFace = "";
    const nextFrame = typeof requestAnimationFrame === "function"
        ? requestAnimationFrame : (draw) => setTimeout(draw, 16);

    function fetchDrawing(id, drawing) {
        const file = files[id][drawing];
        if (!loading.has(file)) {
            loading.set(file, fetch(file).then((response) => {
                if (!response.ok) {
                    throw new Error("answered " + response.status);
                }
                return response.blob();
            }).then((blob) => createImageBitmap(blob).catch((e) => {
                undecodable.add(file);
                throw e;
            })).then((bitmap) => {
                bitmaps.set(file, bitmap);
                // The page's service worker keeps what the page used.
                tell({ fetched: new URL(file, location.href).href });
                showDrawings();
                if (lastFrame && !pending) {
                    pending = { op: lastFrame.op, texts: lastFrame.texts, fields: lastFrame.fields, within: null };
                    nextFrame(drawPending);
                } else if (pending) {
                    pending.within = null;
                }
            }, (e) => {
                failed.add(file);
                tell({ log: "Brellix could not load its picture " + file + ": " + e.message });
                drawAnother(id);
            }));
        }
    }

    // The chosen drawing of a picture, or where it cannot be had, the nearest other
    // drawing that can: the larger ones first, which are filtered down, then the
    // smaller. A picture with none left is lost, and the program ends on it rather
    // than play on with what it cannot show.
    function want(id) {
        if (failed.has(files[id][choice[id]])) {
            drawAnother(id);
        } else {
            fetchDrawing(id, choice[id]);
        }
    }

    function drawAnother(id) {
        const drawings = files[id].map((file, drawing) => drawing);
        const nearest = drawings.filter((d) => d > choice[id])
            .concat(drawings.filter((d) => d < choice[id]).reverse());
        const next = nearest.find((d) => !failed.has(files[id][d]));
        if (next !== undefined) {
            fetchDrawing(id, next);
        } else if (!lost && !over) {
            lost = [id, files[id].some((file) => undecodable.has(file))];
            wakeUp();
        }
    }

    // Until the chosen drawing of a picture is here, another drawing of it stands in,
    // filtered to size; the frame is drawn again as each arrives.
    function showDrawings() {
        shown = choice.map((drawing, id) => bitmaps.get(files[id][drawing]) ||
                           files[id].map((file) => bitmaps.get(file)).find((b) => b));
    }

    function drawPending() {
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
        if (firstFrame) {
            showFirstFrame();
        }
    }

    // The browser counts no paint of a worker's canvas as the page's first content:
    // the first frame is also handed to the page as a picture, which the page shows
    // over the field until the field itself has been on the screen for a frame.
    let firstFrame = true;
    function showFirstFrame() {
        firstFrame = false;
        createImageBitmap(canvas).then((bitmap) => {
            tell({ firstFrame: bitmap }, [bitmap]);
            nextFrame(() => nextFrame(() => tell({ fieldShown: true })));
        }, () => undefined);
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

        addDrawing: function (id, file) {
            (files[id] = files[id] || []).push(file);
        },

        // The program's choice, by the core's rule, for the canvas's present scale.
        chooseDrawings: function (chosen, count) {
            choice = Array.from(HEAP32.subarray(chosen >> 2, (chosen >> 2) + count));
            choice.forEach((drawing, id) => want(id));
            showDrawings();
        },

        // The picture none of whose drawings could be had, or -1; kUndecodable added
        // when one of them came but was no picture.
        lostPicture: () => (lost ? lost[0] + (lost[1] ? 1 << 16 : 0) : -1),

        pixelRatio: () => room.ratio,
        // The field's room in CSS pixels, less its frame, and whether it is to fill it.
        roomWidth: () => room.width,
        roomHeight: () => room.height,
        fillsRoom: () => (room.fills ? 1 : 0),

        sizeCanvas: function (width, height, cssWidth, cssHeight) {
            canvas.width = width;
            canvas.height = height;
            tell({ size: [cssWidth, cssHeight] });
        },

        show: () => tell({ show: true }),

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
            } else if (!firstFrame) {
                nextFrame(drawPending);
            }
            pending = lastFrame = { op: op, texts: texts, fields: fields, within: within };
            // The first frame is drawn at once: nothing on the screen waits for it.
            if (firstFrame) {
                drawPending();
            }
        },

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

        // Asks the page to open the box: resolves with 1 once it is up, 0 when the page
        // cannot show it.
        box: function (title, text) {
            return new Promise((resolve) => {
                boxUp = (up) => {
                    boxOpen = up === 1;
                    resolve(up);
                };
                tell({ box: [title, text, boxFace] });
            });
        },

        // Resolves to the moment the box was dismissed, or to -1 when a pad has been
        // read meanwhile, which may dismiss it.
        waitBox: function () {
            return new Promise((resolve) => {
                if (!boxOpen) {
                    resolve(boxClosedAt);
                } else if (padEvents.length) {
                    resolve(-1);
                } else {
                    boxWake = resolve;
                }
            });
        },

        closeBox: () => tell({ closeBox: true }),

        log: (line) => tell({ log: line }),

        // The game could not start: the page says why, where the field would be.
        startFailed: (text) => tell({ startFailed: text }),

        tick: function (due, taken, interval) {
            if (ticks) {
                ticks.push([due, taken, interval]);
                if (!ticksTold) {
                    ticksTold = setTimeout(tellTicks, 200);
                }
            }
        },

        ended: function () {
            over = true;
            events.length = 0;
            padEvents.length = 0;
            if (ticks) {
                tellTicks();
            }
            tell({ ended: true });
        },
    };
})();
