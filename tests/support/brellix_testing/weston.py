"""weston on an X server of the test's own, on its X11 back end: the compositor the
Wayland tests and replays run the game under."""

import glob
import os
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X

from brellix_testing import harness
from brellix_testing import pictures
from brellix_testing import xserver

OUTPUT = (1024, 768)  # points; an output's X window is its scale times that in pixels
SCALE = 2
SOCKET = "brellix-test"


class Weston:
    """weston on an X server, with a runtime directory of its own (CI runs as root,
    with none) and a keyboard: its X11 back end has a seat, its headless one has not.
    Each output is an X window of its own, of `OUTPUT` points at its scale, laid out
    left to right in weston as on the X server. weston composes on the CPU, with
    pixman: its GL renderer on these machines is Mesa's llvmpipe, a thread a core, which
    under the load of the tests beside it held up the keys weston passes on by tens of
    milliseconds, where pixman, drawing only what changed, kept them to a few."""

    def __init__(self, server, scales=(SCALE,), quiet=False):
        self.server = server
        self.scales = scales
        # A keyboard that repeats nothing and no animation to hold up the keyboard's way
        # from one window to another: for replays of recorded keys.
        self.quiet = quiet
        self.runtime_dir = None
        self.process = None
        self.log = None

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="brellix-wayland-")
        os.chmod(self.runtime_dir, 0o700)
        config = os.path.join(self.runtime_dir, "weston.ini")
        with open(config, "w") as f:
            for k, scale in enumerate(self.scales):
                f.write("[output]\nname=screen%d\nscale=%d\n\n" % (k, scale))
            if self.quiet:
                f.write("[keyboard]\nrepeat-rate=0\n\n[shell]\nanimation=none\n"
                        "close-animation=none\nstartup-animation=none\nfocus-animation=none\n")
        self.log = open(os.path.join(self.runtime_dir, "weston.log"), "w+b")
        env = dict(os.environ, DISPLAY=self.server.name, XDG_RUNTIME_DIR=self.runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--output-count=%d" % len(self.scales),
             "--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1], "--socket=" + SOCKET,
             "--config=" + config, "--idle-time=0", "--debug", "--use-pixman"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            xserver.poll(lambda: os.path.exists(os.path.join(self.runtime_dir, SOCKET)) and
                         all(self.output_window(k) for k in range(len(self.scales))),
                         harness.WINDOW_TIMEOUT, what="weston's outputs")
            self.lay_out_outputs()
            self.focus_keyboard()
            self.park_pointer()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        if self.log:
            self.log.close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def width(self):
        """The outputs side by side, in X pixels."""
        return sum(OUTPUT[0] * scale for scale in self.scales)

    def left_of(self, k):
        return sum(OUTPUT[0] * scale for scale in self.scales[:k])

    def lay_out_outputs(self):
        for k in range(len(self.scales)):
            self.server.xdotool("windowmove", str(self.output_window(k)), str(self.left_of(k)), "0")

    def focus_keyboard(self):
        """The X server's keyboard to weston's first output, once and for good: a
        window that weston activates then keeps the keyboard, with no focus changes
        on the X server to come between."""
        x = self.server.connect()
        try:
            x.set_input_focus(self.output_window(0), X.RevertToParent, X.CurrentTime)
            x.sync()
        finally:
            x.close()

    def client_env(self):
        # The leak check is left to the X11 tests: on Wayland the libraries below SDL
        # (Mesa's drivers, libdecor's plugin) keep memory to the end and are unloaded
        # before the report, which can then not even name them.
        return {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": SOCKET,
                "SDL_VIDEODRIVER": "wayland", "ASAN_OPTIONS": "detect_leaks=0"}

    def drag(self, start, end, steps=12):
        """Drags the window under the pointer with the Super key held, as weston moves
        windows, from `start` to `end` in X server pixels."""
        self.server.xdotool("mousemove", str(start[0]), str(start[1]))
        self.server.xdotool("keydown", "super")
        self.server.xdotool("mousedown", "1")
        for k in range(1, steps + 1):
            self.server.xdotool("mousemove", str(start[0] + (end[0] - start[0]) * k // steps),
                                str(start[1] + (end[1] - start[1]) * k // steps))
            time.sleep(0.05)
        self.server.xdotool("mouseup", "1")
        self.server.xdotool("keyup", "super")

    def park_pointer(self):
        """weston's pointer, drawn in its screenshots, out of the way in a corner."""
        self.server.xdotool("mousemove", str(self.width() - 1),
                            str(OUTPUT[1] * self.scales[-1] - 1))

    def output_window(self, k=0):
        """The X window of weston's output k, which shows it and takes its keyboard."""
        x = self.server.connect()
        try:
            for w in x.screen().root.query_tree().children:
                if w.get_attributes().map_state == X.IsViewable and \
                        xserver.window_title(x, w).endswith("screen%d" % k):
                    return w.id
        finally:
            x.close()
        return None

    def screenshot(self):
        """What weston composes on its outputs, each in its own pixels, side by side."""
        for old in glob.glob(os.path.join(self.runtime_dir, "wayland-screenshot*.png")):
            os.remove(old)
        env = dict(os.environ, **self.client_env())
        subprocess.run(["weston-screenshooter"], cwd=self.runtime_dir, env=env, check=True,
                       timeout=harness.EXIT_TIMEOUT, stdout=subprocess.DEVNULL)
        taken = glob.glob(os.path.join(self.runtime_dir, "wayland-screenshot*.png"))
        if len(taken) != 1:
            raise AssertionError("weston-screenshooter wrote %r" % taken)
        return pictures.decode(taken[0])
