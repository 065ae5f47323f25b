"""Left alone under Wine, the formation steps down until it passes the ship's line,
some two minutes in: the system's own message box, titled "zarnok", says You Lose over
the field as the losing step left it, centred over the game's window; Return dismisses
it, the wave stands at the top again and play goes on, and a close then ends the
program. The left arrow, held into the box and released after it, stops the ship where
it is."""

import time
import unittest

from brellix_testing import harness
from brellix_testing import player_scripts
from brellix_testing import wine_harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# 61 steps of 2 s from the start: the box cannot come much sooner.
EARLIEST_LOSS_SECONDS = 110
LATEST_LOSS_SECONDS = 240
# Long enough for two steps, had the box let the timer through.
BOX_OPEN_SECONDS = 5.0


class Losing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = wine_harness.start_game(cls)
        cls.game.wait_scene(lambda s: scene.formation_steps(s, 41) in (0, 1),
                            what="the start scene")
        cls.started = time.monotonic()

    def test_you_lose_then_play_goes_on(self):
        self.game.wait_scene(lambda s: scene.formation_steps(s, 41) == scene.LOSING_STEP - 1,
                             timeout=LATEST_LOSS_SECONDS, what="the last row on the line")
        self.game.focus()
        time.sleep(player_scripts.ARROW_BEFORE_LOSS_SECONDS)
        self.game.key_down("Left")
        box = self.game.wait_box(LATEST_LOSS_SECONDS)
        came = time.monotonic() - self.started
        print("the box came after %.1f s" % came)
        self.assertGreater(came, EARLIEST_LOSS_SECONDS, "lost before the formation got down")
        self.assertNotEqual(box.id, self.game.window.id)
        self.assertIsNotNone(self.game.top_level(harness.CAPTION), "the game's window went")
        wine_harness.check_box(self, self.game, box, "1x")

        time.sleep(BOX_OPEN_SECONDS)
        self.assertIsNotNone(self.game.top_level(harness.BOX_TITLE), "the box went by itself")
        self.assertIsNone(self.game.process.poll(), "the program ended under the box")
        # The loop stood still under the box, and the box covers the losing step: the
        # enemies up to the one past the line stand 61 steps down.
        under = self.game.screenshot()
        under.save("wine_under_you_lose")
        self.assertEqual(scene.steps_shown_up_to_loser(under), {scene.LOSING_STEP})
        frozen = scene.formation_steps(under, 0)

        self.game.focus(box)
        self.game.tap("Return")
        xserver.poll(lambda: self.game.top_level(harness.BOX_TITLE) is None, 10,
                     what="the box to close")
        # Released in the game's window after the box, the arrow stops the ship.
        self.game.key_up("Left")
        released = time.monotonic()

        # The wave is back at the top, and the formation steps on.
        shot = self.game.wait_scene(lambda s: (scene.formation_steps(s, 41) or 99) <= 3,
                                    timeout=10, what="the wave at its start")
        shot.save("wine_after_losing")
        self.assertNotEqual(frozen, scene.formation_steps(shot, 0))
        stopped = player_scripts.ship_at_rest(self.game, since=released)
        print("the ship stopped %s steps from its start" % stopped)
        self.assertIsNotNone(stopped, "the ship runs on after the release")
        self.assertGreater(stopped, player_scripts.LEFT_LIMIT_STEPS, "it ran on to the wall")
        last = scene.formation_steps(shot, 41)
        self.game.wait_scene(lambda s: scene.formation_steps(s, 41) == last + 1,
                             timeout=10, what="the next step down")

        status, _ = self.game.close_and_time_exit()
        self.assertEqual(status, 0)


if __name__ == "__main__":
    wine_harness.run_tests()
