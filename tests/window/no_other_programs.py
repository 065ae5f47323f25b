"""The game starts no other program. Without a session bus, libdbus, which SDL uses,
would start `dbus-launch --autolaunch`: the system's own where it is installed, else
the first on the PATH, and an empty entry in the PATH is the current directory. Here
a dbus-launch planted in the current directory leaves a mark when run; a control
program that asks libdbus for the session bus as SDL does shows that it would be
run, and the game, started the same way, plays without running it."""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from brellix_testing import harness
from brellix_testing import xserver

PLANTED = """#!/bin/sh
echo "$@" > "%s"
exit 1
"""
# A program that does what SDL's D-Bus use does at start-up: ask for the session bus.
CONTROL = """
import ctypes
dbus = ctypes.CDLL("libdbus-1.so.3")
error = ctypes.create_string_buffer(64)  # a DBusError, larger than it needs
dbus.dbus_error_init(error)
dbus.dbus_bus_get.restype = ctypes.c_void_p
dbus.dbus_bus_get(0, error)  # DBUS_BUS_SESSION
"""


def libdbus_present():
    try:
        ctypes.CDLL("libdbus-1.so.3")
        return True
    except OSError:
        return False


@unittest.skipIf(shutil.which("dbus-launch", path="/usr/bin:/bin"),
                 "the system's own dbus-launch is installed and would run first")
@unittest.skipUnless(libdbus_present(), "no libdbus: nothing would start dbus-launch")
@unittest.skipUnless(os.path.exists("/etc/machine-id") or
                     os.path.exists("/var/lib/dbus/machine-id"),
                     "no machine id: libdbus does not autolaunch without one")
class NoOtherPrograms(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.mark = os.path.join(self.folder.name, "dbus-launch-ran")
        planted = os.path.join(self.folder.name, "dbus-launch")
        with open(planted, "w") as f:
            f.write(PLANTED % self.mark)
        os.chmod(planted, 0o755)
        # No session bus, for the control and the game alike.
        bus = os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if bus is not None:
            self.addCleanup(os.environ.__setitem__, "DBUS_SESSION_BUS_ADDRESS", bus)
        # The current directory for whatever starts from here, as a player's shell
        # in a downloads folder would be.
        self.cwd = os.getcwd()
        os.chdir(self.folder.name)
        self.addCleanup(os.chdir, self.cwd)

    def environment(self, server):
        return dict(os.environ, DISPLAY=server.name, PATH=":/usr/bin:/bin")

    def test_a_dbus_launch_on_the_path_is_not_run(self):
        with xserver.XServer() as server:
            subprocess.run([sys.executable, "-c", CONTROL], env=self.environment(server),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=harness.WINDOW_TIMEOUT)
            self.assertTrue(os.path.exists(self.mark),
                            "the control did not run the planted dbus-launch: the test "
                            "shows nothing here")
            os.remove(self.mark)

            with harness.Game(server, {"PATH": ":/usr/bin:/bin"}) as game:
                game.wait_window()
                game.wait_scene(lambda s: s.count(0, 0, s.width, s.height, harness.is_lit) > 0,
                                what="the first frame")
                status, _ = game.close_and_time_exit()
            self.assertEqual(status, 0, game.stderr.decode(errors="replace"))
            self.assertEqual(game.stderr, b"")
            self.assertFalse(os.path.exists(self.mark), "the game ran the planted dbus-launch")


if __name__ == "__main__":
    harness.run_tests()
