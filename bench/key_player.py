"""Full play for the benchmarks: the ship swept from one side of the field to the
other and back, and the fire key tapped ten times a second, so that all three
bullets are in flight. The keys go through XTEST, as xdotool sends them, on one
connection kept open, so that sending costs the X server no more than a keyboard
would and each press's moment is known to the millisecond."""

import random
import time

from Xlib import X, XK
from Xlib.ext import xtest

# The ship starts in the middle of the field: half a sweep to the right, then whole
# sweeps of 48 steps of 100 ms each way.
HALF_SWEEP = 2.4
SWEEP = 4.8
FIRE_EVERY = 0.1
FIRE_HOLD = 0.02
# Presses are spread over +-20 ms about their beat: a beat of whole frames would meet
# the frames at the same moment of theirs each time and measure only that moment.
FIRE_JITTER = 0.02


class KeyPlayer:
    def __init__(self, display):
        self.x = display
        self.codes = {name: self.x.keysym_to_keycode(XK.string_to_keysym(name))
                      for name in ("Left", "Right", "space")}
        self.down = set()
        self.fire_sent = []  # time.monotonic() of each fire key press

    def press(self, name):
        xtest.fake_input(self.x, X.KeyPress, self.codes[name])
        self.x.sync()
        self.down.add(name)

    def release(self, name):
        xtest.fake_input(self.x, X.KeyRelease, self.codes[name])
        self.x.sync()
        self.down.discard(name)

    def release_all(self):
        for name in list(self.down):
            self.release(name)

    def schedule(self, seconds):
        """(offset, action, key) for `seconds` of play, in time order. The arrow of
        the last sweep stays held at the end."""
        events = []
        t, arrow, length = 0.0, "Right", HALF_SWEEP
        while t < seconds:
            events.append((t, "press", arrow))
            t += length
            if t < seconds:
                events.append((t, "release", arrow))
            arrow, length = ("Left" if arrow == "Right" else "Right"), SWEEP
        beats = random.Random(len(events))
        t = FIRE_JITTER
        while t < seconds - FIRE_HOLD:
            events.append((t, "press", "space"))
            events.append((t + FIRE_HOLD, "release", "space"))
            t += FIRE_EVERY + beats.uniform(-FIRE_JITTER, FIRE_JITTER)
        # A release comes before a press at the same moment: the ship turns round.
        return sorted(events, key=lambda e: (e[0], e[1] != "release"))

    def play(self, seconds):
        start = time.monotonic()
        for offset, action, name in self.schedule(seconds):
            delay = start + offset - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            if action == "press":
                if name == "space":
                    self.fire_sent.append(time.monotonic())
                self.press(name)
            else:
                self.release(name)
        left = start + seconds - time.monotonic()
        if left > 0:
            time.sleep(left)
