"""The Debian package CPack makes of the build: its control fields, the libraries it
depends on as dpkg-shlibdeps read them from the executable, and the files it holds."""

import glob
import os
import re
import tempfile
import unittest

import packaging_env as env

# The packages of the shared libraries the game loads, as Debian 12 names them.
RUNTIME_LIBRARIES = ["libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0", "libfontconfig1"]

INSTALLED_FILES = [
    "./usr/bin/zarnok",
    "./usr/share/applications/zarnok.desktop",
    "./usr/share/icons/hicolor/32x32/apps/zarnok.png",
    "./usr/share/metainfo/zarnok.metainfo.xml",
    "./usr/share/doc/brellix/copyright",
]


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._scratch = tempfile.TemporaryDirectory(prefix="brellix-deb-")
        out = cls._scratch.name
        # The build's own CPack settings, with one change: CPack runs the build's install
        # rules itself instead of first building the "preinstall" target, which would build
        # the whole tree again while other tests run from it.
        install_script = os.path.join(out, "install_build.cmake")
        with open(install_script, "w", encoding="utf-8") as script:
            script.write('set(CMAKE_INSTALL_PREFIX "${CPACK_PACKAGING_INSTALL_PREFIX}")\n'
                         'set(CMAKE_INSTALL_DO_STRIP "${CPACK_STRIP_FILES}")\n'
                         'include([==[%s]==])\n'
                         % os.path.join(env.BUILD_DIR, "cmake_install.cmake"))
        config = os.path.join(out, "config.cmake")
        with open(config, "w", encoding="utf-8") as settings:
            settings.write('include([==[%s]==])\n'
                           'set(CPACK_INSTALL_CMAKE_PROJECTS "")\n'
                           'set(CPACK_INSTALL_SCRIPTS [==[%s]==])\n'
                           % (os.path.join(env.BUILD_DIR, "CPackConfig.cmake"), install_script))
        # -B keeps CPack's staging area and the package out of the build directory.
        env.run([env.CPACK, "-G", "DEB", "-B", os.path.join(out, "package"), "--config", config])
        packages = glob.glob(os.path.join(out, "package", "*.deb"))
        if len(packages) != 1:
            raise AssertionError("expected one package, CPack made %s" % packages)
        cls.package = packages[0]
        cls.architecture = env.run(["dpkg", "--print-architecture"]).stdout.strip()

    @classmethod
    def tearDownClass(cls):
        cls._scratch.cleanup()

    def field(self, name):
        return env.run(["dpkg-deb", "-f", self.package, name]).stdout.strip()

    def test_control_fields(self):
        expected = {
            "Package": "brellix",
            "Version": env.VERSION,
            "Section": "games",
            "Architecture": self.architecture,
        }
        for name, value in expected.items():
            with self.subTest(field=name):
                self.assertEqual(self.field(name), value)

    def test_maintainer_is_a_name_and_an_address(self):
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")

    def test_description_has_a_summary_and_lines_that_fit(self):
        lines = self.field("Description").splitlines()
        self.assertGreater(len(lines), 1, "no long description")
        self.assertTrue(lines[0].strip())
        for line in lines:
            with self.subTest(line=line):
                self.assertLess(len(line), 80)

    def test_depends_on_the_sdl2_libraries(self):
        depends = [entry.strip() for entry in self.field("Depends").split(",")]
        names = [re.split(r"[\s(]", entry, maxsplit=1)[0] for entry in depends]
        for library in RUNTIME_LIBRARIES:
            with self.subTest(library=library):
                self.assertIn(library, names, depends)

    def test_holds_the_installed_files(self):
        listing = env.run(["dpkg-deb", "-c", self.package]).stdout.splitlines()
        modes = {line.split()[-1]: line.split()[0] for line in listing}
        for path in INSTALLED_FILES:
            with self.subTest(path=path):
                self.assertIn(path, modes)
                self.assertTrue(modes[path].startswith("-"), "%s is not a plain file" % path)
        self.assertEqual(modes["./usr/bin/zarnok"], "-rwxr-xr-x")


if __name__ == "__main__":
    env.main(("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev"), (env.CPACK, "cmake"))
