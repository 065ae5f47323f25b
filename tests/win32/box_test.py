"""The system's message box on a 200 % display under Wine: the You Lose box, in the
system's message font at that scale, centred over the game's window as at 1x (which
losing_test.py checks on its way)."""

import unittest

from brellix_testing import wine_harness

# As in losing_test.py: the formation is down some two minutes in.
LATEST_BOX_SECONDS = 240


class BoxAt2x(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = wine_harness.start_game(cls, screen=(2560, 1600), dpi=192)

    def test_the_box_is_centred_over_the_game_at_twice_the_size(self):
        box = self.game.wait_box(LATEST_BOX_SECONDS)
        width, height = wine_harness.check_box(self, self.game, box, "2x")
        # Wine's box for "You Lose" is 184 x 63 at 1x, wide enough for its title; its
        # margins do not all double.
        self.assertGreater(width, 180)
        self.assertGreater(height, 90)


if __name__ == "__main__":
    wine_harness.run_tests()
