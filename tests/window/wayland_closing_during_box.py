"""A close of the game's window asked for on Wayland while the You Lose box is up
inside it (under weston at output scale 2, as wayland_boxes.py runs it): a click on
the close button of libdecor's frame leaves the box up until it is answered (here by a
click on OK), and then the game ends at once with status 0.

The game is the tests' build that loses four seconds after the start, and again four
seconds after each box (tests/window/virtual_pad_game.cpp, started "losing"): a click
that the frame did not take shows as a game that plays on after OK, and the next box
is there for another try."""

import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness

import wayland_boxes as boxes
import wayland_session as session

BOX_TIMEOUT = harness.WINDOW_TIMEOUT
# Long enough for the game to have ended, had the close not waited for the box.
BOX_KEPT_SECONDS = 2.0
# As in closing_during_box.py.
EXIT_BOUND = 5.0
ATTEMPTS = 3


def point_at_ok(s, shot):
    """The pointer on the box's OK button, found by its focus ring in `shot`, brought
    there in steps from the close button, as a hand moves it, ready for a click.
    (Return would reach nobody: weston gives the keyboard to the part of libdecor's
    frame that was clicked, a surface that SDL knows of no window for.)"""
    x, y, width, height = s.window
    ring = shot.bounds(x, y, x + width, y + height, boxes.is_focus_ring)
    ok = ((ring[0] + ring[2]) // 2, (ring[1] + ring[3]) // 2)
    start = (x + width - 16 * session.SCALE, y - 12 * session.SCALE)
    for k in range(1, 13):
        s.server.xdotool("mousemove", str(start[0] + (ok[0] - start[0]) * k // 12),
                         str(start[1] + (ok[1] - start[1]) * k // 12))
        time.sleep(0.05)
    time.sleep(0.3)


class WaylandClosingDuringTheBox(unittest.TestCase):
    def test_a_close_under_the_box_waits_for_it_and_ends_the_game_as_it_goes(self):
        with ExitStack() as stack:
            s = boxes.Session(stack, (session.SCALE,), [harness.zarnok_path(), "losing"])
            s.window_on(0, session.CLIENT)
            for attempt in range(1, ATTEMPTS + 1):
                s.wait_box(BOX_TIMEOUT)
                boxes.point_at_close_button(s, s.window)
                s.server.xdotool("click", "1")
                time.sleep(BOX_KEPT_SECONDS)
                shot = s.weston.screenshot()
                shot.save("wayland_closing_under_the_box_%d" % attempt)
                s.check_running()
                self.assertIsNotNone(boxes.box_in(shot, s.window),
                                     "the box went away without being dismissed")
                last = attempt == ATTEMPTS
                point_at_ok(s, shot)
                try:
                    status, seconds = s.game.time_exit(
                        timeout=harness.EXIT_TIMEOUT if last else 3,
                        first=lambda: s.server.xdotool("click", "1"))
                    break
                except AssertionError:
                    print("attempt %d: the game plays on after the box" % attempt)
                    if last:
                        raise
            print("exited %.0f ms after the click on OK" % (seconds * 1000))
            self.assertEqual(status, 0, s.game.stderr.decode(errors="replace"))
            self.assertEqual(s.game.stderr, b"")
            self.assertLess(seconds, EXIT_BOUND)


if __name__ == "__main__":
    harness.run_tests()
