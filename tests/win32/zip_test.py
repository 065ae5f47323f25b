"""What a Windows player downloads: the zip that CPack packs from the Windows build, with
the program, the player's README.txt as it stands in packaging/windows and the licence,
both in Windows line endings, in a folder of the package's name."""

import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE_DIR = os.environ["BRELLIX_SOURCE_DIR"]
BUILD_DIR = os.environ["BRELLIX_BUILD_DIR"]
VERSION = os.environ["BRELLIX_VERSION"]
CPACK = os.environ.get("BRELLIX_CPACK", "cpack")
FOLDER = "brellix-%s-win64" % VERSION


def source_bytes(path):
    with open(os.path.join(SOURCE_DIR, path), "rb") as f:
        return f.read()


def has_windows_line_endings(text):
    """Every line ends in CR LF, the last one too, and no CR stands alone."""
    return (text.endswith(b"\r\n") and text.count(b"\n") == text.count(b"\r\n")
            and text.count(b"\r") == text.count(b"\r\n"))


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="brellix-zip-")
        packed = subprocess.run([CPACK, "-G", "ZIP", "-B", cls.scratch.name], cwd=BUILD_DIR,
                                capture_output=True, text=True)
        if packed.returncode != 0:
            sys.stderr.write(packed.stdout + packed.stderr)
            raise RuntimeError("cpack failed")
        cls.zip = zipfile.ZipFile(os.path.join(cls.scratch.name, FOLDER + ".zip"))

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()
        cls.scratch.cleanup()

    def member(self, name):
        return self.zip.read("%s/%s" % (FOLDER, name))

    def test_it_holds_the_program_the_readme_and_the_licence(self):
        files = sorted(n for n in self.zip.namelist() if not n.endswith("/"))
        self.assertEqual(files, ["%s/%s" % (FOLDER, n)
                                 for n in ("LICENSE.txt", "README.txt", "zarnok.exe")])

    def test_the_readme_is_the_players_byte_for_byte(self):
        readme = self.member("README.txt")
        self.assertEqual(readme, source_bytes("packaging/windows/README.txt"))
        self.assertTrue(has_windows_line_endings(readme))

    def test_the_licence_and_the_program_are_the_builds(self):
        licence = self.member("LICENSE.txt")
        self.assertTrue(has_windows_line_endings(licence))
        self.assertEqual(licence.replace(b"\r\n", b"\n"), source_bytes("LICENSE"))
        with open(os.path.join(BUILD_DIR, "zarnok.exe"), "rb") as program:
            self.assertEqual(self.member("zarnok.exe"), program.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
