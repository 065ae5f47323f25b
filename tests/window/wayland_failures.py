"""Wayland that fails the game. Where it cannot start (nobody listening on the socket
WAYLAND_DISPLAY names, a compositor without a keyboard: weston's headless back end)
the game runs on X11 if there is an X display, and says why in one line, or else
says so in one line and ends with status 1. A compositor that goes in play ends
the game at once with one line and status 1, never a signal or a wait."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from brellix_testing import harness
from brellix_testing import xserver
from brellix_testing.weston import SOCKET

import wayland_session as session

HEADLESS_SOCKET = "brellix-headless"


class DeadSocket:
    """A runtime directory with a socket file that nobody listens on, as a compositor
    that has crashed leaves behind."""

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="brellix-wayland-")
        os.chmod(self.runtime_dir, 0o700)
        open(os.path.join(self.runtime_dir, SOCKET), "w").close()
        return {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": SOCKET}

    def __exit__(self, *exc):
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


class HeadlessWeston:
    """weston's headless back end: a compositor with no seat, so no keyboard."""

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="brellix-wayland-")
        os.chmod(self.runtime_dir, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--socket=" + HEADLESS_SOCKET,
             "--idle-time=0"], env=dict(env, XDG_RUNTIME_DIR=self.runtime_dir),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        xserver.poll(lambda: os.path.exists(os.path.join(self.runtime_dir, HEADLESS_SOCKET)),
                     harness.WINDOW_TIMEOUT, what="weston's headless socket")
        return {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": HEADLESS_SOCKET}

    def __exit__(self, *exc):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(harness.EXIT_TIMEOUT)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


COMPOSITORS = {"a socket nobody listens on": DeadSocket,
               "weston's headless back end": HeadlessWeston}


def one_line(stderr):
    text = stderr.decode(errors="replace")
    lines = text.splitlines()
    return lines[0] if len(lines) == 1 and text.endswith("\n") else None


class WaylandThatCannotStart(unittest.TestCase):
    def test_the_game_runs_on_x11_and_says_why(self):
        for name, compositor in COMPOSITORS.items():
            with self.subTest(compositor=name), compositor() as wayland, \
                    xserver.XServer() as server, harness.Game(server, wayland) as game:
                game.wait_window()
                time.sleep(1)
                self.assertIsNone(game.process.poll(), "the game ended")
                game.stop()
                line = one_line(game.stderr)
                self.assertIsNotNone(line, game.stderr)
                self.assertIn("Wayland", line)
                self.assertTrue(line.endswith("running on X11"), line)

    def test_without_an_x_display_it_says_so_and_ends(self):
        for name, compositor in COMPOSITORS.items():
            with self.subTest(compositor=name), compositor() as wayland:
                done = subprocess.run([harness.zarnok_path()],
                                      env=harness.game_environment(wayland),
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      timeout=harness.WINDOW_TIMEOUT)
                self.assertEqual(done.returncode, 1, done.stderr)
                line = one_line(done.stderr)
                self.assertIsNotNone(line, done.stderr)
                self.assertIn("display", line)
                self.assertIn("Wayland", line)


class CompositorGoneInPlay(unittest.TestCase):
    def test_the_game_ends_at_once_with_one_line_and_status_1(self):
        with xserver.XServer(width=session.OUTPUT[0] * session.SCALE,
                             height=session.OUTPUT[1] * session.SCALE) as server, \
                session.Weston(server) as weston, \
                harness.Game(server, weston.client_env()) as game:
            xserver.poll(lambda: session.window_box(weston.screenshot()), harness.WINDOW_TIMEOUT,
                         interval=0.3, what="the game's window on weston's output")
            time.sleep(1)
            status, seconds = game.time_exit(
                first=lambda: os.killpg(weston.process.pid, signal.SIGKILL))
            print("ended %.2f s after weston was killed: %r" % (seconds, game.stderr))
            # An exit status, not a signal (nor a core), and not the 0 of a close.
            self.assertEqual(status, 1)
            self.assertLessEqual(seconds, 2)
            line = one_line(game.stderr)
            self.assertIsNotNone(line, game.stderr)
            self.assertIn("Wayland", line)


if __name__ == "__main__":
    harness.run_tests()
