"""Closing the window ends the game at once, with exit status 0."""

import time
import unittest

from brellix_testing import harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene


class Closing(unittest.TestCase):
    def close_and_wait(self, game):
        asked = time.monotonic()
        game.close_window()
        status = game.wait_exit(harness.EXIT_TIMEOUT)
        print("exited %.2f s after the close request" % (time.monotonic() - asked))
        self.assertEqual(status, 0, game.stderr.decode(errors="replace"))
        self.assertEqual(game.stderr, b"")

    def test_closing_the_window_exits_with_status_0(self):
        with xserver.XServer() as server, harness.Game(server) as game:
            game.wait_window()
            game.wait_scene(lambda s: scene.ship_drawn(s), what="the first frame")
            self.close_and_wait(game)

    def test_closing_while_a_key_is_held_exits_too(self):
        with xserver.XServer() as server, harness.Game(server) as game:
            game.wait_window()
            game.wait_scene(lambda s: scene.ship_drawn(s), what="the first frame")
            game.focus()
            game.key_down("Right")
            try:
                self.close_and_wait(game)
            finally:
                game.key_up("Right")


if __name__ == "__main__":
    harness.run_tests()
