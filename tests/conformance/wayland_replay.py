"""A recorded play replayed on SDL natively on Wayland: the game under weston (its X11
back end inside an Xvfb of its own, one output at scale 2), the keys sent through
XTEST to weston's output window at the script's times, and the state read from the
output's X window, which shows what weston composed.

weston's keyboard repeats nothing: on Wayland a client repeats a held key itself, at
the rate the compositor tells it, and a replay's held key is one press. The keyboard
goes to another window as on a Wayland desktop: another program's window opens, and
weston gives it the keyboard; when it closes, weston gives the keyboard back to the
game's window. (Moving the X server's focus off weston's output and back instead
loses, in weston's X11 back end, the release of a key held meanwhile, and every
return of the keyboard after it.)

    wayland_replay.py path/to/zarnok SCRIPT"""

import os
import subprocess

from Xlib import X
from Xlib.ext import xtest

import field_reading
from brellix_testing import harness
import label_digits
from brellix_testing import pictures
import replay
import x11_replay
from brellix_testing import xserver
from brellix_testing.harness import is_black, is_green
from brellix_testing.screenshot import Screenshot, rgb_from_bgrx
from brellix_testing.weston import OUTPUT, Weston

SCALE = 2
CLIENT = (705 * SCALE, 632 * SCALE)
SHIP_ROW = 8640 + 375  # twips: the middle of the ship's band


def _first_green_column(name, row):
    """Where the green of picture `name` starts along its row `row`."""
    pic = pictures.picture(name)
    return next(x for x in range(pic.width) if is_green(pic.pixel(x, row)))


class WaylandReplay(x11_replay.X11Replay):
    scale = SCALE

    def __enter__(self):
        self.server = xserver.XServer(width=OUTPUT[0] * SCALE, height=OUTPUT[1] * SCALE)
        self.server.__enter__()
        try:
            self.weston = Weston(self.server, scales=(SCALE,), quiet=True)
            self.weston.__enter__()
            self.game = harness.Game(self.server, dict(self.weston.client_env(), ZARNOK_TRACE="1"))
            self.game.__enter__()
            self.x = self.game.x
            self.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
            self.x.sync()
            self.output = self.x.create_resource_object("window", self.weston.output_window(0))
            # weston draws its pointer: out of the way, in the output's far corner.
            xtest.fake_input(self.x, X.MotionNotify, x=OUTPUT[0] * SCALE - 1,
                             y=OUTPUT[1] * SCALE - 1)
            self.x.sync()
            self.other = None  # another program's window, while it has the keyboard
            self.origin = None
            self.ship_margin = _first_green_column("green_ball_2x.jpg", 50)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        self._close_other()
        for part in ("game", "weston"):
            if hasattr(self, part):
                getattr(self, part).__exit__(*exc)
        self.server.__exit__(*exc)
        return False

    def ready(self):
        self.x.set_input_focus(self.output, X.RevertToParent, X.CurrentTime)
        self.x.sync()
        # weston gives the window the keyboard as it maps it, which the trace tells
        # long before a picture of the output could show the window.
        replay.wait_trace(self, lambda t: t.focus and t.focus[-1][0] == "gained",
                          harness.WINDOW_TIMEOUT, "the keyboard")
        fonts = label_digits.fonts_open(self.game.process.pid)
        if len(fonts) != 1:
            raise AssertionError("the game has %r open as its fonts" % fonts)
        self.digits = label_digits.Digits(fonts[0], SCALE)

    def _focus_changes(self):
        return len(replay.parse_trace(self.log()).focus)

    def away(self):
        """Opens another program's window, which weston gives the keyboard; returns
        once the game has heard it go."""
        seen = self._focus_changes()
        self.other = subprocess.Popen(["weston-flower"], env=dict(os.environ,
                                                                  **self.weston.client_env()),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      start_new_session=True)
        replay.wait_trace(self, lambda t: len(t.focus) > seen and t.focus[-1][0] == "lost",
                          harness.WINDOW_TIMEOUT, "the keyboard going to another window")

    def back(self):
        """Closes the other program's window; returns once the game has the keyboard
        again."""
        seen = self._focus_changes()
        self._close_other()
        replay.wait_trace(self, lambda t: len(t.focus) > seen and t.focus[-1][0] == "gained",
                          harness.WINDOW_TIMEOUT, "the keyboard coming back")

    def _close_other(self):
        if self.other is not None:
            xserver.end_process(self.other)
            self.other = None

    def grab(self, x, y, w, h):
        """A rectangle of the output's X window."""
        image = self.output.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Screenshot(w, h, rgb_from_bgrx(image.data, w, h))

    def window_origin(self):
        """The game's window's top-left on the output, found once: along a row of the
        field between the formation and the ship, the black run as wide as the
        window; up and down its first column, the black run as high."""
        if self.origin is None:
            size = self.output.get_geometry()
            for y in range(0, size.height, 16):
                row = self.grab(0, y, size.width, 1)
                start, length = _black_run([row.pixel(x, 0) for x in range(size.width)])
                if length == CLIENT[0]:
                    column = self.grab(start + 2, 0, 1, size.height)
                    top, height = _black_run([column.pixel(0, v) for v in range(size.height)])
                    if height == CLIENT[1]:
                        self.origin = (start, top)
                        break
            if self.origin is None:
                Screenshot.of(self.output).save("conformance_wayland_unread")
                raise AssertionError("no window of the game's size on weston's output "
                                     "(saved as conformance_wayland_unread)")
        return self.origin

    def state(self):
        ox, oy = self.window_origin()
        window = self.grab(ox, oy, CLIENT[0], CLIENT[1])
        y = round(SHIP_ROW * SCALE / 15)
        green = [x for x in range(window.width) if is_green(window.pixel(x, y))]
        score = self.digits.read(field_reading.score_ink(window, SCALE))
        if not green or score is None:
            window.save("conformance_wayland_unread")
            raise AssertionError("the window's state cannot be read: ship %s, score %s "
                                 "(saved as conformance_wayland_unread)" % (bool(green), score))
        left = (green[0] - self.ship_margin) * 15 / SCALE
        return replay.State(score, left, field_reading.enemies_visible(window, SCALE))


def _black_run(pixels):
    """The longest run of black pixels: (start, length)."""
    best, start = (0, 0), None
    for i, p in enumerate(pixels + [(255, 255, 255)]):
        if is_black(p, tolerance=2):
            start = i if start is None else start
        elif start is not None:
            best = max(best, (start, i - start), key=lambda r: r[1])
            start = None
    return best


def main():
    x11_replay.main("wayland", WaylandReplay)


if __name__ == "__main__":
    main()
