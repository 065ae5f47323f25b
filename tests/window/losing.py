"""Left alone, the formation steps down 100 twips every 2 s until its last row
passes the ship's line: a box titled "zarnok" says so (You Lose) over the field as
that step left it, and once it is dismissed with Return the wave stands at its start
again and play goes on. The left arrow, held into the box and released after it, stops
the ship where it is."""

import time
import unittest

from brellix_testing import harness
from brellix_testing import player_scripts
from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# The last row starts at 2640 twips and is past the line at 8640 after 61 steps.
STEPS_TO_LOSE = scene.LOSING_STEP
STEP_SECONDS = scene.FORMATION_STEP_SECONDS
# Long enough for two steps, had the box let the timer through.
BOX_OPEN_SECONDS = 5.0


class Losing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = harness.start_game(cls)
        cls.game.wait_scene(lambda s: scene.formation_steps(s, 41) == 0, what="the start scene")
        cls.started = time.monotonic()

    def formation(self, shot):
        """(steps of enemy 0, steps of enemy 41) below their start places."""
        return scene.formation_steps(shot, 0), scene.formation_steps(shot, 41)

    def test_losing_and_playing_on(self):
        # The formation steps on a 2 s beat.
        shot = self.game.wait_scene(lambda s: self.formation(s) == (1, 1), timeout=10,
                                    what="the first step down")
        self.assertEqual(scene.enemy_problems(shot, 20, 1), [])

        # Down to the line, and not yet lost...
        self.game.wait_scene(lambda s: self.formation(s) == (STEPS_TO_LOSE - 1,) * 2,
                             timeout=STEPS_TO_LOSE * STEP_SECONDS + 60,
                             what="the last row on the line")
        self.assertIsNone(self.game.top_level("zarnok"), "lost before crossing the line")
        # The left arrow goes down shortly before the losing step and is held into the box.
        self.game.focus()
        time.sleep(player_scripts.ARROW_BEFORE_LOSS_SECONDS)
        self.game.key_down("Left")
        # ... until the next step takes it past.
        box = self.game.wait_box(STEP_SECONDS * 10)
        print("the box came after %.1f s" % (time.monotonic() - self.started))
        self.assertEqual(xserver.window_title(self.game.x, box), "zarnok")
        self.assertNotEqual(box.id, self.game.window.id)
        self.assertIsNotNone(self.game.top_level("Brellix"), "the game's window went away")
        Screenshot.of(box).save("you_lose_box")

        time.sleep(BOX_OPEN_SECONDS)
        self.assertIsNotNone(self.game.top_level("zarnok"), "the box closed by itself")
        # The box covers the losing step: the enemies up to the one past the line
        # stand 61 steps down.
        under = self.game.screenshot()
        under.save("under_you_lose")
        self.assertEqual(scene.steps_shown_up_to_loser(under), {scene.LOSING_STEP})
        self.game.focus(box)
        dismissed = time.monotonic()
        self.game.tap("Return")
        xserver.poll(lambda: self.game.top_level("zarnok") is None, 10, what="the box to close")
        # Released in the game's window after the box, the arrow stops the ship.
        self.game.key_up("Left")
        released = time.monotonic()

        # The wave is back at the top: the enemies up to the one that crossed the
        # line (32) had made their step of that tick, so stand one step lower. No
        # tick reached the game while the box was open, and the reset sets the
        # timer's interval afresh: the next step comes 2 s after the box has gone.
        def reset(s):
            zero, last = self.formation(s)
            return zero is not None and last is not None and zero == last + 1 and last <= 3
        shot = self.game.wait_scene(reset, timeout=10, what="the wave at its start")
        seen_after = time.monotonic() - dismissed
        shot.save("after_losing")
        zero, last = self.formation(shot)
        print("%.2f s after dismissing: enemy 0 %d steps down, enemy 41 %d" %
              (seen_after, zero, last))
        self.assertLessEqual(last * STEP_SECONDS, seen_after, "stepped on too soon")
        for k in range(scene.ENEMIES):
            self.assertEqual(scene.enemy_problems(shot, k, zero if k <= 32 else last), [],
                             "enemy %d" % k)
        stopped = player_scripts.ship_at_rest(self.game, since=released)
        print("the ship stopped %s steps from its start" % stopped)
        self.assertIsNotNone(stopped, "the ship runs on after the release")
        self.assertGreater(stopped, player_scripts.LEFT_LIMIT_STEPS, "it ran on to the wall")

        # And the formation goes on stepping down.
        self.game.wait_scene(lambda s: self.formation(s) == (zero + 1, last + 1),
                             timeout=STEP_SECONDS * 3, what="the next step down")


if __name__ == "__main__":
    harness.run_tests()
