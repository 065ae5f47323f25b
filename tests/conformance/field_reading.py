"""What a screenshot of the game's field shows, at any scale: the enemies standing,
counted from the lit runs down the columns they stand in, and the score label's ink."""

import label_digits

BALL = 750  # twips square
SHIP_TOP = 8640
# The columns of the formation: its first and third rows stand in the first, its
# second and fourth in the second, 960 twips apart.
COLUMN_LEFTS = [120 + 960 * k for k in range(11)] + [600 + 960 * k for k in range(10)]
SCORE_LABEL = (120, 8760, 1335, 9255)  # twips: left, top, right, bottom


def _lit(p):
    return max(p) > 10


def enemies_visible(shot, scale=1, origin=(0, 0)):
    """The enemies above the ship's line: in each column, the runs of lit pixels down
    its middle that are most of a ball long. The window's top-left is at `origin`."""
    ox, oy = origin
    ball = BALL * scale / 15
    bottom = oy + round(SHIP_TOP * scale / 15)
    found = 0
    for left in COLUMN_LEFTS:
        x = ox + round((left + BALL / 2) * scale / 15)
        run = 0
        for y in range(oy, bottom + 1):
            if y < bottom and _lit(shot.pixel(x, y)):
                run += 1
                continue
            if run >= 0.6 * ball:
                found += 1
            run = 0
    return found


def score_ink(shot, scale=1, origin=(0, 0)):
    """The score label's box as rows of ink (white) pixels."""
    ox, oy = origin
    x0, y0, x1, y1 = (round(v * scale / 15) for v in SCORE_LABEL)
    return [[min(row[i], row[i + 1], row[i + 2]) >= label_digits.INK
             for i in range(0, len(row), 3)]
            for row in shot.region(x0 + ox, y0 + oy, x1 + ox, y1 + oy)]
