"""The ship under the keyboard: the arrows move it a step per 100 ms while held,
and other keys, whatever SDL calls them, leave it standing. At the left wall, under a
window manager, the score stays readable over it."""

import time
import unittest

from brellix_testing import harness
from brellix_testing.ship_watch import ShipWatch
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene


class ShipControl(ShipWatch, unittest.TestCase):
    def setUp(self):
        self.server = self.enterContext(xserver.XServer())
        self.game = self.enterContext(harness.Game(self.server))
        self.game.wait_window()
        self.game.wait_scene(lambda s: scene.ship_steps(s) == 0, what="the ship at its start")
        self.game.focus()

    def test_a_held_right_arrow_steps_the_ship_until_released(self):
        hold = 1.5
        seen = []
        self.game.key_down("Right")
        pressed = time.monotonic()
        try:
            while time.monotonic() - pressed < hold:
                seen.append(self.steps())
        finally:
            self.game.key_up("Right")
        released = time.monotonic()
        stopped = self.settled_steps()
        shot = self.game.screenshot()
        shot.save("ship_after_right_arrow")
        print("steps seen while held: %s; stopped after %d" % (sorted(set(seen)), stopped))

        # Every frame shows it on a step's place (200 twips apart, rounded to
        # pixels), moving only rightwards and one step at a time.
        self.assertEqual(seen, sorted(seen))
        self.assertGreaterEqual(stopped, 3, "barely moved in %.1f s" % hold)
        # A step per 100 ms, and never faster, however often the key repeats.
        self.assertLessEqual(stopped, int((released - pressed) / 0.1) + 1)
        # And it stays where the release left it.
        time.sleep(0.5)
        self.assertEqual(self.steps(), stopped)

    def test_a_held_left_arrow_steps_it_back(self):
        self.game.key_down("Left")
        try:
            time.sleep(0.8)
        finally:
            self.game.key_up("Left")
        self.assertLessEqual(self.settled_steps(), -3)

    def test_keys_that_are_not_arrows_never_move_it(self):
        keys = {
            # SDL's code for it is 39, the right arrow's.
            "apostrophe": ["apostrophe"],
            # The 5 key with shift; SDL's code for the sign itself is 37, the left arrow's.
            "percent sign": ["Shift_L", "5"],
            "letter a": ["a"],
            "letter d": ["d"],
            "letter L": ["Shift_L", "l"],
            "space": ["space"],
            "up arrow": ["Up"],
            "down arrow": ["Down"],
        }
        for name, chord in keys.items():
            with self.subTest(key=name):
                before = self.settled_steps(quiet=0.3)
                for key in chord:
                    self.game.key_down(key)
                time.sleep(0.6)
                for key in reversed(chord):
                    self.game.key_up(key)
                self.assertEqual(self.settled_steps(quiet=0.3), before)

    def test_a_percent_sign_on_a_key_of_its_own_does_not_move_it(self):
        # As typing tools make one for a character the keyboard lacks. Were the key
        # named by the sign, SDL's name for it would be 37, the left arrow's code.
        self.game.map_spare_key("percent")
        self.game.key_down("percent")
        time.sleep(0.6)
        self.game.key_up("percent")
        self.assertEqual(self.settled_steps(quiet=0.3), 0)


class ScoreOverTheShip(ShipWatch, unittest.TestCase):
    def setUp(self):
        self.server = self.enterContext(xserver.XServer())
        self.enterContext(harness.WindowManager(self.server))
        self.game = self.enterContext(harness.ManagedGame(self.server))
        self.game.wait_window()
        self.game.focus()

    def test_the_score_stays_readable_with_the_ship_at_the_left_wall(self):
        start = self.game.wait_scene(lambda s: scene.ship_steps(s) == 0 and scene.score_pixels(s),
                                     what="the ship and the score at their start")
        self.assert_score_shows_over_ship_at_left_wall(scene.score_pixels(start),
                                                       "ship_at_left_wall_under_the_score")


if __name__ == "__main__":
    harness.run_tests()
