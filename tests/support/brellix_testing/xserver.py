"""An X server of a caller's own, for whatever needs the game on a real display: the
window tests, the benchmark and the packaging's screenshot. Each starts its own Xvfb
on a display number the server picks itself, so that runs side by side never meet."""

import os
import select
import subprocess
import time

from Xlib import X, Xatom, display as xdisplay, error as xerror

# A loaded shared machine can take a long time to start anything.
START_TIMEOUT = 60.0
# For a command that should be over at once, such as an xdotool call.
COMMAND_TIMEOUT = 20.0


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


def end_process(process, grace=10):
    """Ends a process started here unless it has ended: asked to stop, then, after
    `grace` seconds, made to."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class XServer:
    """An Xvfb on a display number it picks itself, without a window manager and
    with no core fonts but the server's two built-in ones, as a desktop has that
    installed no font packages for X: nothing of the game's may need them (SDL's
    own message box does, and fails there).
    `dpi` is the size the server says its screen has; `xft_dpi` the density a
    desktop would set in the resource database (as xrdb does) before the game starts;
    `depth` the bits a pixel of its screen, and so of every visual it offers."""

    def __init__(self, width=1024, height=768, dpi=None, xft_dpi=None, depth=24):
        self.size = (width, height)
        self.depth = depth
        self.dpi = dpi
        self.xft_dpi = xft_dpi
        self.process = None
        self.name = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx%d" % (self.size + (self.depth,)), "-fp", "built-ins",
                 "-nolisten", "tcp", "-noreset"] +
                (["-dpi", str(self.dpi)] if self.dpi else []),
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + START_TIMEOUT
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
        if self.process:
            end_process(self.process)

    def connect(self):
        return xdisplay.Display(self.name)

    def environment(self):
        """The calling process's environment with this server as its display."""
        return dict(os.environ, DISPLAY=self.name)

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

    def xdotool(self, *args):
        """Keys and the pointer through XTEST, as a player's keyboard and mouse would
        send them: keys go to the focused window."""
        subprocess.run(["xdotool", *args], env=self.environment(), check=True,
                       timeout=COMMAND_TIMEOUT)


def window_title(x, window):
    """A window's title, as a window manager shows it: the UTF-8 one if it has one."""
    utf8 = window.get_full_property(x.intern_atom("_NET_WM_NAME"), x.intern_atom("UTF8_STRING"))
    if utf8 is not None:
        value = utf8.value
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    name = window.get_wm_name()
    return name.decode("latin-1") if isinstance(name, bytes) else name


def top_level(x, title):
    """The mapped top-level window of that title, or None. With no window manager, a
    program's windows are the root's own children."""
    try:
        for w in x.screen().root.query_tree().children:
            if window_title(x, w) == title and w.get_attributes().map_state == X.IsViewable:
                return w
    except xerror.BadWindow:  # went away while being looked at
        pass
    return None
