"""The Windows program played under Wine, as the window tests play the Linux one: an
Xvfb of the test's own, with openbox on it (without a window manager Wine takes
seconds to take a window down), and zarnok.exe in the Wine prefix the tests share.

Usage of a test script: <script> path/to/zarnok.exe path/to/wine-prefix."""

import os
import re
import subprocess
import sys
import tempfile
import unittest
from contextlib import ExitStack

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "window"))

import harness  # noqa: E402
import xserver  # noqa: E402
from Xlib import X, error as xerror  # noqa: E402


def wine_environment(prefix):
    """Wine in its own prefix, asking for nothing: no Mono or Gecko installer, and no
    debugging chatter."""
    return {"WINEPREFIX": prefix, "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEDEBUG": "-all"}


def program():
    return os.environ["ZARNOK_EXE"]


def prefix():
    return os.environ["BRELLIX_WINE_PREFIX"]


def run_tests():
    """Runs the calling script's TestCases; argv[1] is zarnok.exe, argv[2] the prefix."""
    if len(sys.argv) < 3:
        sys.exit("usage: %s path/to/zarnok.exe path/to/wine-prefix" % sys.argv[0])
    os.environ["ZARNOK_EXE"] = os.path.abspath(sys.argv[1])
    os.environ["BRELLIX_WINE_PREFIX"] = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


def stop_wineserver():
    """Ends the prefix's Wine processes and its server, so that the next test starts
    clean and nothing outlives the test."""
    env = dict(os.environ, **wine_environment(prefix()))
    subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=harness.EXIT_TIMEOUT)
    subprocess.run(["wineserver", "-w"], env=env, timeout=harness.EXIT_TIMEOUT)


def set_dpi(server, dpi):
    """The density Wine gives its screen, as the display settings of Windows set it.
    Every game sets its own, so that none inherits another's from the shared prefix.
    On the game's own display: the Wine processes this starts serve the game too."""
    env = dict(harness.game_environment(wine_environment(prefix())), DISPLAY=server.name)
    subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                    "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=harness.WINDOW_TIMEOUT)


# openbox's stock configuration, which takes Alt+Space (its window menu) and Alt+F4
# for itself: here the keys go to the game, as they do on Windows.
STOCK_OPENBOX_CONFIG = "/etc/xdg/openbox/rc.xml"
KEYS_LEFT_TO_THE_GAME = ("A-space", "A-F4")


def openbox_config(folder):
    """The stock configuration without the bindings of the keys the game is to get."""
    with open(STOCK_OPENBOX_CONFIG, encoding="utf-8") as stock:
        config = stock.read()
    for key in KEYS_LEFT_TO_THE_GAME:
        config, found = re.subn(r'<keybind key="%s">.*?</keybind>' % re.escape(key), "",
                                config, flags=re.S)
        assert found == 1, "openbox's configuration binds %s otherwise" % key
    path = os.path.join(folder, "rc.xml")
    with open(path, "w", encoding="utf-8") as out:
        out.write(config)
    return path


class WindowManager:
    """openbox on an X server, until the context ends."""

    def __init__(self, server):
        self.server = server
        self.process = None
        self.folder = None

    def __enter__(self):
        env = dict(harness.game_environment(), DISPLAY=self.server.name)
        self.folder = tempfile.TemporaryDirectory(prefix="brellix-openbox-")
        config = openbox_config(self.folder.name)
        self.process = subprocess.Popen(["openbox", "--sm-disable", "--config-file", config],
                                        env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        x = self.server.connect()
        try:
            check = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
            xserver.poll(lambda: x.screen().root.get_full_property(check, X.AnyPropertyType),
                         harness.WINDOW_TIMEOUT, what="openbox to start")
        finally:
            x.close()
        return self

    def __exit__(self, *exc):
        try:
            xserver.end_process(self.process)
        finally:
            self.folder.cleanup()


class WineGame(harness.Game):
    """zarnok.exe under Wine. The window manager takes each window into a frame of its
    own, so windows are found among the clients it lists, not the root's children."""

    def __init__(self, server):
        super().__init__(server, wine_environment(prefix()), ["wine", program()])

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
        self.xdotool("windowactivate", "--sync", str(target.id))
        xserver.poll(lambda: (self.x.screen().root.get_full_property(active, X.AnyPropertyType)
                              or None) and
                     self.x.screen().root.get_full_property(active, X.AnyPropertyType).value[0]
                     == target.id, harness.EXIT_TIMEOUT, what="the window to be active")

    def stop(self):
        try:
            super().stop()
        finally:
            stop_wineserver()


def start_game(case, screen=(1024, 768), dpi=96):
    """An X server with openbox and the game on it for a whole TestCase class (call
    from setUpClass); all of it ends when the class is done, or setting up fails."""
    stack = ExitStack()
    case.addClassCleanup(stack.close)
    return enter_game(stack, screen, dpi)


def enter_game(stack, screen=(1024, 768), dpi=96):
    """The game on a screen of that size and density, ended with `stack`."""
    server = stack.enter_context(xserver.XServer(*screen))
    stack.enter_context(WindowManager(server))
    # Ended with the game: the Wine server outlives the setting.
    stack.callback(stop_wineserver)
    set_dpi(server, dpi)
    game = stack.enter_context(WineGame(server))
    game.wait_window()
    return game
