"""Under Wine, the "You Lose" box (some two minutes in) dismissed by a gamepad: the
south button, as Return does, and a direction pressed and let go under it moves
nothing."""

import time

from brellix_testing import harness
from brellix_testing import wine_harness
from brellix_testing import xserver

import gamepad_test
import scripted_pads as pads


class PadUnderBox(gamepad_test.PadCase):
    def test_the_south_button_dismisses_you_lose(self):
        self.plugged_in()
        self.game.wait_box(240)
        self.pads.press(pads.DPAD_RIGHT)
        time.sleep(0.5)
        self.pads.release(pads.DPAD_RIGHT)
        self.assertIsNotNone(self.game.top_level(harness.BOX_TITLE), "the box went by itself")
        self.pads.press(pads.SOUTH)
        xserver.poll(lambda: self.game.top_level(harness.BOX_TITLE) is None, 5,
                     what="the box dismissed by the south button")
        self.pads.release(pads.SOUTH)


if __name__ == "__main__":
    wine_harness.run_tests()
