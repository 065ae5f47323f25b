"""zarnok.exe with pads the test scripts: a copy of the program in a folder of the
test's own, beside the scripted XInput DLL, which Wine loads in place of its own
(WINEDLLOVERRIDES). The DLL answers from pads.txt in that folder, rewritten here as
the test goes, and counts the game's calls in calls.txt."""

import os
import shutil
import tempfile
import time

from brellix_testing import wine_harness
from brellix_testing import xserver

DPAD_LEFT = 0x0004
DPAD_RIGHT = 0x0008
START = 0x0010
SOUTH = 0x1000  # XInput's A
STICK_FULL = 32767


def scripted_dll():
    """Built by the Windows test build beside zarnok.exe's build."""
    return os.path.join(os.path.dirname(wine_harness.program()), "test-pads", "xinput1_4.dll")


class PadFolder:
    """The folder, its program and its pads, until the context ends."""

    def __init__(self):
        self.folder = None
        self.pads = {}  # slot: (buttons, stick x)

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="brellix-pads-")
        shutil.copy(wine_harness.program(), self.folder)
        shutil.copy(scripted_dll(), self.folder)
        self.write()
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)

    def program(self):
        return os.path.join(self.folder, os.path.basename(wine_harness.program()))

    def write(self):
        lines = "".join("%d %x %d\n" % (slot, buttons, stick)
                        for slot, (buttons, stick) in sorted(self.pads.items()))
        path = os.path.join(self.folder, "pads.txt")
        with open(path + ".new", "w") as out:
            out.write(lines)
        os.replace(path + ".new", path)

    def plug_in(self, slot=0):
        self.pads[slot] = (0, 0)
        self.write()

    def pull_out(self, slot=0):
        del self.pads[slot]
        self.write()

    def set(self, slot=0, buttons=None, stick=None):
        old_buttons, old_stick = self.pads[slot]
        self.pads[slot] = (old_buttons if buttons is None else buttons,
                           old_stick if stick is None else stick)
        self.write()

    def press(self, button, slot=0):
        self.set(slot, buttons=self.pads[slot][0] | button)

    def release(self, button, slot=0):
        self.set(slot, buttons=self.pads[slot][0] & ~button)

    def calls(self):
        """The game's calls so far, by slot. The DLL rewrites the file at every call,
        so a read may find it cut short: it is read again."""
        deadline = time.monotonic() + 5
        while True:
            try:
                with open(os.path.join(self.folder, "calls.txt")) as f:
                    counts = [int(n) for n in f.read().split()]
                if len(counts) == 4:
                    return counts
            except (OSError, ValueError):
                pass
            if time.monotonic() > deadline:
                return [0, 0, 0, 0]
            time.sleep(0.01)


class PadGame(wine_harness.WineGame):
    """zarnok.exe started from the pads' folder, with the scripted DLL chosen."""

    def __init__(self, server, pads):
        super().__init__(server)
        self.command = ["wine", pads.program()]
        env = wine_harness.wine_environment(wine_harness.prefix())
        env["WINEDLLOVERRIDES"] += ";xinput1_4=n"
        self.extra_env = env


def enter_game(stack, pads):
    """As wine_harness.enter_game, with the pads' program."""
    server = stack.enter_context(xserver.XServer(1024, 768))
    stack.enter_context(wine_harness.window_manager(server))
    stack.callback(wine_harness.stop_wineserver)
    wine_harness.set_dpi(server, 96)
    game = stack.enter_context(PadGame(server, pads))
    game.wait_window()
    return game
