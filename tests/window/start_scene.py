"""The first frame: the formation in its start places, the ship, the score 0."""

import unittest

from brellix_testing import harness
from brellix_testing import zarnok_scene as scene


def drawn(shot):
    return scene.ship_drawn(shot) and scene.score_pixels(shot)


class StartScene(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        game = harness.start_game(cls)
        cls.shot = game.wait_scene(drawn, what="the ship and the score drawn")
        cls.shot.save("start_scene")

    def test_every_enemy_is_a_grey_ball_in_its_place(self):
        for k in range(scene.ENEMIES):
            with self.subTest(enemy=k, place=scene.enemy_place(k)):
                self.assertEqual(scene.enemy_problems(self.shot, k), [])

    def test_the_green_ship_stands_at_its_start(self):
        self.assertEqual(scene.ship_problems(self.shot), [])

    def test_the_score_label_shows_text_only_inside_its_box(self):
        x0, y0, x1, y1 = scene.SCORE_BOX
        pixels = scene.score_pixels(self.shot)
        self.assertGreater(len(pixels), 20)
        # A single "0": from the box's left edge, narrower than two digits.
        xs = [x for x, _ in pixels]
        ys = [y for _, y in pixels]
        self.assertLess(min(xs) - x0, 6)
        self.assertLess(max(xs) - min(xs), 20)
        self.assertLess(min(ys) - y0, 12)
        # Nothing white in the rest of the bottom-left band.
        self.assertIsNone(scene.white_outside_score(self.shot, 0, 560, 320, self.shot.height))

    def test_no_bullet_is_flying(self):
        self.assertIsNone(scene.white_outside_score(self.shot))

    def test_the_rest_is_black(self):
        # Below the formation and above the ship, nothing is drawn.
        lit = self.shot.bounds(0, 240, self.shot.width, 570, harness.is_lit)
        self.assertIsNone(lit)


if __name__ == "__main__":
    harness.run_tests()
