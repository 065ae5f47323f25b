"""A close asked for while a message box is open: the box stays until it is
dismissed, and then the game ends with status 0, leaving no process behind.

The box is You Lose, which the formation brings when left alone for 122 s, as in
losing.py; nothing in the game brings a box sooner. One game waits for it, once."""

import os
import time
import unittest

from brellix_testing import harness
from brellix_testing import zarnok_scene as scene

# Long enough for the game to have ended, had the close not waited for the box.
BOX_KEPT_SECONDS = 2.0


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
    @classmethod
    def setUpClass(cls):
        cls.game = harness.start_game(cls)
        cls.game.wait_scene(lambda s: scene.formation_steps(s, 41) == 0, what="the start scene")

    def test_a_close_during_the_box_ends_the_game_once_the_box_is_dismissed(self):
        game = self.game
        box = game.wait_box(scene.LOSING_SECONDS + 60)
        session = game.process.pid  # the game leads a session of its own
        print("with the box up, the game's session holds %d processes" %
              len(session_members(session)))

        game.close_window()
        time.sleep(BOX_KEPT_SECONDS)
        if game.process.poll() is None:
            # Still running: then the box is up, waiting for its answer, and the end
            # comes once it has it.
            self.assertIsNotNone(game.top_level(harness.BOX_TITLE),
                                 "the box went away without being dismissed")
            game.focus(box)
            game.tap("Return")
            status, seconds = game.time_exit(harness.EXIT_TIMEOUT)
            print("exited %.0f ms after Return was pressed in the box" % (seconds * 1000))
        else:
            status = game.wait_exit(harness.EXIT_TIMEOUT)
            print("ended on the close request, box and all")
        self.assertEqual(status, 0, game.stderr.decode(errors="replace"))
        self.assertEqual(game.stderr, b"")
        self.assertEqual(session_members(session), [], "processes of the game are left")


if __name__ == "__main__":
    harness.run_tests()
