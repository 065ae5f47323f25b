"""Without a display the game says so in one line and exits with status 1,
rather than running where nobody sees it."""

import os
import subprocess
import tempfile
import unittest

from brellix_testing import harness


class NoDisplay(unittest.TestCase):
    def run_game(self, env):
        done = subprocess.run([harness.zarnok_path()], env=harness.game_environment(env),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=harness.WINDOW_TIMEOUT)
        return done.returncode, done.stdout, done.stderr.decode(errors="replace")

    def check(self, env):
        status, out, err = self.run_game(env)
        self.assertEqual(status, 1, err)
        self.assertEqual(out, b"")
        lines = err.splitlines()
        self.assertEqual(len(lines), 1, err)
        self.assertTrue(err.endswith("\n"), err)
        self.assertIn("display", lines[0])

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


if __name__ == "__main__":
    harness.run_tests()
