"""Keys come to the form only while the game's window has the keyboard: an arrow
released in another program's window brings no key-up, so the ship goes on to its
limit; a space bar held elsewhere launches nothing when the keyboard comes back,
unless the keyboard repeats it there. A release in the game's window stops the ship,
wherever the keys went between."""

import time
import unittest

from Xlib import X

from brellix_testing import harness
from brellix_testing import player_scripts
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# The ship's right limit, 9720 twips, is 24 steps of 200 right of its start at 4920.
RIGHT_LIMIT_STEPS = 24
# Left of the game's window, which stands in the middle of the screen.
OTHER_PLACE = (0, 0)
OTHER_SIZE = (100, 60)


class KeyboardFocus(unittest.TestCase):
    def setUp(self):
        self.server = self.enterContext(xserver.XServer())
        self.game = self.enterContext(harness.Game(self.server))
        self.game.wait_window()
        self.game.wait_scene(lambda s: scene.ship_steps(s) == 0, what="the ship at its start")
        self.other = self.enterContext(harness.OtherClient(self.server, OTHER_PLACE, OTHER_SIZE))
        self.other.show()
        self.game.focus()

    def ship_steps_now(self):
        steps = scene.ship_steps(self.game.screenshot())
        self.assertIsNotNone(steps, "the ship is not drawn on a step's place")
        return steps

    def held_for(self, seconds):
        """The ship's places, frame by frame, for `seconds`."""
        seen = []
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            seen.append(self.ship_steps_now())
        return seen

    def test_an_arrow_released_in_another_window_leaves_the_ship_moving(self):
        game = self.game
        game.key_down("Right")
        game.wait_scene(lambda s: (scene.ship_steps(s) or 0) >= 2, timeout=10,
                        what="the ship moving right")
        game.focus(self.other.window)
        game.key_up("Right")
        moving = self.ship_steps_now()
        self.assertLess(moving, RIGHT_LIMIT_STEPS, "the ship was at its limit already")

        # No key-up reached the form: the movement timer stays on, up to the limit.
        shot = game.wait_scene(lambda s: scene.ship_steps(s) == RIGHT_LIMIT_STEPS, timeout=10,
                               what="the ship at its right limit")
        shot.save("ship_at_right_limit_after_focus_loss")
        print("moving at step %d as the focus went; went on to %d" % (moving, RIGHT_LIMIT_STEPS))

        # Back in the game's window, an arrow's key-up switches the movement off:
        # afterwards the left arrow moves the ship left, with nothing pulling it back.
        game.focus()
        game.tap("Right", hold=0.1)
        time.sleep(0.3)
        game.key_down("Left")
        try:
            seen = self.held_for(0.8)
        finally:
            game.key_up("Left")
        print("holding Left afterwards: %s" % seen)
        self.assertEqual(seen, sorted(seen, reverse=True), "the ship went back right")
        self.assertLessEqual(seen[-1], RIGHT_LIMIT_STEPS - 4, "the right arrow still drives it")
        time.sleep(0.3)
        stopped = self.ship_steps_now()
        time.sleep(0.5)
        self.assertEqual(self.ship_steps_now(), stopped, "the ship goes on after the key-up")

    def test_a_release_back_in_the_window_stops_the_ship_whatever_went_between(self):
        # Left let go in the other window, and Right played there: the form hears none
        # of it, and the ship runs on until Right is released in the game's window.
        before, stopped = player_scripts.release_after_keys_elsewhere(self.game,
                                                                      self.other.window)
        print("Right released at step %s; the ship stopped at %s" % (before, stopped))
        self.assertIsNotNone(stopped, "the ship goes on after the key-up")
        self.assertGreater(stopped, player_scripts.LEFT_LIMIT_STEPS, "it ran on to the wall")
        self.assertLessEqual(abs(stopped - before), 2, "the ship stopped late")

    def space_held_elsewhere(self, auto_repeat):
        """Holds the space bar in the other window, gives the keyboard back to the
        game, and returns the bullets seen in the next second."""
        game = self.game
        mode = X.AutoRepeatModeOn if auto_repeat else X.AutoRepeatModeOff
        game.x.change_keyboard_control(auto_repeat_mode=mode)
        game.x.sync()
        self.assertEqual(scene.bullets(game.screenshot()), [])
        game.focus(self.other.window)
        game.key_down("space")
        try:
            time.sleep(0.8)
            game.focus()
            seen = []
            until = time.monotonic() + 1.0
            while time.monotonic() < until and not seen:
                seen = scene.bullets(game.screenshot())
        finally:
            game.key_up("space")
        return seen

    def test_a_space_bar_held_elsewhere_launches_nothing(self):
        self.assertEqual(self.space_held_elsewhere(auto_repeat=False), [])
        # And the fire key works once pressed in the window.
        self.game.tap("space")
        xserver.poll(lambda: scene.bullets(self.game.screenshot()), 5, interval=0,
                     what="a bullet from a press in the window")

    def test_a_space_bar_that_repeats_into_the_window_fires(self):
        # The keyboard sends the held key to whichever window has it: those are
        # presses the player's keyboard gives the game.
        self.assertNotEqual(self.space_held_elsewhere(auto_repeat=True), [])


if __name__ == "__main__":
    harness.run_tests()
