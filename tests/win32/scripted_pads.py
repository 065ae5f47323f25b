"""zarnok.exe with pads the test scripts: the scripted XInput DLL stands in for Wine's
own in the Wine prefix's system folder, the only place the game takes XInput from,
and Wine loads it in place of its own (WINEDLLOVERRIDES). The DLL answers from
pads.txt in a folder of the test's own, which the game's environment names to the DLL
and which is rewritten here as the test goes, and counts the game's calls in
calls.txt there. The Wine tests share the prefix one at a time (RESOURCE_LOCK), so no
other test's game meets the scripted DLL; one that finds it left behind by a pad test
that was killed sees no pads, and the prefix's fixture puts Wine's own back."""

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


XINPUT = "xinput1_4.dll"
# Wine's own XInput, put aside while the scripted one stands in for it.
WINES_XINPUT = XINPUT + ".wine"


def scripted_dll():
    """Built by the Windows test build beside zarnok.exe's build."""
    return os.path.join(os.path.dirname(wine_harness.program()), "test-pads", XINPUT)


def system_folder(prefix):
    """The prefix's system folder for 64-bit programs."""
    return os.path.join(prefix, "drive_c", "windows", "system32")


def put_back_wines_xinput(prefix):
    """Wine's own XInput in the prefix's system folder again, wherever a pad test put
    the scripted one (a test killed before it could put it back included)."""
    folder = system_folder(prefix)
    if os.path.exists(os.path.join(folder, WINES_XINPUT)):
        os.replace(os.path.join(folder, WINES_XINPUT), os.path.join(folder, XINPUT))


def windows_path(path):
    """A path of this machine as Wine's programs name it: the drive Z: is the root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class PadFolder:
    """The scripted DLL in the prefix's system folder, with its pads in a folder of the
    test's own, until the context ends."""

    def __init__(self):
        self.folder = None
        self.pads = {}  # slot: (buttons, stick x)

    def __enter__(self):
        system = system_folder(wine_harness.prefix())
        put_back_wines_xinput(wine_harness.prefix())
        self.folder = tempfile.mkdtemp(prefix="brellix-pads-")
        try:
            os.replace(os.path.join(system, XINPUT), os.path.join(system, WINES_XINPUT))
            shutil.copy(scripted_dll(), os.path.join(system, XINPUT))
            self.write()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        put_back_wines_xinput(wine_harness.prefix())
        shutil.rmtree(self.folder, ignore_errors=True)

    def environment(self):
        """What the game's environment adds for the DLL: the folder of its pads."""
        return {"BRELLIX_SCRIPTED_PADS": windows_path(self.folder)}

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


def wine_environment(pads, native_first=()):
    """Wine in the tests' prefix, with the scripted DLL chosen over Wine's own XInput,
    and any other DLL of `native_first` chosen as Windows chooses: one of that name
    that the search order finds is taken before Wine's own."""
    env = wine_harness.wine_environment(wine_harness.prefix())
    env["WINEDLLOVERRIDES"] += ";%s=n,b" % ",".join(("xinput1_4",) + tuple(native_first))
    env.update(pads.environment())
    return env


class PadGame(wine_harness.WineGame):
    """zarnok.exe (or `command`, which starts it) with the scripted pads."""

    def __init__(self, server, pads, command=None, native_first=()):
        super().__init__(server)
        if command:
            self.command = command
        self.extra_env = wine_environment(pads, native_first)


def enter_game(stack, pads, command=None, native_first=()):
    """As wine_harness.enter_game, with the scripted pads."""
    server = stack.enter_context(xserver.XServer(1024, 768))
    stack.enter_context(wine_harness.window_manager(server))
    stack.callback(wine_harness.stop_wineserver)
    wine_harness.set_dpi(server, 96)
    game = stack.enter_context(PadGame(server, pads, command, native_first))
    game.wait_window()
    return game
