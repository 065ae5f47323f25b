"""zarnok.exe under Wine as a player meets it: the window "Brellix" with its client area
at 96 dpi, the start scene, the arrow and fire keys, and a close that ends it at once."""

import time
import unittest

import wine_harness  # first: it makes the window tests' modules reachable
import harness  # noqa: E402
import zarnok_scene as scene  # noqa: E402

# round((4920 + 750 / 2) / 15): a bullet leaves the ship's centre line.
SHIP_CENTRE_TWIPS = 4920 + 375
SHIP_START_TWIPS = (4920, 8640)


def drawn(shot):
    return scene.ship_drawn(shot) and scene.score_pixels(shot)


class Playing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = wine_harness.start_game(cls)
        cls.start = cls.game.wait_scene(drawn, what="the ship and the score drawn")
        cls.start.save("wine_start_scene")

    def test_1_the_window(self):
        window = self.game.window
        self.assertEqual(harness.window_title(self.game.x, window), harness.CAPTION)
        geometry = window.get_geometry()
        # Wine's window is the client area; the frame around it is openbox's.
        self.assertEqual((geometry.width, geometry.height),
                         (harness.CLIENT_WIDTH, harness.CLIENT_HEIGHT))

    def test_2_the_start_scene(self):
        # The formation may have made its first step before the first screenshot.
        steps = scene.formation_steps(self.start, 0)
        self.assertIn(steps, (0, 1), "the formation is not in its start places")
        for k in range(scene.ENEMIES):
            with self.subTest(enemy=k):
                self.assertEqual(scene.enemy_problems(self.start, k, steps), [])
        self.assertEqual(scene.ship_problems(self.start), [])
        self.assertIsNone(scene.white_outside_score(self.start), "a bullet before any key")
        # "0", from the score box's top-left, one digit wide.
        pixels = scene.score_pixels(self.start)
        self.assertGreater(len(pixels), 20)
        xs = [x for x, _ in pixels]
        ys = [y for _, y in pixels]
        self.assertLess(min(xs) - scene.SCORE_BOX[0], 6)
        self.assertLess(max(xs) - min(xs), 20)
        self.assertLess(min(ys) - scene.SCORE_BOX[1], 12)
        # Nothing between the formation and the ship.
        self.assertIsNone(self.start.bounds(0, 240, self.start.width, 570, harness.is_lit))

    def test_3_the_right_arrow_and_the_fire_key(self):
        self.game.focus()
        self.game.key_down("Right")
        try:
            self.game.wait_scene(lambda s: (scene.ship_steps(s) or 0) >= 2, timeout=10,
                                 what="the ship two steps right")
        finally:
            self.game.key_up("Right")
        # Released, it stops where it is.
        time.sleep(0.3)
        stopped = scene.ship_steps(self.game.screenshot())
        self.assertIsNotNone(stopped)
        self.assertGreaterEqual(stopped, 2)
        time.sleep(0.5)
        shot = self.game.screenshot()
        self.assertEqual(scene.ship_steps(shot), stopped, "the ship moved on after the key-up")
        self.assertEqual(scene.ship_problems(shot, scene.ship_place(stopped)), [])

        self.game.tap("space")

        def flying(s):
            found = scene.bullets(s)
            return (s, found) if found else None
        shot, found = harness.poll(lambda: flying(self.game.screenshot()), 10, interval=0,
                                   what="a bullet")
        shot.save("wine_bullet")
        self.assertEqual(len(found), 1, found)
        x, y = found[0]
        self.assertEqual(x, round((SHIP_CENTRE_TWIPS + scene.SHIP_STEP * stopped) / 15))
        self.assertLessEqual(y, scene.SHIP_START[1])
        self.assertEqual(scene.white_outside_score(shot), (x, y) + (x + 4, y + 11))


class SmallScreen(unittest.TestCase):
    """On a 1024 x 600 screen the window at 96 dpi, with its caption, would not fit:
    it is drawn at the largest quarter scale that does, 0.75, whole."""

    SCALE = 0.75

    @classmethod
    def setUpClass(cls):
        cls.game = wine_harness.start_game(cls, screen=(1024, 600))
        cls.shot = cls.game.wait_scene(lambda s: s.bounds(0, s.height - 60, s.width, s.height,
                                                          harness.is_green),
                                       what="the ship drawn")
        cls.shot.save("wine_small_screen")

    def test_the_whole_field_shows_on_the_screen(self):
        geometry = self.game.window.get_geometry()
        size = (geometry.width, geometry.height)
        self.assertEqual(size, (round(10575 * self.SCALE / 15), round(9480 * self.SCALE / 15)))
        origin = self.game.window.translate_coords(self.game.x.screen().root, 0, 0)
        self.assertGreaterEqual(-origin.x, 0)
        self.assertGreaterEqual(-origin.y, 0)
        self.assertLessEqual(-origin.y + size[1], 600)

    def test_the_ship_and_the_score_are_drawn_at_that_scale(self):
        ship = self.shot.bounds(0, 0, self.shot.width, self.shot.height, harness.is_green)
        left, top = (round(t * self.SCALE / 15) for t in SHIP_START_TWIPS)
        side = round(750 * self.SCALE / 15)
        # The ball fills most of its square; its shaded rim is not green.
        self.assertGreaterEqual(ship[0], left)
        self.assertGreaterEqual(ship[1], top)
        self.assertLessEqual(ship[2], left + side)
        self.assertLessEqual(ship[3], top + side)
        self.assertGreater(ship[2] - ship[0], side * 0.6)
        score = self.shot.bounds(0, top, left, self.shot.height, harness.is_white)
        self.assertIsNotNone(score, "no score")


class Closing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = wine_harness.start_game(cls)
        cls.game.wait_scene(drawn, what="the ship and the score drawn")

    def test_closing_the_window_ends_the_program_with_status_0(self):
        status, seconds = self.game.close_and_time_exit()
        print("ended %.2f s after the close" % seconds)
        self.assertEqual(status, 0)


if __name__ == "__main__":
    wine_harness.run_tests()
