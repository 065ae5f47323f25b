"""The fire key: a white bullet leaves the ship's centre line, and the first two
shots from the start place take out enemies 26 and 5, each adding to the score."""

import unittest

from brellix_testing import harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# round((4920 + 750 / 2) / 15): the ship's left plus half its width.
BULLET_LEFT = 353


def bullet_place(steps):
    """A bullet's top-left after `steps` moves up from the ship's top."""
    return BULLET_LEFT, round((8640 - 200 * steps) / 15)


class Shooting(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = harness.start_game(cls)
        cls.start = cls.game.wait_scene(lambda s: scene.ship_steps(s) == 0 and
                                        scene.score_pixels(s), what="the start scene")
        cls.game.focus()

    def wait_for_a_bullet(self):
        def flying(shot):
            found = scene.bullets(shot)
            return (shot, found) if found else None
        shot, found = xserver.poll(lambda: flying(self.game.screenshot()), 10, interval=0,
                                   what="a bullet")
        shot.save("bullet_in_flight")
        return shot, found

    def wait_for_hit(self, enemy, score_before, name):
        """The first frame with `enemy` gone and the score redrawn."""
        def hit(shot):
            steps = scene.formation_steps(shot)
            if steps is None or not scene.enemy_gone(shot, enemy, steps):
                return None
            if scene.score_pixels(shot) == score_before:
                return None
            return shot, steps
        shot = self.game.wait_scene(lambda s: hit(s) is not None, timeout=15,
                                    what="enemy %d hit" % enemy)
        shot, steps = hit(shot)
        shot.save(name)
        return shot, steps

    def assert_enemies_standing(self, shot, steps, gone):
        for k in range(scene.ENEMIES):
            if k in gone:
                self.assertTrue(scene.enemy_gone(shot, k, steps), "enemy %d" % k)
            else:
                self.assertEqual(scene.enemy_problems(shot, k, steps), [], "enemy %d" % k)

    def test_two_shots_from_the_start(self):
        score0 = scene.score_pixels(self.start)

        # The first shot: a 4 x 11 white bullet on the ship's centre line.
        self.game.tap("space")
        shot, found = self.wait_for_a_bullet()
        self.assertEqual(len(found), 1, found)
        x, y = found[0]
        self.assertEqual(x, BULLET_LEFT)
        self.assertIn((x, y), [bullet_place(n) for n in range(0, 45)])
        self.assertEqual(scene.white_outside_score(shot), (x, y, x + 4, y + 11))

        shot, steps = self.wait_for_hit(26, score0, "first_hit")
        score1 = scene.score_pixels(shot)
        self.assert_enemies_standing(shot, steps, {26})
        self.assertEqual(scene.ship_steps(shot), 0)
        self.assertEqual(scene.bullets(self.game.wait_scene(lambda s: not scene.bullets(s),
                                                            what="the bullet gone")), [])

        # The second goes through the gap and takes the enemy behind it.
        self.game.tap("space")
        shot, steps = self.wait_for_hit(5, score1, "second_hit")
        score2 = scene.score_pixels(shot)
        self.assertNotEqual(score2, score0)
        self.assert_enemies_standing(shot, steps, {26, 5})
        # One digit still: "2", as wide as the digits before it, give or take.
        xs = [px for px, _ in score2]
        self.assertLess(max(xs) - min(xs), 20)


if __name__ == "__main__":
    harness.run_tests()
