"""Where zarnok.exe takes the system's DLLs from, under Wine set to choose as Windows
does (a DLL of the name that the search order finds is taken before Wine's own): a
stranger's winmm.dll and xinput1_4.dll beside the program and in its current folder
are never loaded, and the game plays, its pad the scripted XInput of the system
folder. The control, a program that asks for the same DLLs by name alone, loads the
stranger's beside it: the setting is one where a stranger's DLL runs."""

import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from brellix_testing import harness
from brellix_testing import wine_harness

import gamepad_test
import scripted_pads as pads

STRANGERS = ("winmm", "xinput1_4")


def test_file(name):
    """Built by the Windows test build beside zarnok.exe's build."""
    return os.path.join(os.path.dirname(wine_harness.program()), "test-dlls", name)


class StrangersFolders:
    """Folders with the stranger's DLLs in them, until the context ends. Each DLL
    leaves a marker, "<its name>.ran", beside itself when it is loaded."""

    def __init__(self):
        self.folders = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for folder in self.folders:
            shutil.rmtree(folder, ignore_errors=True)

    def folder(self, *programs):
        """A new folder of the stranger's DLLs, with copies of `programs`."""
        folder = tempfile.mkdtemp(prefix="brellix-strangers-")
        self.folders.append(folder)
        for name in STRANGERS:
            shutil.copy(test_file("marker.dll"), os.path.join(folder, name + ".dll"))
        for program in programs:
            shutil.copy(program, folder)
        return folder

    def ran(self):
        """The stranger's DLLs that were loaded, by their markers' paths."""
        return sorted(path for folder in self.folders
                      for path in glob.glob(os.path.join(folder, "*.ran")))


class TheControl(unittest.TestCase):
    def test_a_program_asking_by_name_alone_loads_the_strangers_dlls_beside_it(self):
        with StrangersFolders() as strangers, pads.PadFolder() as scripted:
            beside = strangers.folder(test_file("search_order_probe.exe"))
            env = harness.game_environment(pads.wine_environment(scripted, STRANGERS))
            try:
                subprocess.run(["wine", os.path.join(beside, "search_order_probe.exe")],
                               cwd=beside, env=env, check=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=harness.WINDOW_TIMEOUT)
            finally:
                wine_harness.stop_wineserver()
            ran = [os.path.basename(path).lower() for path in strangers.ran()]
            self.assertEqual(ran, ["%s.dll.ran" % name for name in STRANGERS])


class TheGame(gamepad_test.PadCase):
    """The game from a folder of the stranger's DLLs, its current folder another."""

    def start_game(self, stack):
        self.strangers = stack.enter_context(StrangersFolders())
        beside = self.strangers.folder(wine_harness.program())
        current = self.strangers.folder()
        program = os.path.join(beside, os.path.basename(wine_harness.program()))
        return pads.enter_game(stack, self.pads, command=["env", "-C", current, "wine", program],
                               native_first=STRANGERS)

    def test_loads_none_of_the_strangers_dlls_and_plays_with_the_systems(self):
        # Both are asked for before the window is up.
        self.assertEqual(self.strangers.ran(), [])
        _, used = self.plugged_in()
        print("the scripted pad of the system folder moved the ship %.2f s after it was "
              "plugged in" % used)
        status, _ = self.game.close_and_time_exit()
        self.assertEqual(status, 0)
        self.assertEqual(self.strangers.ran(), [])


if __name__ == "__main__":
    wine_harness.run_tests()
