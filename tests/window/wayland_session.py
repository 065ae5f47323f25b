"""The game on Wayland, natively: under weston, run on its X11 back end inside an Xvfb
of the test's own, with an output of scale 2. The window's buffer is in the
output's pixels, crisp; keys sent to weston's window reach the game; weston's own
screenshooter shows what it composes."""

import math
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing.harness import is_black, is_green, is_white
from brellix_testing import pictures
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene
from brellix_testing.weston import OUTPUT, SCALE, Weston

CLIENT = (1410, 1264)
SHIP = (656, 1152)  # the ship's top-left in the window at 2x
SHIP_STEP = 200 * SCALE / 15  # pixels a movement tick
BULLET = (8, 22)


def ship_on(shot, weston, k):
    """The bounds of what of the ship is on output k of the screenshot, or None."""
    x0 = weston.left_of(k)
    scale = weston.scales[k]
    return shot.bounds(x0, 0, x0 + OUTPUT[0] * scale, OUTPUT[1] * scale, is_green)


def drag_toward_second_output(weston, shot):
    """One drag of the window, found by its ship in `shot`, toward the second output,
    of scale 2, from the first, of scale 1: "to the edge", "onto the second", or None
    with no ship to be seen. The outputs' X windows stand side by side on the X server
    as in the screenshot, so that a screenshot's pixel is a place to point at, and the
    ship is a place on the window to take it by. A window wholly on the first output
    is taken to its right edge; a drag on the second (two pixels a point there) puts
    the window's left 160 points into it, where the 705 points of its width fit."""
    on_second = ship_on(shot, weston, 1)
    ship = on_second or ship_on(shot, weston, 0)
    if ship is None:
        return None
    start = ((ship[0] + ship[2]) // 2, (ship[1] + ship[3]) // 2)
    if on_second is None:
        weston.drag(start, (OUTPUT[0] - 4, start[1]))
        leg = "to the edge"
    else:
        # The window's left, in points, from its field's black along an empty row above
        # the ship: where that run starts, unless it starts at the output's edge, where
        # the window goes on onto the first output; then from where the run ends.
        x0, width = black_run(shot, ship[1] - (ship[3] - ship[1]) * 4, OUTPUT[0], weston.width())
        if x0 > OUTPUT[0]:
            left = OUTPUT[0] + (x0 - OUTPUT[0]) / SCALE
        else:
            left = OUTPUT[0] + (x0 + width - OUTPUT[0]) / SCALE - CLIENT[0] / SCALE
        end = start[0] + round(SCALE * (OUTPUT[0] + 160 - left))
        weston.drag(start, (min(max(end, OUTPUT[0]), weston.width() - 1), start[1]))
        leg = "onto the second"
    weston.park_pointer()
    return leg


def drag_onto_second_output(weston, window_on, attempts=5):
    """Drags the game's window from the first output onto the second, and returns what
    `window_on(timeout)` returns once it sees the window drawn there, at CLIENT pixels;
    it raises AssertionError while it does not. On a loaded machine the window has been
    seen to stay short of the second output for a minute after the drags, so each drag
    starts from where a screenshot has the window, and is followed for a while before
    the next."""
    def reaching():
        shot = weston.screenshot()
        return shot if ship_on(shot, weston, 1) else None
    for attempt in range(attempts):
        leg = drag_toward_second_output(weston, weston.screenshot())
        if leg is None:
            raise AssertionError("the ship is on no output")
        try:
            if leg == "to the edge":
                xserver.poll(reaching, 10, interval=0.3, what="the window at the edge")
            else:
                return window_on(20)
        except AssertionError:
            if attempt == attempts - 1:
                raise
    raise AssertionError("the window never reached the second output")


def black_run(shot, y, x0=0, x1=None):
    """The longest run of black pixels in row y (within [x0, x1)): (start, length)."""
    x1 = shot.width if x1 is None else x1
    best = (0, 0)
    start = None
    for x in range(x0, x1 + 1):
        black = x < x1 and is_black(shot.pixel(x, y), tolerance=2)
        if black and start is None:
            start = x
        elif not black and start is not None:
            if x - start > best[1]:
                best = (start, x - start)
            start = None
    return best


def window_box(shot, x0=0, x1=None):
    """The game's window in a screenshot of the outputs (within [x0, x1)), as
    (x, y, width, height): the black field on weston's lighter desktop, measured along
    an empty row of the field (between the formation and the ship) and its empty left
    margin."""
    x1 = shot.width if x1 is None else x1
    ship = shot.bounds(x0, 0, x1, shot.height, is_green)
    if ship is None:
        return None
    row = ship[1] - (ship[3] - ship[1]) * 4
    x0, width = black_run(shot, row, x0, x1)
    column = x0 + 4
    y0 = row
    while y0 > 0 and is_black(shot.pixel(column, y0 - 1), tolerance=2):
        y0 -= 1
    y1 = row
    while y1 < shot.height and is_black(shot.pixel(column, y1), tolerance=2):
        y1 += 1
    return x0, y0, width, y1 - y0


def ship_place(shot, box):
    """The ship's top-left in the window, or None: where the green of its picture is."""
    green = pictures.picture("green_ball_2x.jpg")
    margin = green.bounds(0, 0, green.width, green.height, is_green)
    ship = shot.bounds(box[0], box[1] + SHIP[1] - 4, box[0] + box[2], box[1] + box[3], is_green)
    return None if ship is None else (ship[0] - box[0] - margin[0], ship[1] - box[1] - margin[1])


def bullets_in(shot, box):
    x0, y0, width, _ = box
    found = shot.bounds(x0, y0, x0 + width, y0 + SHIP[1], is_white)
    return found


class WaylandSession(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.server = stack.enter_context(
            xserver.XServer(width=OUTPUT[0] * SCALE, height=OUTPUT[1] * SCALE))
        cls.weston = stack.enter_context(Weston(cls.server))
        cls.game = stack.enter_context(harness.Game(cls.server, cls.weston.client_env()))
        cls.first = xserver.poll(cls.drawn, harness.WINDOW_TIMEOUT, interval=0.3,
                                 what="the game's window on weston's output")
        cls.first.save("wayland_scale_2")
        cls.box = window_box(cls.first)

    @classmethod
    def drawn(cls):
        if cls.game.process.poll() is not None:
            raise AssertionError("the game ended: %s" % cls.game.wait_exit(1))
        shot = cls.weston.screenshot()
        box = window_box(shot)
        if box and bullets_in(shot, box) is None and \
                shot.bounds(box[0], box[1], box[0] + 120, box[1] + box[3], is_white):
            return shot
        return None

    def hold_right_until_moved(self):
        """Holds the right arrow until the ship has moved two steps, or for 20 s."""
        self.server.xdotool("keydown", "Right")
        try:
            xserver.poll(lambda: (ship_place(self.weston.screenshot(), self.box) or SHIP)[0] >=
                         SHIP[0] + 2 * SHIP_STEP, 20, interval=0.1, what="the ship moving right")
            return True
        except AssertionError:
            return False
        finally:
            self.server.xdotool("keyup", "Right")

    def test_the_windows_buffer_is_1410_by_1264(self):
        self.assertIsNotNone(self.box)
        self.assertEqual(self.box[2:], CLIENT)

    def test_the_ship_is_crisp_the_2x_picture_pixel_for_pixel(self):
        x, y = self.box[0] + SHIP[0], self.box[1] + SHIP[1]
        self.assertEqual(pictures.mismatches(self.first, (x, y), "green_ball_2x.jpg"), 0)

        # An enemy, a step or two down by now, in the 2x picture.
        def mismatches(steps):
            left, top = (v * 15 for v in scene.enemy_place(5))
            x, y = (math.floor(t * SCALE / 15 + 0.5) for t in (left, top + 100 * steps))
            return pictures.mismatches(self.first, (self.box[0] + x, self.box[1] + y),
                                       "grey_ball_2x.jpg")
        self.assertEqual(min(mismatches(steps) for steps in range(0, 10)), 0)

    def test_the_right_arrow_moves_the_ship_and_the_space_bar_fires(self):
        self.assertEqual(ship_place(self.first, self.box), SHIP)
        self.assertTrue(self.hold_right_until_moved(), "the ship did not move")
        # Where it stops: on a step's place, in its row.
        time.sleep(0.3)
        moved = self.weston.screenshot()
        moved.save("wayland_ship_moved")
        place = ship_place(moved, self.box)
        self.assertIsNotNone(place)
        steps = (place[0] - SHIP[0]) / SHIP_STEP
        self.assertGreaterEqual(steps, 2)
        self.assertAlmostEqual(steps, round(steps), delta=0.1)
        self.assertEqual(place[1], SHIP[1])

        # A bullet crosses the field in under a second, and a screenshot of the whole
        # output can take longer than that on a loaded machine: fire again until one
        # is caught in flight.
        fired = None
        for _ in range(10):
            self.server.xdotool("key", "space")
            shot = self.weston.screenshot()
            if bullets_in(shot, self.box):
                fired = shot
                break
        self.assertIsNotNone(fired, "no bullet seen in flight after ten shots")
        fired.save("wayland_bullet")
        x0, y0, x1, y1 = bullets_in(fired, self.box)
        self.assertEqual((x1 - x0, y1 - y0), BULLET)
        # On the ship's centre line.
        self.assertAlmostEqual(x0 - self.box[0], place[0] + 50, delta=1)


class MovingToADenserOutput(unittest.TestCase):
    """Two outputs side by side, of scales 1 and 2. The window opens on the first, at
    the layout's own pixels; dragged onto the second (weston moves a window dragged
    with the Super key held), it is drawn again in the second's pixels, crisp."""

    SCALES = (1, 2)

    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.server = stack.enter_context(
            xserver.XServer(width=OUTPUT[0] * sum(cls.SCALES), height=OUTPUT[1] * 2))
        cls.weston = stack.enter_context(Weston(cls.server, cls.SCALES))
        # A new window opens on the output under the pointer.
        cls.server.xdotool("mousemove", "2", str(OUTPUT[1] - 2))
        cls.game = stack.enter_context(harness.Game(cls.server, cls.weston.client_env()))
        cls.first = cls.wait_window_on(0, (705, 632))
        cls.first.save("wayland_output_1x")

    @classmethod
    def wait_window_on(cls, k, size, timeout=harness.WINDOW_TIMEOUT):
        """The first screenshot with the game's window on output k at `size` pixels."""
        x0 = cls.weston.left_of(k)
        x1 = x0 + OUTPUT[0] * cls.SCALES[k]

        last = []

        def shown():
            if cls.game.process.poll() is not None:
                raise AssertionError("the game ended: %s" % cls.game.wait_exit(1))
            last[:] = [cls.weston.screenshot()]
            box = window_box(last[0], x0, x1)
            return last[0] if box and box[2:] == size else None
        try:
            return xserver.poll(shown, timeout, interval=0.3,
                                what="the window on output %d at %r" % (k, size))
        except AssertionError:
            if last:
                last[0].save("wayland_output_%d_last" % k)
            raise

    def test_it_opens_at_1x_and_is_drawn_at_2x_once_dragged_onto_the_dense_output(self):
        box = window_box(self.first, 0, OUTPUT[0])
        self.assertEqual(box[2:], (705, 632))
        self.assertEqual(pictures.mismatches(
            self.first, (box[0] + 328, box[1] + 576), "green_ball.jpg"), 0)
        moved = drag_onto_second_output(
            self.weston, lambda timeout: self.wait_window_on(1, CLIENT, timeout))
        moved.save("wayland_output_2x")
        box = window_box(moved, OUTPUT[0], self.weston.width())
        self.assertEqual(pictures.mismatches(
            moved, (box[0] + SHIP[0], box[1] + SHIP[1]), "green_ball_2x.jpg"), 0)


if __name__ == "__main__":
    harness.run_tests()
