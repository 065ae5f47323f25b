"""The You Lose box on Wayland, natively under weston (as wayland_session.py runs it)
at output scales 1 and 2: photographed as weston composes it, with its message and
its OK button showing the focus, for people to look at beside the other desktops'.

Both games start at once, so that they share the two minutes' wait for the box."""

import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver

import message_box
import wayland_session

SCALES = (1, 2)
EARLIEST_BOX_SECONDS = 110
# The box's face, as the X11 box has it.
FACE = (240, 240, 240)


def is_face(p):
    return all(abs(a - b) <= 2 for a, b in zip(p, FACE))


def box_in(shot):
    """The box's face around its focus ring, as (x0, y0, x1, y1), or None: measured
    from beside the button, where nothing but the face is."""
    ring = shot.bounds(0, 0, shot.width, shot.height, message_box.is_focus_ring)
    if ring is None:
        return None
    x0, y0, x1, y1 = ring
    column, row = x0 - 4, y1 + 3
    if not (column > 0 and row < shot.height and is_face(shot.pixel(column, row))):
        return None
    left, right, top, bottom = column, x1 + 3, y0, row
    while left > 0 and is_face(shot.pixel(left - 1, row)):
        left -= 1
    while right < shot.width and is_face(shot.pixel(right, row)):
        right += 1
    while top > 0 and is_face(shot.pixel(column, top - 1)):
        top -= 1
    while bottom < shot.height and is_face(shot.pixel(column, bottom)):
        bottom += 1
    return left, top, right, bottom


class WaylandBox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.sessions = {}
        for scale in SCALES:
            server = stack.enter_context(xserver.XServer(
                width=wayland_session.OUTPUT[0] * scale, height=wayland_session.OUTPUT[1] * scale))
            weston = stack.enter_context(wayland_session.Weston(server, scales=(scale,)))
            game = stack.enter_context(harness.Game(server, weston.client_env()))
            cls.sessions[scale] = (weston, game)
        cls.started = time.monotonic()

    def test_the_box_shows_its_message_and_its_focused_button(self):
        for scale, (weston, game) in self.sessions.items():
            with self.subTest(scale=scale):
                def shown():
                    if game.process.poll() is not None:
                        raise AssertionError("the game ended: %s" % game.wait_exit(1))
                    return box_in(weston.screenshot())
                # Nothing to look for before the formation can have come down.
                time.sleep(max(0.0, EARLIEST_BOX_SECONDS - (time.monotonic() - self.started)))
                xserver.poll(shown, message_box.BOX_TIMEOUT, interval=1.0,
                             what="the box on weston's output")
                time.sleep(0.5)  # drawn whole
                shot = weston.screenshot()
                x0, y0, x1, y1 = box_in(shot)
                shot.save("wayland_box_over_game_%dx" % scale)
                rows = shot.region(x0, y0, x1, y1)
                box = Screenshot(x1 - x0, y1 - y0, b"".join(rows))
                box.save("wayland_box_%dx" % scale)
                print("scale %d: the box's face %d x %d" % (scale, box.width, box.height))
                parts = message_box.box_parts(box)
                self.assertIsNotNone(parts["message"], "no message")
                self.assertIsNotNone(parts["label"], "no label on the button")
                self.assertGreaterEqual(box.width, 190 * scale)


if __name__ == "__main__":
    harness.run_tests()
