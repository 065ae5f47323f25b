"""Left alone under Wine, the formation steps down until it passes the ship's line,
some two minutes in: the system's own message box, titled "zarnok", says You Lose,
centred over the game's window; Return dismisses it, the wave stands at the top
again and play goes on, and a close then ends the program."""

import time
import unittest

import wine_harness  # first: it makes the window tests' modules reachable
import harness  # noqa: E402
import zarnok_scene as scene  # noqa: E402
import xserver  # noqa: E402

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
        # The loop stood still under the box: the field is as it was when it came.
        frozen = scene.formation_steps(self.game.screenshot(), 0)

        self.game.focus(box)
        self.game.tap("Return")
        xserver.poll(lambda: self.game.top_level(harness.BOX_TITLE) is None, 10,
                     what="the box to close")

        # The wave is back at the top, the ship where it was, and the formation steps on.
        shot = self.game.wait_scene(lambda s: (scene.formation_steps(s, 41) or 99) <= 3,
                                    timeout=10, what="the wave at its start")
        shot.save("wine_after_losing")
        self.assertNotEqual(frozen, scene.formation_steps(shot, 0))
        self.assertEqual(scene.ship_steps(shot), 0)
        last = scene.formation_steps(shot, 41)
        self.game.wait_scene(lambda s: scene.formation_steps(s, 41) == last + 1,
                             timeout=10, what="the next step down")

        status, _ = self.game.close_and_time_exit()
        self.assertEqual(status, 0)


if __name__ == "__main__":
    wine_harness.run_tests()
