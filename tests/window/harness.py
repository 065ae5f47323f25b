"""Plumbing shared by the window tests: an X server of the test's own, the game
running on it, its window found, read and photographed, and input sent to it.

Every process started here is ended by the context managers, whatever happens."""

import os
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib
from contextlib import ExitStack

from Xlib import X, XK, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event as xevent

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))
SCREENSHOTS = os.path.join(os.getcwd(), "screenshots")

# A loaded shared machine can take a long time to start a sanitised program.
WINDOW_TIMEOUT = 60.0
EXIT_TIMEOUT = 20.0

CAPTION = "Brellix"
BOX_TITLE = "zarnok"
CLIENT_WIDTH = 705
CLIENT_HEIGHT = 632


def zarnok_path():
    """The game executable, given to every test script as its one argument."""
    return os.environ["ZARNOK"]


def run_tests():
    """Runs the calling script's TestCases; argv[1] is the game executable."""
    if len(sys.argv) < 2:
        sys.exit("usage: %s path/to/zarnok" % sys.argv[0])
    os.environ["ZARNOK"] = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


def start_game(case, extra_env=None, **server_options):
    """An X server and the game on it for a whole TestCase class (call from
    setUpClass); both end when the class is done, or when setting up fails.
    `server_options` go to XServer: a screen's size, its dpi, the desktop's Xft.dpi."""
    stack = ExitStack()
    case.addClassCleanup(stack.close)
    server = stack.enter_context(XServer(**server_options))
    game = stack.enter_context(Game(server, extra_env))
    game.wait_window()
    return game


def game_environment(extra=None):
    """The environment the game runs in: no inherited display, and the leak
    report of the sanitised build limited to our own code."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER")}
    suppressions = "print_suppressions=0:suppressions=" + os.path.join(HERE, "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), suppressions]))
    env.update(extra or {})
    return env


def poll(condition, timeout, interval=0.05, what="condition"):
    """Calls `condition` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class XServer:
    """An Xvfb on a display number it picks itself, without a window manager and
    with no core fonts but the server's two built-in ones, as a desktop has that
    installed no font packages for X: nothing of the game's may need them (SDL's
    own message box does, and fails there).
    `dpi` is the size the server says its screen has; `xft_dpi` the density a
    desktop would set in the resource database (as xrdb does) before the game starts."""

    def __init__(self, width=1024, height=768, dpi=None, xft_dpi=None):
        self.size = (width, height)
        self.dpi = dpi
        self.xft_dpi = xft_dpi
        self.process = None
        self.name = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx24" % self.size, "-fp", "built-ins", "-nolisten", "tcp", "-noreset"] +
                (["-dpi", str(self.dpi)] if self.dpi else []),
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + WINDOW_TIMEOUT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(left, 0))
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
            self.name = ":" + number.decode().strip()
            if self.xft_dpi is not None:
                self.set_resources("Xft.dpi:\t%s\n" % self.xft_dpi)
        except BaseException:
            self._stop()
            raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        return self

    def __exit__(self, *exc):
        self._stop()

    def _stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def connect(self):
        return xdisplay.Display(self.name)

    def set_resources(self, text):
        """The resource database, the root window's RESOURCE_MANAGER, as xrdb sets it."""
        x = self.connect()
        try:
            root = x.screen().root
            root.change_property(x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                 text.encode())
            x.sync()
        finally:
            x.close()


class Game:
    """zarnok (or another program given as `command`) running on an X server, with
    its stderr kept."""

    def __init__(self, server, extra_env=None, command=None):
        self.server = server
        self.extra_env = extra_env
        self.command = command
        self.process = None
        self.stderr_file = None
        self.stderr = b""
        self.x = None
        self.window = None

    def __enter__(self):
        self.x = self.server.connect()
        env = game_environment(dict(self.extra_env or {}, DISPLAY=self.server.name))
        # A file rather than a pipe: a sanitiser's report never blocks the game.
        self.stderr_file = tempfile.TemporaryFile()
        self.process = subprocess.Popen(self.command or [zarnok_path()], env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr_file,
                                        start_new_session=True)
        return self

    def __exit__(self, *exc):
        self.stop()
        if self.x is not None:
            self.x.close()
        self.stderr_file.close()

    def stop(self):
        """Ends the game (and a message box of its own) unless it has ended."""
        if self.process is None:
            return
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.wait_exit(EXIT_TIMEOUT)

    def wait_exit(self, timeout):
        """The exit status, once the game has ended within `timeout` seconds."""
        self.process.wait(timeout)
        self.stderr_file.seek(0)
        self.stderr = self.stderr_file.read()
        return self.process.returncode

    def time_exit(self, timeout=EXIT_TIMEOUT, first=None):
        """Calls `first` (if given), then waits up to `timeout` for the process to end:
        its exit status, and the seconds from the call to the end, as the kernel
        reports the exit rather than as polling would find it."""
        pidfd = os.pidfd_open(self.process.pid)
        try:
            start = time.monotonic()
            if first is not None:
                first()
            ready, _, _ = select.select([pidfd], [], [], timeout)
            elapsed = time.monotonic() - start
        finally:
            os.close(pidfd)
        if not ready:
            raise AssertionError("still running after %.0f s" % timeout)
        return self.wait_exit(timeout), elapsed

    def close_and_time_exit(self, timeout=EXIT_TIMEOUT):
        """Asks the window to close: the exit status and the seconds from the request
        to the end of the process."""
        return self.time_exit(timeout, first=self.close_window)

    # --- windows -------------------------------------------------------------

    def top_level(self, title):
        """The mapped top-level window of that title, or None."""
        try:
            for w in self.x.screen().root.query_tree().children:
                if window_title(self.x, w) == title and \
                        w.get_attributes().map_state == X.IsViewable:
                    return w
        except xerror.BadWindow:  # went away while being looked at
            pass
        return None

    def wait_window(self):
        """The game's window, once it is on the screen."""
        self.window = poll(lambda: self.top_level(CAPTION), WINDOW_TIMEOUT,
                           what="the window titled %r" % CAPTION)
        return self.window

    def wait_box(self, timeout):
        return poll(lambda: self.top_level(BOX_TITLE), timeout, interval=0.2,
                    what="a message box titled %r" % BOX_TITLE)

    def screenshot(self):
        return Screenshot.of(self.window)

    def wait_scene(self, condition, timeout=WINDOW_TIMEOUT, what="the scene"):
        """The first screenshot that satisfies `condition`."""
        return poll(lambda: (lambda s: s if condition(s) else None)(self.screenshot()),
                    timeout, what=what)

    def close_window(self):
        """Asks the window to close, as a window manager's close button does."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=self.window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(message, event_mask=X.NoEventMask)
        self.x.flush()

    # --- keys ----------------------------------------------------------------

    def focus(self, window=None):
        """Gives the keyboard to a window: there is no window manager to do it."""
        self.x.set_input_focus(window or self.window, X.RevertToParent, X.CurrentTime)
        self.x.sync()

    def key_down(self, name):
        self.xdotool("keydown", name)

    def key_up(self, name):
        self.xdotool("keyup", name)

    def xdotool(self, *args):
        """Keys go to the focused window, as a player's keyboard would send them."""
        self.x.sync()
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.server.name),
                       check=True, timeout=EXIT_TIMEOUT)

    def tap(self, name, hold=0.05):
        self.key_down(name)
        time.sleep(hold)
        self.key_up(name)

    def map_spare_key(self, name):
        """Gives a key of its own to a key symbol, on a key code nothing uses, as
        typing tools do for characters the keyboard lacks."""
        keysym = XK.string_to_keysym(name)
        first = self.x.display.info.min_keycode
        count = self.x.display.info.max_keycode - first + 1
        mapping = self.x.get_keyboard_mapping(first, count)
        for offset, syms in enumerate(mapping):
            if not any(syms):
                self.x.change_keyboard_mapping(first + offset, [(keysym,) * len(syms)])
                self.x.sync()
                poll(lambda: self.x.keysym_to_keycode(keysym), 5, what="the new key")
                time.sleep(0.3)  # for the game to read the new mapping
                return first + offset
        raise RuntimeError("no spare key code")


class OtherClient:
    """Another X client with a window of its own, as another program on the desktop
    is: it can take the keyboard from the game or cover the game's window."""

    def __init__(self, server, place, size, colour=0xFF00FF):
        self.server = server
        self.place = place
        self.size = size
        self.colour = colour
        self.x = None
        self.window = None

    def __enter__(self):
        self.x = self.server.connect()
        root = self.x.screen().root
        # Placed where asked, as there is no window manager to place it anyway.
        self.window = root.create_window(
            self.place[0], self.place[1], self.size[0], self.size[1], 0,
            self.x.screen().root_depth, background_pixel=self.colour, override_redirect=True,
            event_mask=X.ExposureMask | X.KeyPressMask | X.KeyReleaseMask)
        self.window.set_wm_name("another program")
        return self

    def show(self):
        self.window.map()
        self.x.sync()
        poll(lambda: self.window.get_attributes().map_state == X.IsViewable, 5,
             what="the other program's window")

    def hide(self):
        self.window.unmap()
        self.x.sync()

    def __exit__(self, *exc):
        self.x.close()


def answers_ping(server, window, timeout):
    """Whether `window` answers a window manager's _NET_WM_PING within `timeout`
    seconds, as a client answers it: by sending the message back to the root."""
    x = server.connect()
    try:
        root = x.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        protocols = x.intern_atom("WM_PROTOCOLS")
        ping = x.intern_atom("_NET_WM_PING")
        stamp = int(time.monotonic() * 1000) & 0x7FFFFFFF
        target = x.create_resource_object("window", window.id)
        target.send_event(xevent.ClientMessage(window=target, client_type=protocols,
                                               data=(32, [ping, stamp, window.id, 0, 0])),
                          event_mask=X.NoEventMask)
        x.flush()
        deadline = time.monotonic() + timeout
        while True:
            while x.pending_events():
                e = x.next_event()
                if e.type == X.ClientMessage and e.client_type == protocols and \
                        e.data[1][0] == ping and e.data[1][1] == stamp:
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([x.fileno()], [], [], left)
    finally:
        x.close()


def window_title(x, window):
    utf8 = window.get_full_property(x.intern_atom("_NET_WM_NAME"), x.intern_atom("UTF8_STRING"))
    if utf8 is not None:
        value = utf8.value
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    name = window.get_wm_name()
    return name.decode("latin-1") if isinstance(name, bytes) else name


class Screenshot:
    """A window's client area as RGB rows."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, 3 a pixel, row after row

    @classmethod
    def of(cls, window):
        geometry = window.get_geometry()
        w, h = geometry.width, geometry.height
        image = window.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        if len(data) != w * h * 4:
            raise AssertionError("expected a 32-bit image of %dx%d" % (w, h))
        # Xvfb's 24-bit screen keeps each pixel as B, G, R, unused.
        rgb = bytearray(w * h * 3)
        rgb[0::3] = data[2::4]
        rgb[1::3] = data[1::4]
        rgb[2::3] = data[0::4]
        return cls(w, h, bytes(rgb))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def region(self, x0, y0, x1, y1):
        """The pixels of [x0, x1) x [y0, y1), clipped to the image, row by row."""
        x0, y0 = max(x0, 0), max(y0, 0)
        x1, y1 = min(x1, self.width), min(y1, self.height)
        return [self.rgb[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
                for y in range(y0, y1)]

    def count(self, x0, y0, x1, y1, test):
        n = 0
        for row in self.region(x0, y0, x1, y1):
            for i in range(0, len(row), 3):
                if test((row[i], row[i + 1], row[i + 2])):
                    n += 1
        return n

    def bounds(self, x0, y0, x1, y1, test, leave_out=None):
        """The smallest box (x0, y0, x1, y1) holding every pixel that passes
        `test` within the given rectangle, pixels inside the box `leave_out` aside,
        or None."""
        found = None
        for dy, row in enumerate(self.region(x0, y0, x1, y1)):
            for i in range(0, len(row), 3):
                x, y = max(x0, 0) + i // 3, max(y0, 0) + dy
                if leave_out and leave_out[0] <= x < leave_out[2] and \
                        leave_out[1] <= y < leave_out[3]:
                    continue
                if test((row[i], row[i + 1], row[i + 2])):
                    if found is None:
                        found = [x, y, x + 1, y + 1]
                    else:
                        found = [min(found[0], x), min(found[1], y),
                                 max(found[2], x + 1), max(found[3], y + 1)]
        return tuple(found) if found else None

    def save(self, name):
        """Writes the picture as screenshots/<name>.png, for looking at."""
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, name + ".png")
        write_png(path, self.width, self.height, self.rgb)
        return path


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    stride = width * 3
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


# --- how pixels look ---------------------------------------------------------

def is_black(p, tolerance=24):
    return max(p) <= tolerance


def is_lit(p):
    """Anything drawn, down to the darkest shading of a ball (not JPEG noise)."""
    return max(p) > 10


def is_white(p):
    """Text and bullets; brighter than any ball's highlight."""
    return min(p) >= 240


def is_grey(p):
    return max(p) - min(p) <= 30 and min(p) >= 60


def is_green(p):
    r, g, b = p
    return g >= 80 and g >= r + 40 and g >= b + 40
