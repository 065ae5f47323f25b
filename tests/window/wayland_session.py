"""The game on Wayland, natively: under weston, run on its X11 back end inside an Xvfb
of the test's own, with an output of scale 2. The window's buffer is in the
output's pixels, crisp; keys sent to weston's window reach the game; weston's own
screenshooter shows what it composes."""

import ctypes
import ctypes.util
import glob
import math
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from contextlib import ExitStack

from Xlib import X

import harness
import pictures
import zarnok_scene as scene
from harness import is_black, is_green, is_white

OUTPUT = (1024, 768)  # points; the output is twice that in pixels
SCALE = 2
SOCKET = "brellix-test"
CLIENT = (1410, 1264)
SHIP = (656, 1152)  # the ship's top-left in the window at 2x
SHIP_STEP = 200 * SCALE / 15  # pixels a movement tick
BULLET = (8, 22)


class _Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p),
                ("w", ctypes.c_int), ("h", ctypes.c_int), ("pitch", ctypes.c_int),
                ("pixels", ctypes.c_void_p)]


_sdl = ctypes.CDLL(ctypes.util.find_library("SDL2-2.0") or "libSDL2-2.0.so.0")
_image = ctypes.CDLL(ctypes.util.find_library("SDL2_image-2.0") or "libSDL2_image-2.0.so.0")
_image.IMG_Load.restype = ctypes.POINTER(_Surface)
_image.IMG_Load.argtypes = [ctypes.c_char_p]
_sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(_Surface)
_sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(_Surface), ctypes.c_uint32,
                                          ctypes.c_uint32]
_sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(_Surface)]
_RGB24 = 0x17101803


def load_png(path):
    """A PNG file as a harness.Screenshot."""
    loaded = _image.IMG_Load(path.encode())
    if not loaded:
        raise RuntimeError("cannot decode " + path)
    try:
        rgb = _sdl.SDL_ConvertSurfaceFormat(loaded, _RGB24, 0)
    finally:
        _sdl.SDL_FreeSurface(loaded)
    try:
        s = rgb.contents
        rows = [ctypes.string_at(s.pixels + y * s.pitch, s.w * 3) for y in range(s.h)]
        return harness.Screenshot(s.w, s.h, b"".join(rows))
    finally:
        _sdl.SDL_FreeSurface(rgb)


class Weston:
    """weston on an X server, with a runtime directory of its own (CI runs as root,
    with none) and a keyboard: its X11 back end has a seat, its headless one has not."""

    def __init__(self, server):
        self.server = server
        self.runtime_dir = None
        self.process = None
        self.log = None

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="brellix-wayland-")
        os.chmod(self.runtime_dir, 0o700)
        self.log = open(os.path.join(self.runtime_dir, "weston.log"), "w+b")
        env = dict(os.environ, DISPLAY=self.server.name, XDG_RUNTIME_DIR=self.runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--scale=%d" % SCALE,
             "--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1], "--socket=" + SOCKET,
             "--no-config", "--idle-time=0", "--debug"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            harness.poll(lambda: os.path.exists(os.path.join(self.runtime_dir, SOCKET)) and
                         self.output_window(), harness.WINDOW_TIMEOUT, what="weston's output")
            # weston's pointer, drawn in its screenshots, out of the way in a corner.
            subprocess.run(["xdotool", "mousemove", str(OUTPUT[0] * SCALE - 1),
                            str(OUTPUT[1] * SCALE - 1)],
                           env=dict(os.environ, DISPLAY=self.server.name), check=True,
                           timeout=harness.EXIT_TIMEOUT)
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

    def client_env(self):
        return {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": SOCKET,
                "SDL_VIDEODRIVER": "wayland"}

    def output_window(self):
        """weston's X window, which shows its output and takes its keyboard."""
        x = self.server.connect()
        try:
            for w in x.screen().root.query_tree().children:
                geometry = w.get_geometry()
                if w.get_attributes().map_state == X.IsViewable and \
                        (geometry.width, geometry.height) == (OUTPUT[0] * SCALE,
                                                              OUTPUT[1] * SCALE):
                    return w.id
        finally:
            x.close()
        return None

    def screenshot(self):
        """What weston composes on its output, in its pixels."""
        for old in glob.glob(os.path.join(self.runtime_dir, "wayland-screenshot*.png")):
            os.remove(old)
        env = dict(os.environ, **self.client_env())
        subprocess.run(["weston-screenshooter"], cwd=self.runtime_dir, env=env, check=True,
                       timeout=harness.EXIT_TIMEOUT, stdout=subprocess.DEVNULL)
        taken = glob.glob(os.path.join(self.runtime_dir, "wayland-screenshot*.png"))
        if len(taken) != 1:
            raise AssertionError("weston-screenshooter wrote %r" % taken)
        return load_png(taken[0])


def black_run(shot, y):
    """The longest run of black pixels in row y: (start, length)."""
    best = (0, 0)
    start = None
    for x in range(shot.width + 1):
        black = x < shot.width and is_black(shot.pixel(x, y), tolerance=2)
        if black and start is None:
            start = x
        elif not black and start is not None:
            if x - start > best[1]:
                best = (start, x - start)
            start = None
    return best


def window_box(shot):
    """The game's window in a screenshot of the output, (x, y, width, height): the
    black field on weston's lighter desktop, measured along an empty row of the
    field (between the formation and the ship) and its empty left margin."""
    ship = shot.bounds(0, 0, shot.width, shot.height, is_green)
    if ship is None:
        return None
    row = ship[1] - 200
    x0, width = black_run(shot, row)
    column = x0 + 4
    y0 = row
    while y0 > 0 and is_black(shot.pixel(column, y0 - 1), tolerance=2):
        y0 -= 1
    y1 = row
    while y1 < shot.height and is_black(shot.pixel(column, y1), tolerance=2):
        y1 += 1
    return x0, y0, width, y1 - y0


def ship_place(shot, box):
    """The ship's top-left in the window, or None: where the green of its picture is."""
    green = pictures.picture("green_ball_2x.jpg")
    margin = green.bounds(0, 0, green.width, green.height, is_green)
    ship = shot.bounds(box[0], box[1] + SHIP[1] - 4, box[0] + box[2], box[1] + box[3], is_green)
    return None if ship is None else (ship[0] - box[0] - margin[0], ship[1] - box[1] - margin[1])


def bullets_in(shot, box):
    x0, y0, width, _ = box
    found = shot.bounds(x0, y0, x0 + width, y0 + SHIP[1], is_white)
    return found


class WaylandSession(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.server = stack.enter_context(
            harness.XServer(width=OUTPUT[0] * SCALE, height=OUTPUT[1] * SCALE))
        cls.weston = stack.enter_context(Weston(cls.server))
        cls.game = stack.enter_context(harness.Game(cls.server, cls.weston.client_env()))
        cls.first = harness.poll(cls.drawn, harness.WINDOW_TIMEOUT, interval=0.3,
                                 what="the game's window on weston's output")
        cls.first.save("wayland_scale_2")
        cls.box = window_box(cls.first)

    @classmethod
    def drawn(cls):
        if cls.game.process.poll() is not None:
            raise AssertionError("the game ended: %s" % cls.game.wait_exit(1))
        shot = cls.weston.screenshot()
        box = window_box(shot)
        if box and bullets_in(shot, box) is None and \
                shot.bounds(box[0], box[1], box[0] + 120, box[1] + box[3], is_white):
            return shot
        return None

    def keys(self, *args):
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.server.name),
                       check=True, timeout=harness.EXIT_TIMEOUT)

    def focus_output(self):
        x = self.server.connect()
        try:
            x.set_input_focus(self.weston.output_window(), X.RevertToParent, X.CurrentTime)
            x.sync()
        finally:
            x.close()

    def test_the_windows_buffer_is_1410_by_1264(self):
        self.assertIsNotNone(self.box)
        self.assertEqual(self.box[2:], CLIENT)

    def test_the_ship_is_crisp_the_2x_picture_pixel_for_pixel(self):
        x, y = self.box[0] + SHIP[0], self.box[1] + SHIP[1]
        self.assertEqual(pictures.mismatches(self.first, (x, y), "green_ball_2x.jpg"), 0)
        # An enemy, a step or two down by now, in the 2x picture.
        def mismatches(steps):
            left, top = (v * 15 for v in scene.enemy_place(5))
            x, y = (math.floor(t * SCALE / 15 + 0.5) for t in (left, top + 100 * steps))
            return pictures.mismatches(self.first, (self.box[0] + x, self.box[1] + y),
                                       "grey_ball_2x.jpg")
        self.assertEqual(min(mismatches(steps) for steps in range(0, 10)), 0)

    def test_the_right_arrow_moves_the_ship_and_the_space_bar_fires(self):
        self.focus_output()
        self.assertEqual(ship_place(self.first, self.box), SHIP)
        self.keys("keydown", "Right")
        time.sleep(0.6)
        self.keys("keyup", "Right")
        time.sleep(0.3)
        moved = self.weston.screenshot()
        moved.save("wayland_ship_moved")
        place = ship_place(moved, self.box)
        self.assertIsNotNone(place)
        steps = (place[0] - SHIP[0]) / SHIP_STEP
        self.assertGreaterEqual(steps, 2)
        self.assertAlmostEqual(steps, round(steps), delta=0.1)
        self.assertEqual(place[1], SHIP[1])

        self.keys("key", "space")
        fired = harness.poll(lambda: (lambda s: s if bullets_in(s, self.box) else None)(
            self.weston.screenshot()), 10, interval=0.02, what="a bullet")
        fired.save("wayland_bullet")
        x0, y0, x1, y1 = bullets_in(fired, self.box)
        self.assertEqual((x1 - x0, y1 - y0), BULLET)
        # On the ship's centre line.
        self.assertAlmostEqual(x0 - self.box[0], place[0] + 50, delta=1)


if __name__ == "__main__":
    harness.run_tests()
