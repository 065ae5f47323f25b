"""The You Lose box natively on Wayland (weston), as it comes while another client has
the keyboard: a Return typed meanwhile is that client's and leaves the box up; once
the player is back with the game, the box inside its window answers Return and play
goes on. (The game asks for attention too, which weston 10, without the activation
protocol, takes no notice of.)

A test build of the game loses some twelve seconds in; its trace on stderr tells when
the box is up, which the other client's window may hide."""

import os
import subprocess
import tempfile
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing import xserver

import wayland_boxes as boxes
import wayland_session as session

STEPS_TO_LOSS = 6
BOX_TIMEOUT = STEPS_TO_LOSS * 2 + 60
# weston's own client that logs its keyboard's focus and keys, in a small window, a line
# at a time.
OTHER_CLIENT = ["stdbuf", "-oL", "weston-eventdemo", "--width=80", "--height=60",
                "--log-focus", "--log-key"]


def trace(game):
    """What the game has written so far, read without moving the file's offset, which
    the game writes at too."""
    return os.pread(game.stderr_file.fileno(), 1 << 24, 0).decode(errors="replace")


class WaylandWaitingBox(unittest.TestCase):
    def test_the_box_waits_while_another_client_has_the_keyboard(self):
        with ExitStack() as stack:
            s = boxes.Session(stack, (session.SCALE,),
                              [harness.zarnok_path(), "losing", str(STEPS_TO_LOSS)],
                              {"ZARNOK_TRACE": "1"})
            s.window_on(0, session.CLIENT)
            env = dict(harness.game_environment(s.weston.client_env()), DISPLAY=s.server.name)
            log = stack.enter_context(tempfile.TemporaryFile())
            other = subprocess.Popen(OTHER_CLIENT, env=env, stdout=log,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
            try:
                xserver.poll(lambda: "box up" in trace(s.game), BOX_TIMEOUT, interval=0.2,
                             what="the box")
                s.weston.screenshot().save("wayland_box_with_another_client")
                self.assertIsNone(other.poll(), "weston-eventdemo ended by itself")
                s.server.xdotool("key", "Return")
                time.sleep(0.5)
                heard = os.pread(log.fileno(), 1 << 20, 0).decode(errors="replace")
                print("the other client heard:\n" + heard)
                self.assertIn("key: 28", heard, "the other client had no Return")
                self.assertNotIn("box closed", trace(s.game),
                                 "a Return in the other client answered the box")
            finally:
                xserver.end_process(other)
            # Gone, weston hands the keyboard back to the game's window once it has
            # taken in that the other has gone.
            time.sleep(1.0)
            s.dismiss()
            self.assertIn("box closed", trace(s.game))
            s.check_running()


if __name__ == "__main__":
    harness.run_tests()
