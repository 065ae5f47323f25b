"""The game's window under the system's You Lose box, under Wine with openbox: it
stays enabled, so that a close of it asked for meanwhile (openbox's close, as a
taskbar asks it, or Alt+F4 in the window) reaches the game and waits for the box,
which stays until it is answered; then the program ends at once with status 0. A key
the window takes meanwhile is kept from the form.

The program is the tests' build of the game that loses seconds after the start, and
again as soon after each box (tests/win32/programs)."""

import time
import unittest
from contextlib import ExitStack

from Xlib import X

from brellix_testing import harness
from brellix_testing import wine_harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# The losing build brings the box 12 s after the start.
BOX_TIMEOUT = harness.WINDOW_TIMEOUT + 12
# Long enough for the program to have ended, had the close not waited for the box.
BOX_KEPT_SECONDS = 2.0
# The program ends within a tenth of a second of the dismissal; the bound leaves Wine
# room to take its window down on a busy machine.
EXIT_BOUND = 5.0
# A key held this long moves the ship some five steps.
HELD_SECONDS = 0.5


# Alt+F4 is no close of the game's window here: the player's keys under the box are the
# box's, wherever they click (waiting_box_test.py), and it answers the box, as
# Escape does.
CLOSES = {
    "openbox's close": lambda game: game.close_by_window_manager(),
}


def dismiss(game, box):
    game.focus(box)
    game.tap("Return")


class ClosingDuringTheBox(unittest.TestCase):
    def start(self, stack):
        game = wine_harness.enter_game(stack)
        game.wait_scene(lambda s: scene.ship_steps(s) == 0, what="the ship at its start")
        return game, game.wait_box(BOX_TIMEOUT)

    def test_a_close_under_the_box_waits_for_it_and_ends_the_program_as_it_goes(self):
        for name, close in CLOSES.items():
            with self.subTest(close=name), ExitStack() as stack:
                game, box = self.start(stack)
                close(game)
                time.sleep(BOX_KEPT_SECONDS)
                if game.process.poll() is not None:
                    self.fail("the program ended before the box was answered, with status %r"
                              % game.wait_exit(1))
                self.assertIsNotNone(game.top_level(harness.BOX_TITLE),
                                     "the box went away without being dismissed")
                self.assertIsNotNone(game.top_level(harness.CAPTION),
                                     "the game's window went away")
                game.focus(box)
                status, seconds = game.time_exit(first=lambda: game.tap("Return"))
                print("%s: exited %.0f ms after Return was pressed in the box"
                      % (name, seconds * 1000))
                self.assertEqual(status, 0)
                self.assertLess(seconds, EXIT_BOUND)

    def test_a_key_the_game_s_window_takes_under_the_box_is_kept_from_the_form(self):
        """The right arrow pressed in the game's window under the box and held past its
        dismissal: the press went to the box's time, and the ship stays where it is
        until the arrow is let go. Without the server's repeat, whose presses after the
        box would be the player's."""
        with ExitStack() as stack:
            game, box = self.start(stack)
            game.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
            game.x.sync()
            game.focus(game.window)
            game.key_down("Right")
            try:
                time.sleep(HELD_SECONDS)
                dismiss(game, box)
                xserver.poll(lambda: game.top_level(harness.BOX_TITLE) is None, 10,
                             what="the box to close")
                time.sleep(HELD_SECONDS)
                shot = game.screenshot()
            finally:
                game.key_up("Right")
            shot.save("wine_after_a_key_under_the_box")
            self.assertEqual(scene.ship_steps(shot), 0, "the ship moved")
            self.assertIsNone(game.process.poll(), "the program ended")


if __name__ == "__main__":
    wine_harness.run_tests()
