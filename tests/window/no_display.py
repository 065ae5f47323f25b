"""Without a display the game says so in one line and exits with status 1,
rather than running where nobody sees it; so it does on a display it cannot draw on,
and when its X server goes in play, in its own line rather than Xlib's."""

import os
import subprocess
import tempfile
import unittest

from brellix_testing import harness
from brellix_testing import xserver


class NoDisplay(unittest.TestCase):
    def run_game(self, env):
        done = subprocess.run([harness.zarnok_path()], env=harness.game_environment(env),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=harness.WINDOW_TIMEOUT)
        return done.returncode, done.stdout, done.stderr.decode(errors="replace")

    def check(self, env, words="display"):
        status, out, err = self.run_game(env)
        self.assertEqual(status, 1, err)
        self.assertEqual(out, b"")
        lines = err.splitlines()
        self.assertEqual(len(lines), 1, err)
        self.assertTrue(err.endswith("\n"), err)
        self.assertIn(words, lines[0])

    def test_no_display_at_all(self):
        # DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are all left out.
        self.check({})

    def test_no_display_in_a_desktop_session(self):
        # A login session's runtime directory, where a Wayland compositor would be.
        with tempfile.TemporaryDirectory() as runtime_dir:
            self.check({"XDG_RUNTIME_DIR": runtime_dir})

    def test_a_display_nobody_serves(self):
        number = next(n for n in range(4000, 5000)
                      if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                      and not os.path.exists("/tmp/.X%d-lock" % n))
        self.check({"DISPLAY": ":%d" % number})

    def test_sdl_told_to_draw_off_screen(self):
        for driver in ("offscreen", "dummy"):
            with self.subTest(driver=driver):
                self.check({"SDL_VIDEODRIVER": driver})

    def test_a_display_of_8_bits_a_pixel_is_named_as_the_cause(self):
        with xserver.XServer(depth=8) as server:
            self.check({"DISPLAY": server.name},
                       words="the display offers no 24- or 32-bit visual")


class DisplayLostInPlay(unittest.TestCase):
    def test_a_killed_x_server_ends_the_game_with_its_own_line_and_status_1(self):
        with xserver.XServer() as server, harness.Game(server) as game:
            game.wait_window()
            game.wait_scene(lambda s: s.count(0, 0, s.width, s.height, harness.is_lit) > 0,
                            what="the first frame")
            game.x.close()  # the test's own connection goes with the server
            game.x = None
            status, seconds = game.time_exit(first=server.process.kill)
            print("ended %.2f s after the X server was killed: %r" % (seconds, game.stderr))
            self.assertEqual(status, 1)
            lines = game.stderr.decode(errors="replace").splitlines()
            self.assertEqual(lines,
                             ["Run-time error '51': The connection to the X server was lost"])


if __name__ == "__main__":
    harness.run_tests()
