"""The recorded plays replayed on zarnok.exe under Wine: the game on an Xvfb of its own
with openbox (as the Wine tests play it), auto-repeat off, its trace read from its
stderr; keys sent through XTest to the window that has the keyboard, as a player's
keyboard sends them; another program's window to take the keyboard away; Return for
the box; the field read from the window's pixels, the score by the digits the
platform itself draws in the label's font (label_digits.c).

Usage: wine_replay.py path/to/zarnok.exe path/to/wine-prefix path/to/label_digits.exe
       <script>"""

import os
import subprocess
import sys
from contextlib import ExitStack

from Xlib import X, XK
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

import field_reading
import replay
from brellix_testing import harness
from brellix_testing import pictures
from brellix_testing import wine_harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# The script's key names as X names them.
KEYSYMS = {"Left": "Left", "Right": "Right", "Space": "space", "Shift": "Shift_L",
           "Alt": "Alt_L", replay.CALIBRATION_KEY: "a", "Return": "Return"}
# The other program's window: clear of the game's, which openbox puts at the top left.
OTHER_PLACE = (880, 660)
OTHER_SIZE = (120, 80)
SHIP_START = 4920  # twips
HIGHEST_SCORE = 200  # past the winning score
# The source of an activation that a window manager obeys at once (EWMH): a pager's.
PAGER_SOURCE = 2


def label_digits(program):
    """The score label's box showing each number up to HIGHEST_SCORE as the platform
    draws it: {mask: number}, a mask being the box's pixels row by row, 1 where lit."""
    env = dict(os.environ, **wine_harness.wine_environment(wine_harness.prefix()))
    env.pop("DISPLAY", None)
    try:
        out = subprocess.run(["wine", program, "0", str(HIGHEST_SCORE)], env=env, check=True,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             timeout=harness.WINDOW_TIMEOUT).stdout.decode()
    finally:
        # A Wine server started without a display would leave the game no window.
        wine_harness.stop_wineserver()
    masks = {}
    for line in out.splitlines():
        number, mask = line.split()
        masks[mask] = int(number)
    if len(masks) != HIGHEST_SCORE + 1:
        raise AssertionError("%d different masks for the scores 0 to %d"
                             % (len(masks), HIGHEST_SCORE))
    return masks


def score_mask(shot):
    x0, y0, x1, y1 = scene.SCORE_BOX
    return "".join("1" if sum(row[i:i + 3]) > 384 else "0"
                   for row in shot.region(x0, y0, x1, y1) for i in range(0, len(row), 3))


def ship_steps(shot):
    """scene.ship_steps, sought only at the step where the ship's middle row turns
    green: the field is read between two events of a script, some 90 ms apart."""
    y = scene.SHIP_START[1] + scene.BALL // 2
    row = shot.region(0, y, shot.width, y + 1)[0]
    green = next((i // 3 for i in range(0, len(row), 3)
                  if harness.is_green(tuple(row[i:i + 3]))), None)
    if green is None:
        return None
    for steps in range(-25, 25):
        x = scene.ship_place(steps)[0]
        if x <= green < x + scene.BALL // 2 and \
                pictures.mismatches(shot, (x, scene.SHIP_START[1]), "green_ball.jpg") == 0:
            return steps
    return None


class WineDriver(replay.Driver):
    def __init__(self, digits):
        self.digits = digits
        self.stack = ExitStack()
        self.text = b""
        self.game = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self.stack.close()
        return False

    def start(self):
        server = self.stack.enter_context(xserver.XServer(1024, 768))
        self.stack.enter_context(wine_harness.window_manager(server))
        self.stack.callback(wine_harness.stop_wineserver)
        wine_harness.set_dpi(server, 96)
        self.x = server.connect()
        self.stack.callback(self.x.close)
        self.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        self.net_active = self.x.intern_atom("_NET_ACTIVE_WINDOW")
        self.keycodes = {name: self.x.keysym_to_keycode(XK.string_to_keysym(sym))
                         for name, sym in KEYSYMS.items()}
        self.x.sync()
        self.other = self.stack.enter_context(
            harness.OtherClient(server, OTHER_PLACE, OTHER_SIZE, managed=True))
        self.other.show()
        env = dict(wine_harness.wine_environment(wine_harness.prefix()), ZARNOK_TRACE="1")
        self.game = self.stack.enter_context(
            harness.ManagedGame(server, env, ["wine", wine_harness.program()]))

    # --- the trace ----------------------------------------------------------

    def log(self):
        self.text += os.pread(self.game.stderr_file.fileno(), 1 << 20, len(self.text))
        return self.text.decode(errors="replace")

    def ended(self):
        status = self.game.process.poll()
        if status is None:
            return None
        return "exit status %d; its log:\n%s" % (status, self.log())

    # --- the keyboard ---------------------------------------------------------

    def active(self, window):
        prop = self.x.screen().root.get_full_property(self.net_active, X.AnyPropertyType)
        return prop is not None and len(prop.value) > 0 and prop.value[0] == window.id

    def give_keyboard(self, window):
        """Asks openbox to activate `window`, as a pager does (a click's effect, with
        no process to start on the way), and waits until it has."""
        if self.active(window):
            return
        root = self.x.screen().root
        request = xevent.ClientMessage(window=window, client_type=self.net_active,
                                       data=(32, [PAGER_SOURCE, X.CurrentTime, 0, 0, 0]))
        root.send_event(request, event_mask=X.SubstructureRedirectMask |
                        X.SubstructureNotifyMask)
        self.x.sync()
        xserver.poll(lambda: self.active(window), harness.EXIT_TIMEOUT, interval=0.001,
                     what="the window to take the keyboard")

    def ready(self):
        self.give_keyboard(self.game.wait_window())

    def key(self, event, name):
        xtest.fake_input(self.x, event, self.keycodes[name])
        self.x.sync()

    def press(self, key):
        if key == "Return":
            # The player's click on the box first, where it did not take the keyboard.
            self.give_keyboard(self.game.wait_box(replay.BOX_TIMEOUT))
        self.key(X.KeyPress, key)

    def release(self, key):
        self.key(X.KeyRelease, key)
        if key == "Return":
            xserver.poll(lambda: self.game.top_level(harness.BOX_TITLE) is None,
                         replay.BOX_TIMEOUT, what="the box to close")
            self.give_keyboard(self.game.window)

    def away(self):
        self.give_keyboard(self.other.window)

    def back(self):
        self.give_keyboard(self.game.window)

    # --- the field ------------------------------------------------------------

    def state(self):
        shot = self.game.screenshot()
        steps = ship_steps(shot)
        return replay.State(self.digits.get(score_mask(shot)),
                            None if steps is None else SHIP_START + scene.SHIP_STEP * steps,
                            field_reading.enemies_visible(shot))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    os.environ["ZARNOK_EXE"] = os.path.abspath(sys.argv[1])
    os.environ["BRELLIX_WINE_PREFIX"] = os.path.abspath(sys.argv[2])
    digits = label_digits(sys.argv[3])
    replay.play_and_report("wine", sys.argv[4], lambda: WineDriver(digits))


if __name__ == "__main__":
    main()
