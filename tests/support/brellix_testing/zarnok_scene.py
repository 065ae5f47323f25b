"""Where the game's controls stand at the start, in window pixels (twips / 15),
and checks of what a screenshot shows there."""

from brellix_testing.harness import is_black, is_grey, is_green, is_lit, is_white
from brellix_testing import pictures

BALL = 50  # pixels square: 750 twips
ENEMIES = 42
SHIP_START = (328, 576)  # 4920, 8640 twips
SCORE_BOX = (8, 584, 89, 617)  # 120, 8760 twips, 1215 x 495
BULLET_SIZE = (4, 11)  # 60 x 165 twips


def enemy_place(k, rows_down=0):
    """Top-left pixel of enemy k in the formation's start places: four staggered
    rows, the index growing left to right, then down; `rows_down` steps of 100 twips."""
    if k < 11:
        left, top = 120 + 960 * k, 120
    elif k < 21:
        left, top = 600 + 960 * (k - 11), 960
    elif k < 32:
        left, top = 120 + 960 * (k - 21), 1800
    else:
        left, top = 600 + 960 * (k - 32), 2640
    return round(left / 15), round((top + 100 * rows_down) / 15)


def ball_problems(shot, place, picture, colour_test, colour_name, leave_out=None):
    """What is wrong with a ball that should stand with its top-left at `place`
    (an empty list when nothing is); its pixels in the box `leave_out` are not
    compared with the picture."""
    x, y = place
    problems = []
    centre = shot.pixel(x + BALL // 2, y + BALL // 2)
    if not colour_test(centre):
        problems.append("centre %s is not %s" % (centre, colour_name))
    for cx, cy in ((x, y), (x + BALL - 1, y), (x, y + BALL - 1), (x + BALL - 1, y + BALL - 1)):
        if not is_black(shot.pixel(cx, cy)):
            problems.append("corner (%d, %d) is %s, not black" % (cx, cy, shot.pixel(cx, cy)))
    # The picture itself, pixel for pixel, in its square: that pins the place.
    differ = pictures.mismatches(shot, place, picture, leave_out=leave_out)
    if differ:
        problems.append("%d of its pixels are not the picture's (%s)" % (differ, picture))
    return problems


def enemy_problems(shot, k, rows_down=0):
    return ball_problems(shot, enemy_place(k, rows_down), "grey_ball.jpg", is_grey, "grey")


def enemy_gone(shot, k, rows_down=0):
    x, y = enemy_place(k, rows_down)
    return shot.count(x, y, x + BALL, y + BALL, is_lit) == 0


def ship_problems(shot, place=SHIP_START):
    # Near the left wall the score is drawn over the ship.
    return ball_problems(shot, place, "green_ball.jpg", is_green, "green", leave_out=SCORE_BOX)


def ship_drawn(shot):
    """Whether anything green stands in the ship's band."""
    return shot.bounds(0, SHIP_START[1], shot.width, SHIP_START[1] + BALL, is_green) is not None


def score_pixels(shot):
    """The white pixels of the score label, as a set of (x, y)."""
    x0, y0, x1, y1 = SCORE_BOX
    found = set()
    for dy, row in enumerate(shot.region(x0, y0, x1, y1)):
        for i in range(0, len(row), 3):
            if is_white((row[i], row[i + 1], row[i + 2])):
                found.add((x0 + i // 3, y0 + dy))
    return frozenset(found)


def score_hidden(shot, ink):
    """Those of the score's white pixels `ink` (as score_pixels gives them) that are
    not white in `shot`: none while the score reads as it did."""
    return ink - score_pixels(shot)


def white_outside_score(shot, x0=0, y0=0, x1=None, y1=None):
    """The box of white pixels in a rectangle (the whole window by default),
    leaving out the score label's box; None when there are none."""
    x1 = shot.width if x1 is None else x1
    y1 = shot.height if y1 is None else y1
    return shot.bounds(x0, y0, x1, y1, is_white, leave_out=SCORE_BOX)


SHIP_STEP = 200  # twips a movement tick
ENEMY_STEP = 100  # twips the formation drops a tick


def ship_place(steps):
    """The ship's top-left after `steps` steps right of its start (left when negative)."""
    return round((4920 + SHIP_STEP * steps) / 15), SHIP_START[1]


def ship_steps(shot):
    """How many steps right of its start the ship stands, or None where it is not
    drawn exactly on a step's place."""
    for steps in range(-25, 25):
        # Near the left wall the score is drawn over the ship: the rest pins its place.
        if pictures.mismatches(shot, ship_place(steps), "green_ball.jpg",
                               leave_out=SCORE_BOX) == 0:
            return steps
    return None


def formation_steps(shot, k=0):
    """How many steps below its start place enemy k stands, drawn exactly, or None."""
    for steps in range(0, 70):
        if pictures.mismatches(shot, enemy_place(k, steps), "grey_ball.jpg") == 0:
            return steps
    return None


# The last row passes the ship's line at its 61st step down; enemy 32 of it, the first
# visible one there, ends the wave, so enemies 0 to 32 have made that step.
LOSING_STEP = 61
LOSING_ENEMY = 32
# Left alone, the formation steps down every 2 s: the losing step, and its box, come at 122 s.
FORMATION_STEP_SECONDS = 2.0
LOSING_SECONDS = LOSING_STEP * FORMATION_STEP_SECONDS


def steps_shown_up_to_loser(shot):
    """The steps below their start places at which the enemies up to the losing one
    are drawn, those that can be seen (a box may cover some)."""
    return {formation_steps(shot, k) for k in range(LOSING_ENEMY + 1)} - {None}


def bullets(shot):
    """The top-left corners of the solid white 4 x 11 rectangles (flying bullets)."""
    w, h = BULLET_SIZE
    found = []
    box = white_outside_score(shot)
    if box is None:
        return found
    x0, y0, x1, y1 = box
    for y in range(y0, y1 - h + 1):
        for x in range(x0, x1 - w + 1):
            if all(is_white(p) for row in shot.region(x, y, x + w, y + h)
                   for p in zip(row[0::3], row[1::3], row[2::3])):
                inside = any(bx <= x < bx + w and by <= y < by + h for bx, by in found)
                if not inside:
                    found.append((x, y))
    return found
