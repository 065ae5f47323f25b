"""Signals in play: SIGTERM and SIGINT end the game at once with status 0, SIGHUP
ends it as it ends any program (by the signal), and a signal the game was started
with ignored stays ignored. signals_during_box.py has the same while the You Lose box
is up."""

import signal
import time
import unittest

from brellix_testing import harness
from brellix_testing import xserver

# (signal, the status the game ends with: a negative one is the signal's own end)
SIGNAL_CASES = [
    (signal.SIGTERM, 0),
    (signal.SIGINT, 0),
    (signal.SIGHUP, -signal.SIGHUP),
]
# Long enough for a loaded machine; the game itself is gone in milliseconds.
SIGNAL_EXIT_SECONDS = 2.0


def send_and_time_exit(case, game, sig, status):
    """Sends `sig` to the game and checks that it ends within the time allowed with
    `status`, leaving its stderr empty."""
    got, seconds = game.time_exit(harness.EXIT_TIMEOUT, first=lambda: game.process.send_signal(sig))
    print("%s: status %d after %.0f ms" % (sig.name, got, seconds * 1000))
    case.assertEqual(got, status, game.stderr.decode(errors="replace"))
    case.assertLess(seconds, SIGNAL_EXIT_SECONDS)
    if status == 0:
        case.assertEqual(game.stderr, b"")


class SignalsInPlay(unittest.TestCase):
    def test_each_signal_ends_the_game_as_it_should(self):
        for sig, status in SIGNAL_CASES:
            with self.subTest(sig.name), xserver.XServer() as server, \
                    harness.Game(server) as game:
                game.wait_window()
                game.wait_scene(lambda s: s.count(0, 0, s.width, s.height, harness.is_lit) > 0,
                                what="the first frame")
                send_and_time_exit(self, game, sig, status)


class AnIgnoredSignal(unittest.TestCase):
    def test_a_signal_the_game_was_started_with_ignored_stays_ignored(self):
        # As nohup or a shell's background job starts it.
        command = ["sh", "-c", "trap '' INT; exec \"$0\"", harness.zarnok_path()]
        with xserver.XServer() as server, harness.Game(server, command=command) as game:
            game.wait_window()
            game.process.send_signal(signal.SIGINT)
            time.sleep(1.0)
            self.assertIsNone(game.process.poll(), "SIGINT ended the game")
            status, _ = game.close_and_time_exit()
            self.assertEqual(status, 0, game.stderr.decode(errors="replace"))


if __name__ == "__main__":
    harness.run_tests()
