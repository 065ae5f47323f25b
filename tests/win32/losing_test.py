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
from screenshot import Screenshot  # noqa: E402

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
        shot = Screenshot.of(box)
        shot.save("wine_you_lose_box")
        self.assert_placed_as_a_dialog(box)
        # The message stands centred over the button, as it does in the other boxes.
        text = shot.bounds(0, 0, shot.width, shot.height * 2 // 5, lambda p: max(p) <= 100)
        self.assertIsNotNone(text, "no message")
        self.assertLessEqual(abs(text[0] + text[2] - shot.width), 3, text)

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

    def assert_placed_as_a_dialog(self, box):
        """Centred over the game's window, as a desktop's dialog is, and the game's
        window (frame and all) wholly on the work area."""
        time.sleep(0.5)  # placed
        gx, gy, gw, gh = self.game.place(self.game.window)
        bx, by, bw, bh = self.game.place(box)
        print("the game at (%d, %d) %d x %d, the box at (%d, %d) %d x %d" %
              (gx, gy, gw, gh, bx, by, bw, bh))
        self.assertLessEqual(abs((2 * bx + bw) - (2 * gx + gw)), 4, "off centre across")
        self.assertLessEqual(abs((2 * by + bh) - (2 * gy + gh)), 4, "off centre down")
        left, right, top, bottom = self.game.frame_extents(self.game.window)
        screen = Screenshot.of(self.game.x.screen().root)
        rows = screen.region(gx - left, gy - top, gx + gw + right, gy + gh + bottom)
        Screenshot(len(rows[0]) // 3, len(rows), b"".join(rows)).save("wine_box_over_game")
        ax, ay, aw, ah = self.game.work_area()
        self.assertGreaterEqual(gx - left, ax)
        self.assertGreaterEqual(gy - top, ay)
        self.assertLessEqual(gx + gw + right, ax + aw)
        self.assertLessEqual(gy + gh + bottom, ay + ah)


if __name__ == "__main__":
    wine_harness.run_tests()
