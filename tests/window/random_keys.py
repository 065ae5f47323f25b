"""Minutes of a keyboard at random: the arrows held and let go, the fire key
tapped and held, letters, digits and other keys, alone and with shift, control or
alt, sent with xdotool to the focused window as a player's keyboard would send them.
The game stays up throughout (a You Lose box that comes up is answered with Return,
as a player would), and once its window is closed it exits with status 0, with no
report of AddressSanitizer, UndefinedBehaviorSanitizer or LeakSanitizer on stderr.

The keys come from a seeded generator; the seed is printed, and BRELLIX_KEYS_SEED
replays it."""

import os
import random
import string
import time
import unittest

from brellix_testing import harness
from brellix_testing import xserver

PLAY_SECONDS = 150.0
# Between two actions, up to this long: from bursts faster than a key repeats to
# pauses in which bullets fly and the formation steps.
LONGEST_PAUSE = 0.25
ARROWS = ("Left", "Right")
OTHER_KEYS = ["Up", "Down", "Return", "Escape", "Tab", "BackSpace", "Home", "F1", "F10",
              "minus", "comma", "KP_Enter"]
MODIFIERS = ("shift", "ctrl", "alt", "ctrl+shift")
SANITIZER_MARKS = (b"AddressSanitizer", b"UndefinedBehaviorSanitizer", b"LeakSanitizer",
                   b"runtime error:", b"SUMMARY:")


class Keyboard:
    """What is sent, and which keys are down, so that each is let go in the end."""

    def __init__(self, game, rng):
        self.game, self.rng = game, rng
        self.down = set()
        self.actions = 0

    def any_key(self):
        pick = self.rng.random()
        if pick < 0.5:
            return self.rng.choice(string.ascii_lowercase + string.digits)
        if pick < 0.8:
            return self.rng.choice(OTHER_KEYS + ["space"])
        return "%s+%s" % (self.rng.choice(MODIFIERS), self.rng.choice(string.ascii_lowercase))

    def act(self):
        """One thing a player's hands might do."""
        self.actions += 1
        pick = self.rng.random()
        if pick < 0.25:
            arrow = self.rng.choice(ARROWS)
            if arrow in self.down:
                self.release(arrow)
            else:
                self.press(arrow)
        elif pick < 0.55:
            self.game.xdotool("key", "--delay", "0", *(["space"] * self.rng.randint(1, 4)))
        elif pick < 0.65:
            # The fire key held, so that the display repeats it.
            if "space" in self.down:
                self.release("space")
            else:
                self.press("space")
        elif pick < 0.9:
            self.game.xdotool("key", "--delay", "0",
                              *(self.any_key() for _ in range(self.rng.randint(1, 3))))
        else:
            # Both arrows at once, let go in either order.
            first, second = self.rng.sample(ARROWS, 2)
            for arrow in (first, second):
                if arrow not in self.down:
                    self.press(arrow)
            self.release(self.rng.choice(ARROWS))

    def press(self, name):
        self.game.key_down(name)
        self.down.add(name)

    def release(self, name):
        self.game.key_up(name)
        self.down.discard(name)

    def release_all(self):
        for name in sorted(self.down):
            self.release(name)


class RandomKeys(unittest.TestCase):
    def test_minutes_of_random_keys_leave_the_game_running_and_clean(self):
        seed = int(os.environ.get("BRELLIX_KEYS_SEED", time.time_ns() % 1_000_000))
        print("seed %d (BRELLIX_KEYS_SEED=%d replays it)" % (seed, seed))
        rng = random.Random(seed)
        with xserver.XServer() as server, harness.Game(server) as game:
            game.wait_window()
            game.focus()
            keys = Keyboard(game, rng)
            boxes = 0
            started = time.monotonic()
            while time.monotonic() - started < PLAY_SECONDS:
                if game.process.poll() is not None:
                    game.wait_exit(harness.EXIT_TIMEOUT)
                    self.fail("the game ended after %.0f s, status %s: %s" % (
                        time.monotonic() - started, game.process.returncode,
                        game.stderr.decode(errors="replace")))
                box = game.top_level(harness.BOX_TITLE)
                if box is not None:
                    boxes += 1
                    game.focus(box)
                    game.tap("Return")
                    xserver.poll(lambda: game.top_level(harness.BOX_TITLE) is None, 20,
                                 what="the box to close")
                    game.focus()
                keys.act()
                time.sleep(rng.uniform(0, LONGEST_PAUSE))
            self.assertIsNotNone(game.top_level(harness.CAPTION), "the window went away")
            try:
                status, seconds = game.close_and_time_exit()
            finally:
                keys.release_all()
            print("%d actions in %.0f s, %d boxes answered; exited %.0f ms after the close "
                  "request" % (keys.actions, PLAY_SECONDS, boxes, seconds * 1000))
            report = game.stderr.decode(errors="replace")
            self.assertEqual(status, 0, report)
            for mark in SANITIZER_MARKS:
                self.assertNotIn(mark, game.stderr, report)
            self.assertEqual(game.stderr, b"")


if __name__ == "__main__":
    harness.run_tests()
