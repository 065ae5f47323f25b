"""Settings and surroundings gone wrong, each a case of its own: the game either plays
as it should, saying in one line what it did not use, or says in one line what it
lacks and ends with status 1 before any window opens. Never a crash, a hang, a blank
score or a word that blames the wrong thing."""

import os
import resource
import string
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X

from brellix_testing import harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

import made_fonts

# Desktops' Xft.dpi values that no screen has: the game draws at 1x and says so, with the
# value as its line quotes it. Control characters come escaped, so that a terminal runs
# none of them (a colour, a title, a line written over).
IGNORED_XFT_DPI = [(value, '"%s"' % value) for value in
                   ["0", "-1", "abc", "1e9", "1e300", "1", "nan"]] + [
    ("\x1b[31m1e9\x1b[0m", r'"\x1B[31m1e9\x1B[0m"'),
    ("\x1b]0;owned\x07", r'"\x1B]0;owned\x07"'),
    ("96\r\x1b[2K", r'"96\r\x1B[2K"'),
    ('9"6\\', r'"9\"6\\"'),
]

# (what, fonts as (file, family, characters[, damage]), exit status, words of the one line)
FONT_CASES = [
    ("the only font has no digits",
     [("symbols.ttf", "MS Sans Serif", made_fonts.WITHOUT_DIGITS)], 1, 'lacks "0123456789"'),
    ("the only font has digits and nothing else",
     [("digits.ttf", "Digits", string.digits)], 1, 'lacks " !"#$%&'),
    ("no font at all", [], 1, "no font is installed"),
    ("the nearest font has no digits, the next one has them",
     [("symbols.ttf", "MS Sans Serif", made_fonts.WITHOUT_DIGITS),
      ("plain.ttf", "Plain", made_fonts.PRINTABLE)], 0, None),
    ("the only font has every character and draws none",
     [("broken.ttf", "MS Sans Serif", made_fonts.PRINTABLE, made_fonts.BROKEN_LOCA)], 1,
     'draws nothing of "0123456789"'),
    ("the nearest font draws nothing, the next one draws",
     [("broken.ttf", "MS Sans Serif", made_fonts.PRINTABLE, made_fonts.BROKEN_LOCA),
      ("plain.ttf", "Plain", made_fonts.PRINTABLE)], 0, None),
]

# (what, descriptors the game may have open, the words of its one line): too few for
# the display's connections, too few for the fonts besides. The sanitised build's own
# check of a vtable wants a descriptor too: where it has none, it reports a fault that
# is not there, and that case tells nothing.
DESCRIPTOR_CASES = [
    ("ulimit -n 5", 5, "too many open files"),
    ("ulimit -n 6", 6, "too many open files"),
]
SANITISER_WITHOUT_DESCRIPTORS = b"<memory cannot be printed>"

# A value that has the game write a line on its log as it starts.
XFT_DPI_TO_TELL = "\x1b[31mabc"
# (what, how the game is started on the log it has): it plays, and a close ends it.
# A shell closes standard input, output and error; Python makes stderr a pipe whose
# reading end it has closed, with SIGPIPE back at its default action, which Python
# itself ignores and an exec would hand on.
STREAM_CASES = [
    ("started with descriptors 0 to 2 closed",
     ["sh", "-c", 'exec "$0" 0<&- 1>&- 2>&-']),
    ("stderr a pipe whose reader has gone",
     [sys.executable, "-c",
      "import os, signal, sys\n"
      "signal.signal(signal.SIGPIPE, signal.SIG_DFL)\n"
      "read_end, write_end = os.pipe()\n"
      "os.close(read_end)\n"
      "os.dup2(write_end, 2)\n"
      "os.execv(sys.argv[1], sys.argv[1:])"]),
]
# The game itself takes milliseconds; this is for a sanitised build's leak check at
# exit on a busy machine, as in closing_in_play.py. The fault it catches is an end that
# never comes.
CLOSE_BOUND = 5.0


class CreatedWindows:
    """Every window created on the server while it watches, as a window manager
    would see them come."""

    def __init__(self, server):
        self.x = server.connect()
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()

    def created(self):
        self.x.sync()
        windows = []
        while self.x.pending_events():
            event = self.x.next_event()
            if event.type == X.CreateNotify:
                windows.append(event.window)
        return windows

    def close(self):
        self.x.close()


def game_lines(stderr):
    """The game's own lines on stderr (a library may add one of its own)."""
    return [line for line in stderr.decode(errors="replace").splitlines()
            if line.startswith("zarnok:")]


class HostileSettings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = xserver.XServer()
        cls.server.__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)

    def run_to_exit(self, env=None, limit_descriptors=None):
        """Runs a game that is to end on its own before a window opens: its status,
        its stderr, and the windows it created meanwhile."""
        watch = CreatedWindows(self.server)
        try:
            def limited():
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit_descriptors,) * 2)
            done = subprocess.run(
                [harness.zarnok_path()],
                env=harness.game_environment(dict(env or {}, DISPLAY=self.server.name)),
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                timeout=harness.WINDOW_TIMEOUT,
                preexec_fn=limited if limit_descriptors else None)
            return done.returncode, done.stderr, watch.created()
        finally:
            watch.close()

    def assert_plays_and_closes(self, game):
        game.wait_window()
        geometry = game.window.get_geometry()
        self.assertEqual((geometry.width, geometry.height),
                         (harness.CLIENT_WIDTH, harness.CLIENT_HEIGHT))
        game.wait_scene(lambda s: scene.ship_drawn(s) and scene.score_pixels(s),
                        what="the ship and the score")
        status, _ = game.close_and_time_exit()
        self.assertEqual(status, 0, game.stderr.decode(errors="replace"))

    def test_an_implausible_xft_dpi_is_ignored_in_one_line(self):
        for value, shown in IGNORED_XFT_DPI:
            with self.subTest(xft_dpi=shown):
                self.server.set_resources("Xft.dpi:\t%s\n" % value)
                with harness.Game(self.server) as game:
                    self.assert_plays_and_closes(game)
                    lines = game.stderr.decode(errors="replace").splitlines()
                    print("Xft.dpi %s: %s" % (shown, lines))
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn("Xft.dpi %s is ignored" % shown, lines[0])
                    self.assertIn("96 is used", lines[0])
                    self.assertFalse([c for c in lines[0] if ord(c) < 0x20 or ord(c) == 0x7F],
                                     lines[0])
        self.server.set_resources("")

    def test_the_game_plays_without_standard_streams_or_a_reader_of_its_log(self):
        self.server.set_resources("Xft.dpi:\t%s\n" % XFT_DPI_TO_TELL)
        try:
            for what, starter in STREAM_CASES:
                with self.subTest(what), \
                        harness.Game(self.server, command=starter + [harness.zarnok_path()]) \
                        as game:
                    game.wait_window()
                    game.wait_scene(lambda s: scene.ship_drawn(s) and scene.score_pixels(s),
                                    what="the ship and the score")
                    status, seconds = game.close_and_time_exit()
                    print("%s: status %d, %.0f ms after the close" % (what, status,
                                                                      seconds * 1000))
                    self.assertEqual(status, 0, game.stderr.decode(errors="replace"))
                    self.assertLess(seconds, CLOSE_BOUND)
        finally:
            self.server.set_resources("")

    def test_fonts_without_the_characters_to_draw(self):
        for what, fonts, expected_status, words in FONT_CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                env = {"FONTCONFIG_FILE": made_fonts.font_configuration(folder, fonts)}
                if expected_status == 0:
                    # The score is drawn, in the face that has its digits.
                    with harness.Game(self.server, env) as game:
                        self.assert_plays_and_closes(game)
                        self.assertEqual(game.stderr, b"")
                    continue
                status, stderr, created = self.run_to_exit(env)
                lines = game_lines(stderr)
                print("%s: %s" % (what, lines))
                self.assertEqual(status, expected_status, stderr)
                self.assertEqual(len(lines), 1, stderr)
                self.assertIn(words, lines[0])
                self.assertEqual(created, [], "a window was opened")

    def test_too_few_descriptors_are_named_as_the_cause(self):
        told = 0
        for what, descriptors, words in DESCRIPTOR_CASES:
            with self.subTest(what):
                started = time.monotonic()
                status, stderr, created = self.run_to_exit(limit_descriptors=descriptors)
                lines = game_lines(stderr)
                print("%s: %s, after %.1f s" % (what, lines, time.monotonic() - started))
                if SANITISER_WITHOUT_DESCRIPTORS in stderr and not lines:
                    print("  (the sanitiser's own check had no descriptor)")
                    continue
                told += 1
                self.assertEqual(status, 1, stderr)
                self.assertEqual(len(lines), 1, stderr)
                self.assertIn(words, lines[0].lower())
                self.assertNotIn("no font is installed", lines[0])
                self.assertEqual(created, [], "a window was opened")
        self.assertGreater(told, 0, "no case left the game to say why")


if __name__ == "__main__":
    os.environ.setdefault("PYTHONDONTWRITEBYTECODE", "1")
    harness.run_tests()
