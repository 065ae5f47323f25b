"""What a player reads: the Windows zip's README.txt, written for Windows players (with
Windows line endings, and no build steps), and the first part of README.md, which
takes a player from the source to playing."""

import os
import re
import subprocess
import unittest

from brellix_testing import packaging_env as env

WINDOWS_README = "packaging/windows/README.txt"
BUILD_WORDS = re.compile(r"\b(make|cmake|ctest|ci)\b", re.IGNORECASE)


def read(path):
    with open(os.path.join(env.SOURCE_DIR, path), "rb") as f:
        return f.read()


def players_part(readme):
    """README.md up to its developers' part."""
    return readme[:readme.index("\n## Build and test")]


class PlayerTexts(unittest.TestCase):
    def test_the_windows_readme_is_a_players_in_windows_line_endings(self):
        text = read(WINDOWS_README)
        self.assertTrue(text.endswith(b"\r\n"))
        self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "a line ends without CR")
        self.assertEqual(text.count(b"\r"), text.count(b"\r\n"), "a CR without LF")
        words = text.decode("utf-8")
        self.assertEqual(BUILD_WORDS.findall(words), [])
        for needed in ("zarnok.exe", "Windows 10", "1607", "Windows 11", "\"zarnok\"",
                       "Left arrow", "Space", "OK", "Alt+F4", "gamepad"):
            self.assertIn(needed, words)

    def test_the_windows_zip_is_packed_by_cpack(self):
        # What the zip step would do, printed rather than done. That the zip carries the
        # README byte for byte is read from the zip itself (tests/win32/zip_test.py).
        steps = subprocess.run(["make", "-n", "-C", env.SOURCE_DIR, "windows-zip"],
                               capture_output=True, text=True, check=True).stdout
        self.assertRegex(steps, r"cpack -G ZIP")

    def test_the_readme_starts_with_getting_the_source_and_playing(self):
        part = players_part(read("README.md").decode("utf-8"))
        for needed in ("git clone", "source archive", "make package", "make run", "make web",
                       "zarnok.exe", "green ball", "grey balls", "the title \"zarnok\"",
                       "You Lose", "You Win", "answer it first"):
            self.assertIn(needed, part)
        self.assertLess(part.index("git clone"), part.index("make package"))
        self.assertNotIn("ship along", part)


if __name__ == "__main__":
    unittest.main(verbosity=2)
