"""Closing the window in the middle of play, bullets in flight and an arrow held,
ends the game with status 0 at once. The time from the close request to the end of
the process is printed; the bound held here is a generous one, as the sanitised
build on a loaded machine takes longer to exit than the game (the release build's
time is measured by `make bench`)."""

import unittest

from brellix_testing import harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# The game itself takes milliseconds; this is for a sanitised build's leak check at
# exit on a busy machine.
EXIT_BOUND = 5.0


def bullets_in_flight(shot):
    """Whether a white pixel stands above the ship's band: nothing but a bullet is
    that bright there."""
    stride = shot.width * 3
    for y in range(scene.SHIP_START[1]):
        row = shot.rgb[y * stride:(y + 1) * stride]
        at = row.find(b"\xff\xff\xff")
        while at >= 0:
            if at % 3 == 0:
                return True
            at = row.find(b"\xff\xff\xff", at + 1)
    return False


class ClosingInPlay(unittest.TestCase):
    def test_closing_with_bullets_in_flight_and_an_arrow_held(self):
        with xserver.XServer() as server, harness.Game(server) as game:
            game.wait_window()
            game.wait_scene(scene.ship_drawn, what="the first frame")
            game.focus()
            game.key_down("Right")
            try:
                # Fire until a screenshot shows bullets flying, and close at once.
                for _ in range(20):
                    game.xdotool("key", "--delay", "40", "space", "space", "space")
                    if bullets_in_flight(game.screenshot()):
                        break
                else:
                    self.fail("no bullet was seen in flight")
                status, seconds = game.close_and_time_exit()
            finally:
                game.key_up("Right")
        print("exited %.1f ms after the close request" % (seconds * 1000))
        self.assertEqual(status, 0, game.stderr.decode(errors="replace"))
        self.assertEqual(game.stderr, b"")
        self.assertLess(seconds, EXIT_BOUND)


if __name__ == "__main__":
    harness.run_tests()
