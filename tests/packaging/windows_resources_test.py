"""The Windows resource script, compiled by Debian's cross windres: its version record in
U.S. English agrees with the project's version, and its icon is the game's."""

import os
import tempfile
import unittest

from brellix_testing import packaging_env as env
from brellix_testing import resource_file as res
from brellix_testing.windows_resources import WindowsResourceChecks

WINDRES = "x86_64-w64-mingw32-windres"
# The script as the build makes it from packaging/windows/zarnok.rc.in.
SCRIPT = "packaging/windows/zarnok.rc"


class WindowsResources(WindowsResourceChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="brellix-rc-") as scratch:
            compiled = os.path.join(scratch, "zarnok.res")
            # The host's preprocessor stands in for the cross gcc, which Debian packages
            # apart; the script needs no Windows headers. -I is what the build passes too.
            env.run([WINDRES, "--preprocessor=cpp", "-I", env.SOURCE_DIR, "-O", "res",
                     os.path.join(env.BUILD_DIR, SCRIPT), "-o", compiled])
            with open(compiled, "rb") as compiled_file:
                cls.resources = res.read_res(compiled_file.read())


if __name__ == "__main__":
    env.main((WINDRES, "binutils-mingw-w64-x86-64"), ("cpp", "cpp"))
