"""A recorded play replayed on SDL/X11: the game on an Xvfb of its own with no window
manager, the keys sent through XTEST (as a keyboard sends them, auto-repeat off) at
the script's times, and the state read from the window's pixels.

    x11_replay.py path/to/zarnok SCRIPT"""

import os
import sys

from Xlib import X, XK
from Xlib.ext import xtest

from brellix_testing import harness
import label_digits
import field_reading
import replay
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# X's names of the keys a replay sends.
KEYSYMS = {"Left": "Left", "Right": "Right", "Space": "space", "Shift": "Shift_L",
           "Alt": "Alt_L", replay.CALIBRATION_KEY: "a", "Return": "Return"}
SHIP_LEFT_AT_START = 4920


class X11Replay(replay.Driver):
    def __enter__(self):
        self.server = xserver.XServer()
        self.server.__enter__()
        try:
            self.game = harness.Game(self.server, {"ZARNOK_TRACE": "1"})
            self.game.__enter__()
            self.x = self.game.x
            self.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
            self.x.sync()
            self.other = harness.OtherClient(self.server, (0, 0), (100, 60))
            self.other.__enter__()
            self.digits = None
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        for part in ("other", "game"):
            if hasattr(self, part):
                getattr(self, part).__exit__(*exc)
        self.server.__exit__(*exc)
        return False

    def log(self):
        return os.pread(self.game.stderr_file.fileno(), 1 << 24, 0).decode(errors="replace")

    def ended(self):
        status = self.game.process.poll()
        return None if status is None else "exit status %d" % status

    def ready(self):
        self.game.wait_window()
        self.other.show()
        self.game.focus()
        fonts = label_digits.fonts_open(self.game.process.pid)
        if len(fonts) != 1:
            raise AssertionError("the game has %r open as its fonts" % fonts)
        self.digits = label_digits.Digits(fonts[0])

    def _key(self, key, kind):
        code = self.x.keysym_to_keycode(XK.string_to_keysym(KEYSYMS[key]))
        xtest.fake_input(self.x, kind, code)
        self.x.sync()

    def press(self, key):
        self._key(key, X.KeyPress)

    def release(self, key):
        self._key(key, X.KeyRelease)

    def away(self):
        self.game.focus(self.other.window)

    def back(self):
        self.game.focus()

    def state(self):
        shot = self.game.screenshot()
        steps = scene.ship_steps(shot)
        score = self.digits.read(field_reading.score_ink(shot))
        if steps is None or score is None:
            shot.save("conformance_unread")
            raise AssertionError("the window's state cannot be read: ship %s, score %s "
                                 "(saved as conformance_unread)" % (steps, score))
        return replay.State(score, SHIP_LEFT_AT_START + scene.SHIP_STEP * steps,
                            field_reading.enemies_visible(shot))


def main(backend="x11", replay_class=X11Replay):
    """A replay of the built zarnok: <replay> path/to/zarnok SCRIPT."""
    if len(sys.argv) != 3:
        sys.exit("usage: %s path/to/zarnok SCRIPT" % sys.argv[0])
    os.environ["ZARNOK"] = os.path.abspath(sys.argv[1])
    replay.play_and_report(backend, sys.argv[2], replay_class)


if __name__ == "__main__":
    main()
