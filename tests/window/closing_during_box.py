"""A close of the game's window asked for while the You Lose box is up: the box stays
until it is dismissed, and then the game ends at once with status 0, leaving no
process behind. Asked for as the window's close button asks on a bare X server, and
as a taskbar asks openbox, which then closes the window as its own close button does.

The game is the tests' build that loses four seconds after the start
(tests/window/virtual_pad_game.cpp, started "losing"); the game's end from the
dismissal on is timed."""

import os
import time
import unittest

from brellix_testing import harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# The losing build brings the box four seconds after the start.
BOX_TIMEOUT = harness.WINDOW_TIMEOUT
# Long enough for the game to have ended, had the close not waited for the box.
BOX_KEPT_SECONDS = 2.0
# The game ends within a tenth of a second of the dismissal; the bound is the closes'
# in play (closing_in_play.py), room for a sanitised build's leak check at exit on a
# busy machine; a close lost under the box never ends it.
EXIT_BOUND = 5.0


def losing_game():
    """The tests' build of the game, losing four seconds after the start."""
    return [harness.zarnok_path(), "losing"]


def session_members(session):
    """The processes still alive in a session: the game's own, and any it started."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:  # gone while being looked at
            continue
        if fields[0] != "Z" and int(fields[3]) == session:
            members.append(int(entry))
    return members


class ClosingDuringTheBox(unittest.TestCase):
    def close_under_the_box(self, game, ask_close):
        game.wait_window()
        game.wait_scene(scene.ship_drawn, what="the first frame")
        box = game.wait_box(BOX_TIMEOUT)
        session = game.process.pid  # the game leads a session of its own
        print("with the box up, the game's session holds %d processes" %
              len(session_members(session)))

        ask_close(game)
        time.sleep(BOX_KEPT_SECONDS)
        if game.process.poll() is not None:
            self.fail("the game ended before the box was answered, with status %r"
                      % game.wait_exit(1))
        self.assertIsNotNone(game.top_level(harness.BOX_TITLE),
                             "the box went away without being dismissed")
        self.assertIsNotNone(game.top_level(harness.CAPTION), "the game's window went away")

        game.focus(box)
        status, seconds = game.time_exit(first=lambda: game.tap("Return"))
        print("exited %.0f ms after Return was pressed in the box" % (seconds * 1000))
        self.assertEqual(status, 0, game.stderr.decode(errors="replace"))
        self.assertEqual(game.stderr, b"")
        self.assertLess(seconds, EXIT_BOUND)
        self.assertEqual(session_members(session), [], "processes of the game are left")

    def test_the_window_s_close_button_on_a_bare_server(self):
        with xserver.XServer() as server, harness.Game(server, command=losing_game()) as game:
            self.close_under_the_box(game, lambda g: g.close_window())

    def test_a_taskbar_s_close_under_openbox(self):
        with xserver.XServer() as server, harness.WindowManager(server), \
                harness.ManagedGame(server, command=losing_game()) as game:
            self.close_under_the_box(game, lambda g: g.close_by_window_manager())


if __name__ == "__main__":
    harness.run_tests()
