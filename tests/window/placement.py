"""Where the window opens under a window manager (openbox): where the window manager
puts a new window, the program giving no place of its own, and wholly on the work
area, on a screen that holds it at 1x and on one a 2x window only just fits."""

import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing import xserver

# WM_NORMAL_HINTS flags: a position the user, or the program, asked for.
US_POSITION = 1
P_POSITION = 4

SCREENS = {
    "1024 x 768 at 96 dpi": dict(width=1024, height=768),
    "1600 x 1400 at 192 dpi": dict(width=1600, height=1400, dpi=192, xft_dpi=192),
}


def managed_game(stack, **server_options):
    server = stack.enter_context(xserver.XServer(**server_options))
    stack.enter_context(harness.WindowManager(server))
    game = stack.enter_context(harness.ManagedGame(server))
    game.wait_window()
    return game


class Placement(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.games = {name: managed_game(stack, **options) for name, options in SCREENS.items()}

    def test_the_window_manager_places_the_window_wholly_on_the_work_area(self):
        for name, game in self.games.items():
            with self.subTest(screen=name):
                hints = game.window.get_wm_normal_hints()
                self.assertEqual(hints.flags & (US_POSITION | P_POSITION), 0,
                                 "the program asks for a place of its own")
                x, y, width, height = xserver.poll(
                    lambda: (lambda p: p if game.frame_extents(game.window) != (0, 0, 0, 0)
                             else None)(game.place(game.window)),
                    harness.WINDOW_TIMEOUT, what="the window in its frame")
                left, right, top, bottom = game.frame_extents(game.window)
                ax, ay, aw, ah = game.work_area()
                print("%s: client at (%d, %d), %d x %d; work area %r" %
                      (name, x, y, width, height, (ax, ay, aw, ah)))
                self.assertGreaterEqual(x - left, ax)
                self.assertGreaterEqual(y - top, ay)
                self.assertLessEqual(x + width + right, ax + aw)
                self.assertLessEqual(y + height + bottom, ay + ah)


if __name__ == "__main__":
    harness.run_tests()
