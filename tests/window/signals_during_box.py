"""While the You Lose box is up: SIGTERM and SIGINT end the game at once with status
0 (a logout or a kill does not wait on a box nobody may see), SIGHUP ends it by the
signal, and SIGTERM ends it within a second with the X server stopped; and on a screen
too small for the window at 1x, where the window is drawn at a quarter, the box keeps
the size of its text at 1x and stands larger than the window.

Every case is a game of its own, all started at once, so that they share the two
minutes' wait for the box (closing_during_box.py has the window's own close button
during the box, which waits for the box to be dismissed)."""

import signal
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

from signals import (SIGNAL_CASES, STOPPED_BEFORE_SIGNAL, STOPPED_DISPLAY_BOUND,
                     send_and_time_exit, stopped)

BOX_TIMEOUT = scene.LOSING_SECONDS + 90
SMALL_SCREEN = (320, 240)
# The layout's own 705 x 632 pixels at a quarter, on the small screen.
QUARTER_WINDOW = (176, 158)


def is_ink(p):
    return max(p) <= 100


class SignalsDuringTheBox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.games = {}
        for sig, _ in SIGNAL_CASES:
            cls.games[sig] = stack.enter_context(harness.Game(
                stack.enter_context(xserver.XServer())))
        small = stack.enter_context(xserver.XServer(*SMALL_SCREEN))
        cls.games["small"] = stack.enter_context(harness.Game(small))
        cls.stopping = stack.enter_context(xserver.XServer())
        cls.games["stopped"] = stack.enter_context(harness.Game(cls.stopping))
        for game in cls.games.values():
            game.wait_window()

    def test_a_signal_under_the_box_ends_the_game_at_once(self):
        for sig, status in SIGNAL_CASES:
            with self.subTest(sig.name):
                game = self.games[sig]
                game.wait_box(BOX_TIMEOUT)
                time.sleep(0.5)  # drawn, and waiting for its answer
                send_and_time_exit(self, game, sig, status)

    def test_a_signal_under_the_box_ends_the_game_with_the_x_server_stopped(self):
        game = self.games["stopped"]
        game.wait_box(BOX_TIMEOUT)
        time.sleep(0.5)
        with stopped(self.stopping.process):
            time.sleep(STOPPED_BEFORE_SIGNAL)
            status, seconds = game.time_exit(
                first=lambda: game.process.send_signal(signal.SIGTERM))
        print("SIGTERM under the box, the X server stopped: status %d after %.0f ms" % (
            status, seconds * 1000))
        self.assertEqual(status, 0, game.stderr.decode(errors="replace"))
        self.assertEqual(game.stderr, b"")
        self.assertLess(seconds, STOPPED_DISPLAY_BOUND)

    def test_on_a_small_screen_the_box_keeps_its_size(self):
        game = self.games["small"]
        geometry = game.window.get_geometry()
        self.assertEqual((geometry.width, geometry.height), QUARTER_WINDOW)
        box = game.wait_box(BOX_TIMEOUT)
        time.sleep(0.5)
        shot = Screenshot.of(box)
        shot.save("box_on_a_small_screen")
        message = shot.bounds(0, 0, shot.width, shot.height // 2, is_ink)
        self.assertIsNotNone(message, "no message in the box")
        x0, y0, x1, y1 = message
        print("box %d x %d over a window of %d x %d; You Lose %d x %d pixels" % (
            shot.width, shot.height, geometry.width, geometry.height, x1 - x0, y1 - y0))
        # "You Lose" in 10 points at 96 dpi, as in message_box.py, not a quarter of it.
        self.assertTrue(40 <= x1 - x0 <= 120 and 8 <= y1 - y0 <= 20, message)
        self.assertGreater(shot.width, geometry.width)
        send_and_time_exit(self, game, signal.SIGTERM, 0)


if __name__ == "__main__":
    harness.run_tests()
