"""What the packaging tests share: the build they are given, the tools they need, a
temporary installation of the build, and the size of a PNG picture.

CMake hands each test the build directory, the source tree, the CMake and CPack
commands, the project's version and its summary through the environment."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get("BRELLIX_SOURCE_DIR", "")
BUILD_DIR = os.environ.get("BRELLIX_BUILD_DIR", "")
CMAKE = os.environ.get("BRELLIX_CMAKE", "cmake")
CPACK = os.environ.get("BRELLIX_CPACK", "cpack")
VERSION = os.environ.get("BRELLIX_VERSION", "")
RELEASE_DATE = os.environ.get("BRELLIX_RELEASE_DATE", "")
SUMMARY = os.environ.get("BRELLIX_SUMMARY", "")


def require_tools(*tools):
    """Ends the test run at once, saying what to install, when a tool is missing.

    Each tool is a pair (command, Debian package)."""
    missing = [(command, package) for command, package in tools if shutil.which(command) is None]
    if missing:
        for command, package in missing:
            print("missing tool: %s (Debian package %s)" % (command, package), file=sys.stderr)
        print("run scripts/install-deps.sh test", file=sys.stderr)
        sys.exit(1)


def run(command, **kwargs):
    """Runs a command, failing with its output when it fails."""
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s exited with %d\n%s%s" % (
            " ".join(command), result.returncode, result.stdout, result.stderr))
    return result


class InstalledTree(unittest.TestCase):
    """A TestCase whose class installs the build into a fresh prefix, removed afterwards."""

    @classmethod
    def setUpClass(cls):
        cls._scratch = tempfile.TemporaryDirectory(prefix="brellix-install-")
        cls.prefix = cls._scratch.name
        run([CMAKE, "--install", BUILD_DIR, "--prefix", cls.prefix])

    @classmethod
    def tearDownClass(cls):
        cls._scratch.cleanup()

    def installed(self, relative):
        return os.path.join(self.prefix, relative)


def png_size(path):
    """(width, height) from a PNG's header; fails on anything that is not a PNG."""
    with open(path, "rb") as picture:
        head = picture.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError("%s is not a PNG picture" % path)
    return struct.unpack(">II", head[16:24])


def main(*tools):
    """Checks the environment and the tools, then runs the calling script's TestCases."""
    for name, value in (("BRELLIX_SOURCE_DIR", SOURCE_DIR), ("BRELLIX_BUILD_DIR", BUILD_DIR),
                        ("BRELLIX_VERSION", VERSION)):
        if not value:
            sys.exit("%s is not set; run this test through ctest" % name)
    require_tools(*tools)
    unittest.main(module="__main__", verbosity=2)
