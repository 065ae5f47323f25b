"""The Windows program played under Wine, as the window tests play the Linux one: an
Xvfb of the test's own, with openbox on it (without a window manager Wine takes
seconds to take a window down), and zarnok.exe in the Wine prefix the tests share.

Usage of a test script: <script> path/to/zarnok.exe path/to/wine-prefix."""

import os
import subprocess
import sys
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness, xserver
from brellix_testing.screenshot import Screenshot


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


# openbox's stock configuration takes Alt+Space (its window menu) and Alt+F4 for
# itself: here the keys go to the game, as they do on Windows.
KEYS_LEFT_TO_THE_GAME = ("A-space", "A-F4")


def window_manager(server):
    """openbox for the Windows program, as Windows leaves the keys to it."""
    return harness.WindowManager(server, free_keys=KEYS_LEFT_TO_THE_GAME)


class WineGame(harness.ManagedGame):
    """zarnok.exe under Wine, with a window manager."""

    def __init__(self, server):
        super().__init__(server, wine_environment(prefix()), ["wine", program()])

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
    stack.enter_context(window_manager(server))
    # Ended with the game: the Wine server outlives the setting.
    stack.callback(stop_wineserver)
    set_dpi(server, dpi)
    game = stack.enter_context(WineGame(server))
    game.wait_window()
    return game


def check_box_title(case, screen, game, box):
    """The title "zarnok" whole in the window manager's title bar of the box: six
    letters of the active title's light ink, each as tall as a small letter at least,
    where a title cut short by the frame's buttons shows its ellipsis's low dots."""
    bx, by, bw, _ = game.place(box)
    _, _, top, _ = game.frame_extents(box)
    case.assertGreater(top, 0, "the box has a title bar")
    rows = screen.region(bx, by - top, bx + bw, by)
    columns = []
    for x in range(bw):
        ink = [y for y, row in enumerate(rows) if min(row[3 * x:3 * x + 3]) >= 230]
        columns.append((min(ink), max(ink)) if ink else None)
    letters, run = [], None
    for span in columns + [None]:
        if span is None:
            if run:
                letters.append(run[1] - run[0] + 1)
            run = None
        else:
            run = span if run is None else (min(run[0], span[0]), max(run[1], span[1]))
    tall = [h for h in letters if h >= 4]
    case.assertGreaterEqual(len(tall), 6, "the title's letters: heights %s" % letters)


def check_box(case, game, box, name):
    """The system's message box as the game shows it: centred over the game's window,
    its message centred over the button, and the game's window (frame and all) wholly
    on the work area; photographed alone and over the game's window."""
    time.sleep(0.5)  # placed and drawn
    shot = Screenshot.of(box)
    shot.save("wine_box_" + name)
    gx, gy, gw, gh = game.place(game.window)
    bx, by, bw, bh = game.place(box)
    print("%s: the game at (%d, %d) %d x %d, the box at (%d, %d) %d x %d" %
          (name, gx, gy, gw, gh, bx, by, bw, bh))
    case.assertLessEqual(abs((2 * bx + bw) - (2 * gx + gw)), 4, "off centre across")
    case.assertLessEqual(abs((2 * by + bh) - (2 * gy + gh)), 4, "off centre down")
    text = shot.bounds(0, 0, shot.width, shot.height * 2 // 5, lambda p: max(p) <= 100)
    case.assertIsNotNone(text, "no message")
    case.assertLessEqual(abs(text[0] + text[2] - shot.width), 3, text)

    screen = Screenshot.of(game.x.screen().root)
    check_box_title(case, screen, game, box)

    left, right, top, bottom = game.frame_extents(game.window)
    rows = screen.region(gx - left, gy - top, gx + gw + right, gy + gh + bottom)
    Screenshot(len(rows[0]) // 3, len(rows), b"".join(rows)).save("wine_box_over_game_" + name)
    ax, ay, aw, ah = game.work_area()
    case.assertGreaterEqual(gx - left, ax)
    case.assertGreaterEqual(gy - top, ay)
    case.assertLessEqual(gx + gw + right, ax + aw)
    case.assertLessEqual(gy + gh + bottom, ay + ah)
    return bw, bh
