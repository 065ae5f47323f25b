// The play field read from the canvas's pixels: at scale 1 (15 twips to the pixel) by
// the readers exported as they are, at any other by those of atScale().
"use strict";

const TWIPS = 15;
const BALL = 50;
const ENEMIES = 42;
const SHIP = { left: 4920, top: 8640 };
const SHIP_STEP = 200;
const ENEMY_STEP = 100;
const BULLET = { width: 4, height: 11 };
const SCORE_BOX = { x: 8, y: 584, width: 81, height: 33 };  // 120, 8760, 1215 x 495 twips

const isBlack = ([r, g, b]) => r + g + b < 30;
const isGrey = ([r, g, b]) => r > 50 && Math.max(r, g, b) - Math.min(r, g, b) < 20;
const isGreen = ([r, g, b]) => g > 50 && g > r + 30 && g > b + 30;
const isWhite = ([r, g, b]) => r > 200 && g > 200 && b > 200;

function pixel(shot, x, y) {
    const at = (y * shot.width + x) * 4;
    return [shot.data[at], shot.data[at + 1], shot.data[at + 2]];
}

// Enemy k's place in twips, `down` steps of the formation below its start.
function enemyPlace(k, down = 0) {
    const rows = [[0, 11, 120, 120], [11, 10, 600, 960], [21, 11, 120, 1800], [32, 10, 600, 2640]];
    for (const [first, count, left, top] of rows) {
        if (k >= first && k < first + count) {
            return { left: left + 960 * (k - first), top: top + ENEMY_STEP * down };
        }
    }
    throw new Error(`no enemy ${k}`);
}

// The readers of a field drawn at `scale` device pixels to a pixel of the layout: 1
// on a desktop's page, no whole number on a phone's, whose field fills its screen.
function atScale(scale = 1) {
    const px = (twips) => Math.floor(twips * scale / TWIPS + 0.5);
    const side = (twips) => Math.round(twips * scale / TWIPS);
    const ball = side(BALL * TWIPS);
    const inset = (pixels) => Math.round(pixels * scale);

    // Whether a ball of `colour` fills its square at `place` (twips): lit in its
    // middle, black in the square's corners.
    function ballAt(shot, place, colour) {
        const x = px(place.left), y = px(place.top);
        const middle = pixel(shot, x + Math.floor(ball / 2), y + Math.floor(ball / 2));
        const near = inset(1), far = ball - inset(2);
        const corners = [[near, near], [far, near], [near, far], [far, far]];
        return colour(middle) && corners.every(([dx, dy]) => isBlack(pixel(shot, x + dx, y + dy)));
    }

    // Whether a ball's square starts at `at` along a line through its middle: black at
    // its edge, lit just inside, and black again past its far side. A step of the ship
    // or of the formation moves it by more pixels than these margins.
    function ballStartsAt(shot, at, line, vertical) {
        const p = (v) => (vertical ? pixel(shot, line, v) : pixel(shot, v, line));
        const limit = vertical ? shot.height : shot.width;
        return at >= 0 && at + ball <= limit && isBlack(p(at)) && !isBlack(p(at + inset(4))) &&
               !isBlack(p(at + ball - inset(7))) && isBlack(p(at + ball - 1));
    }

    // How many steps of 200 twips the ship stands right of its start (negative: left),
    // or null when it is not drawn on a step's place.
    function shipSteps(shot) {
        const line = px(SHIP.top) + Math.floor(ball / 2);
        for (let steps = -30; steps <= 30; ++steps) {
            const place = { left: SHIP.left + SHIP_STEP * steps, top: SHIP.top };
            if (ballStartsAt(shot, px(place.left), line, false) && ballAt(shot, place, isGreen)) {
                return steps;
            }
        }
        return null;
    }

    // How many steps enemy k stands below its start (-1 above it), or null when it is
    // not there.
    function formationSteps(shot, k) {
        const column = px(enemyPlace(k).left) + Math.floor(ball / 2);
        for (let down = -1; down <= 70; ++down) {
            const place = enemyPlace(k, down);
            if (ballStartsAt(shot, px(place.top), column, true) && ballAt(shot, place, isGrey)) {
                return down;
            }
        }
        return null;
    }

    // The bullets in flight: solid white blocks of 60 x 165 twips (4 x 11 pixels at
    // scale 1; a pixel more or less at others, as their edges round) with no white
    // beside them, which the balls' highlights are not.
    const widths = [Math.floor(BULLET.width * scale), Math.ceil(BULLET.width * scale)];
    const heights = [Math.floor(BULLET.height * scale), Math.ceil(BULLET.height * scale)];
    function bullets(shot) {
        const white = (x, y) => x >= 0 && x < shot.width && y >= 0 && y < shot.height &&
                                pixel(shot, x, y).every((v) => v >= 250);
        const found = [];
        for (let y = 0; y + heights[0] <= shot.height; ++y) {
            for (let x = 0; x + widths[0] <= shot.width; ++x) {
                if (!white(x, y) || white(x - 1, y) || white(x, y - 1)) {
                    continue;
                }
                let w = 0, h = 0;
                while (white(x + w, y)) ++w;
                while (white(x, y + h)) ++h;
                if (!widths.includes(w) || !heights.includes(h)) {
                    continue;
                }
                let solid = true;
                for (let dy = 0; solid && dy < h; ++dy) {
                    for (let dx = 0; solid && dx < w; ++dx) {
                        solid = white(x + dx, y + dy);
                    }
                }
                if (solid) {
                    found.push({ x, y });
                }
            }
        }
        return found;
    }

    return { px, ballAt, shipSteps, formationSteps, bullets };
}

// The score's box as a string of 0 and 1 (white or not), to compare with the page's
// own rendering of a number in the label's font.
function scoreMask(shot) {
    let mask = "";
    for (let y = SCORE_BOX.y; y < SCORE_BOX.y + SCORE_BOX.height; ++y) {
        for (let x = SCORE_BOX.x; x < SCORE_BOX.x + SCORE_BOX.width; ++x) {
            const [r, g, b] = pixel(shot, x, y);
            mask += r + g + b > 384 ? "1" : "0";
        }
    }
    return mask;
}

// The score's white pixels, as indexes into the shot's pixels: text brighter than any
// ball's highlight, so that the ship standing under the label adds none of them.
function scoreInk(shot) {
    const ink = [];
    for (let y = SCORE_BOX.y; y < SCORE_BOX.y + SCORE_BOX.height; ++y) {
        for (let x = SCORE_BOX.x; x < SCORE_BOX.x + SCORE_BOX.width; ++x) {
            if (pixel(shot, x, y).every((v) => v >= 240)) {
                ink.push(y * shot.width + x);
            }
        }
    }
    return ink;
}

const { px, ballAt, shipSteps, formationSteps, bullets } = atScale(1);

module.exports = {
    BALL, ENEMIES, SCORE_BOX, enemyPlace, ballAt, shipSteps, formationSteps,
    bullets, scoreMask, scoreInk, isGrey, isGreen, px, atScale, pixel,
};
