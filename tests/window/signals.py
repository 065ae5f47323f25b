"""Signals in play: SIGTERM and SIGINT end the game at once with status 0, SIGHUP
ends it as it ends any program (by the signal), and a signal the game was started
with ignored stays ignored. signals_during_box.py has the same while the You Lose box
is up. With its display stopped (a hung compositor, a stalled `ssh -X`: here the X
server or weston held with SIGSTOP), where the game cannot get back from a call to the
display, a signal still ends it within a second, and a second signal at once."""

import os
import signal
import time
import unittest
from contextlib import contextmanager

from brellix_testing import harness
from brellix_testing import xserver
from brellix_testing.weston import OUTPUT, SCALE, Weston

import wayland_session as session

# (signal, the status the game ends with: a negative one is the signal's own end)
SIGNAL_CASES = [
    (signal.SIGTERM, 0),
    (signal.SIGINT, 0),
    (signal.SIGHUP, -signal.SIGHUP),
]
# Long enough for a loaded machine; the game itself is gone in milliseconds.
SIGNAL_EXIT_SECONDS = 2.0
# What the game holds to with its display stopped: gone within a second of the signal,
# and at once on a second one, which comes SECOND_SIGNAL_AFTER seconds after the first:
# sooner than the 0.7 s the game gives itself after the first, so that only the second
# can have ended it by then.
STOPPED_DISPLAY_BOUND = 1.0
SECOND_SIGNAL_AFTER = 0.1
SECOND_SIGNAL_BOUND = 0.5
# For the game to be held up in a call to the stopped display.
STOPPED_BEFORE_SIGNAL = 0.5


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


@contextmanager
def game_on_xvfb():
    """The game in play on an Xvfb: the game, and the process that serves its display."""
    with xserver.XServer() as server, harness.Game(server) as game:
        game.wait_window()
        game.wait_scene(lambda s: s.count(0, 0, s.width, s.height, harness.is_lit) > 0,
                        what="the first frame")
        yield game, server.process


@contextmanager
def game_on_weston():
    """The game in play natively on weston, itself on an Xvfb: the game, and weston."""
    with xserver.XServer(width=OUTPUT[0] * SCALE, height=OUTPUT[1] * SCALE) as server, \
            Weston(server) as weston, harness.Game(server, weston.client_env()) as game:
        xserver.poll(lambda: session.window_box(weston.screenshot()), harness.WINDOW_TIMEOUT,
                     interval=0.3, what="the game's window on weston's output")
        yield game, weston.process


@contextmanager
def stopped(process):
    """The process held with SIGSTOP until the context ends, then let go on."""
    os.kill(process.pid, signal.SIGSTOP)
    try:
        yield
    finally:
        os.kill(process.pid, signal.SIGCONT)


# (what, the game on its display, the signals sent, the time the game has from the
# first to its end)
STOPPED_DISPLAY_CASES = [
    ("Xvfb stopped, SIGTERM", game_on_xvfb, [signal.SIGTERM], STOPPED_DISPLAY_BOUND),
    ("Xvfb stopped, SIGINT", game_on_xvfb, [signal.SIGINT], STOPPED_DISPLAY_BOUND),
    ("weston stopped, SIGTERM", game_on_weston, [signal.SIGTERM], STOPPED_DISPLAY_BOUND),
    ("Xvfb stopped, SIGTERM then SIGINT", game_on_xvfb, [signal.SIGTERM, signal.SIGINT],
     SECOND_SIGNAL_BOUND),
    ("weston stopped, SIGINT then SIGTERM", game_on_weston, [signal.SIGINT, signal.SIGTERM],
     SECOND_SIGNAL_BOUND),
]


class SignalsWithTheDisplayStopped(unittest.TestCase):
    def test_a_signal_ends_the_game_whatever_its_display_does(self):
        for what, game_on_display, signals, bound in STOPPED_DISPLAY_CASES:
            with self.subTest(what), game_on_display() as (game, server):
                def send():
                    for k, sig in enumerate(signals):
                        if k > 0:
                            time.sleep(SECOND_SIGNAL_AFTER)
                        game.process.send_signal(sig)
                with stopped(server):
                    time.sleep(STOPPED_BEFORE_SIGNAL)
                    status, seconds = game.time_exit(harness.EXIT_TIMEOUT, first=send)
                print("%s: status %d after %.0f ms" % (what, status, seconds * 1000))
                self.assertEqual(status, 0, game.stderr.decode(errors="replace"))
                self.assertEqual(game.stderr, b"")
                self.assertLess(seconds, bound)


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
