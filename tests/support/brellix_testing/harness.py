"""The game driver of the window tests: the game on an X server of the test's own,
its window found, read and photographed, and input sent to it. The Wine tests, the
benchmark and the packaging drive their programs through it too.

Every process started here is ended by the context managers, whatever happens."""

import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from contextlib import ExitStack

from Xlib import X, XK, Xutil, error as xerror
from Xlib.protocol import event as xevent

from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))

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
    server = stack.enter_context(xserver.XServer(**server_options))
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
        return xserver.top_level(self.x, title)

    def wait_window(self):
        """The game's window, once it is on the screen."""
        self.window = xserver.poll(lambda: self.top_level(CAPTION), WINDOW_TIMEOUT,
                                   what="the window titled %r" % CAPTION)
        return self.window

    def wait_box(self, timeout):
        return xserver.poll(lambda: self.top_level(BOX_TITLE), timeout, interval=0.2,
                            what="a message box titled %r" % BOX_TITLE)

    def screenshot(self):
        return Screenshot.of(self.window)

    def wait_scene(self, condition, timeout=WINDOW_TIMEOUT, what="the scene"):
        """The first screenshot that satisfies `condition`."""
        return xserver.poll(
            lambda: (lambda s: s if condition(s) else None)(self.screenshot()), timeout, what=what)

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
        self.server.xdotool(*args)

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
                xserver.poll(lambda: self.x.keysym_to_keycode(keysym), 5, what="the new key")
                time.sleep(0.3)  # for the game to read the new mapping
                return first + offset
        raise RuntimeError("no spare key code")


STOCK_OPENBOX_CONFIG = "/etc/xdg/openbox/rc.xml"


def openbox_config(folder, free_keys):
    """openbox's stock configuration without its bindings of `free_keys` (in its own
    names: "A-space"), which then go to the focused window."""
    with open(STOCK_OPENBOX_CONFIG, encoding="utf-8") as stock:
        config = stock.read()
    for key in free_keys:
        config, found = re.subn(r'<keybind key="%s">.*?</keybind>' % re.escape(key), "",
                                config, flags=re.S)
        assert found == 1, "openbox's configuration binds %s otherwise" % key
    path = os.path.join(folder, "rc.xml")
    with open(path, "w", encoding="utf-8") as out:
        out.write(config)
    return path


class WindowManager:
    """openbox on an X server, until the context ends; on its stock configuration, less
    the bindings of `free_keys`."""

    def __init__(self, server, free_keys=()):
        self.server = server
        self.free_keys = free_keys
        self.process = None
        self.folder = None

    def __enter__(self):
        env = dict(game_environment(), DISPLAY=self.server.name)
        self.folder = tempfile.TemporaryDirectory(prefix="brellix-openbox-")
        command = ["openbox", "--sm-disable"]
        if self.free_keys:
            command += ["--config-file", openbox_config(self.folder.name, self.free_keys)]
        self.process = subprocess.Popen(command, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        x = self.server.connect()
        try:
            check = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
            xserver.poll(lambda: x.screen().root.get_full_property(check, X.AnyPropertyType),
                         WINDOW_TIMEOUT, what="openbox to start")
        finally:
            x.close()
        return self

    def __exit__(self, *exc):
        try:
            xserver.end_process(self.process)
        finally:
            self.folder.cleanup()


class ManagedGame(Game):
    """The game under a window manager, which takes each window into a frame of its
    own: windows are found among the clients it lists, not the root's children, and
    the keyboard is the window manager's to give."""

    def top_level(self, title):
        clients = self.x.intern_atom("_NET_CLIENT_LIST")
        listed = self.x.screen().root.get_full_property(clients, X.AnyPropertyType)
        for window_id in listed.value if listed else []:
            window = self.x.create_resource_object("window", window_id)
            try:
                if xserver.window_title(self.x, window) == title and \
                        window.get_attributes().map_state == X.IsViewable:
                    return window
            except xerror.BadWindow:  # went away while being looked at
                pass
        return None

    def focus(self, window=None):
        """Asks the window manager to activate a window, as a click on it would."""
        target = window or self.window
        active = self.x.intern_atom("_NET_ACTIVE_WINDOW")

        def is_active():
            prop = self.x.screen().root.get_full_property(active, X.AnyPropertyType)
            return prop is not None and len(prop.value) > 0 and prop.value[0] == target.id

        self.xdotool("windowactivate", "--sync", str(target.id))
        xserver.poll(is_active, EXIT_TIMEOUT, what="the window to be active")

    def close_by_window_manager(self):
        """Asks the window manager to close the game's window, as a taskbar does; it
        then asks the window as its own close button does."""
        close = self.x.intern_atom("_NET_CLOSE_WINDOW")
        message = xevent.ClientMessage(window=self.window, client_type=close,
                                       data=(32, [X.CurrentTime, 2, 0, 0, 0]))
        self.x.screen().root.send_event(
            message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.flush()

    def frame_extents(self, window):
        """The window manager's frame around a window: left, right, top, bottom."""
        prop = window.get_full_property(self.x.intern_atom("_NET_FRAME_EXTENTS"),
                                        X.AnyPropertyType)
        return tuple(prop.value) if prop else (0, 0, 0, 0)

    def work_area(self):
        """The screen less the desktop's panels, as the window manager tells it:
        x, y, width, height."""
        prop = self.x.screen().root.get_full_property(self.x.intern_atom("_NET_WORKAREA"),
                                                      X.AnyPropertyType)
        return tuple(prop.value[:4])

    def place(self, window):
        """A window's client area on the screen: x, y, width, height."""
        geometry = window.get_geometry()
        at = self.x.screen().root.translate_coords(window, 0, 0)
        return at.x, at.y, geometry.width, geometry.height


class OtherClient:
    """Another X client with a window of its own, as another program on the desktop
    is: it can take the keyboard from the game or cover the game's window."""

    def __init__(self, server, place, size, colour=0xFF00FF, managed=False, as_placed=False):
        self.server = server
        self.managed = managed
        # Where a window manager takes it in: at `place` (as a user's choice), rather
        # than where the window manager would put a new window.
        self.as_placed = as_placed
        self.place = place
        self.size = size
        self.colour = colour
        self.x = None
        self.window = None

    def __enter__(self):
        self.x = self.server.connect()
        root = self.x.screen().root
        # Placed where asked, as there is no window manager to place it anyway; or
        # one that a window manager takes in, which gives it the keyboard as it does the
        # game's window.
        self.window = root.create_window(
            self.place[0], self.place[1], self.size[0], self.size[1], 0,
            self.x.screen().root_depth, background_pixel=self.colour,
            override_redirect=not self.managed,
            event_mask=X.ExposureMask | X.KeyPressMask | X.KeyReleaseMask)
        self.window.set_wm_name("another program")
        if self.as_placed:
            self.window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize,
                                            x=self.place[0], y=self.place[1],
                                            width=self.size[0], height=self.size[1])
        return self

    def show(self):
        self.window.map()
        self.x.sync()
        xserver.poll(lambda: self.window.get_attributes().map_state == X.IsViewable, 5,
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
