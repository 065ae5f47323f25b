"""The Debian package CPack makes of the build: its control fields, the libraries it
depends on as dpkg-shlibdeps read them from the executable, the files it holds, and what
lintian, Debian's own checker, says of it."""

import glob
import gzip
import os
import re
import subprocess
import tempfile
import unittest

from brellix_testing import packaging_env as env

# The packages of the shared libraries the game loads, as Debian 12 names them.
RUNTIME_LIBRARIES = ["libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0", "libfontconfig1"]

PROGRAM = "./usr/games/zarnok"
MANUAL_PAGE = "./usr/share/man/man6/zarnok.6.gz"
CHANGELOG = "./usr/share/doc/brellix/changelog.gz"
COPYRIGHT = "./usr/share/doc/brellix/copyright"

INSTALLED_FILES = [
    PROGRAM,
    MANUAL_PAGE,
    CHANGELOG,
    COPYRIGHT,
    "./usr/share/applications/zarnok.desktop",
    "./usr/share/metainfo/zarnok.metainfo.xml",
    "./usr/share/icons/hicolor/scalable/apps/zarnok.svg",
] + ["./usr/share/icons/hicolor/%dx%d/apps/zarnok.png" % (side, side)
     for side in (16, 24, 32, 48, 64, 128, 256)]

# lintian's informational tags that the package keeps, each with the reason. Anything it
# reports beyond these, at any level, fails the test.
ACCEPTED_LINTIAN_TAGS = {
    # CPack strips with plain strip, which leaves the compiler's version note; a few bytes.
    "binary-has-unneeded-section",
}

# The sections a player looks for in the manual page, in its order.
MANUAL_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "BOXES", "ENVIRONMENT", "FILES",
                   "EXIT STATUS"]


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
        cls.contents = os.path.join(out, "contents")
        env.run(["dpkg-deb", "-x", cls.package, cls.contents])

    @classmethod
    def tearDownClass(cls):
        cls._scratch.cleanup()

    def unpacked(self, path):
        return os.path.join(self.contents, path)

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
        self.assertEqual(modes[PROGRAM], "-rwxr-xr-x")

    def test_lintian_reports_nothing_but_the_accepted_tags(self):
        # Informational and pedantic tags are shown too, so that a new one is read and
        # either fixed or given its reason above.
        result = subprocess.run(["lintian", "--display-info", "--pedantic", self.package],
                                capture_output=True, text=True)
        tags = re.findall(r"^([EWIPX]): \S+: (\S+)(.*)$", result.stdout, re.MULTILINE)
        unexpected = [" ".join(tag) for tag in tags if tag[1] not in ACCEPTED_LINTIAN_TAGS]
        self.assertEqual(unexpected, [], result.stdout + result.stderr)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_program_is_stripped(self):
        self.assertIn(", stripped", env.run(["file", "-b", self.unpacked(PROGRAM)]).stdout)

    def test_manual_page_has_the_players_sections_and_man_finds_it(self):
        with gzip.open(self.unpacked(MANUAL_PAGE), "rt", encoding="utf-8") as page:
            headings = [line[4:].strip().strip('"') for line in page if line.startswith(".SH ")]
        self.assertEqual(headings, MANUAL_SECTIONS)
        located = env.run(["man", "-M", self.unpacked("usr/share/man"), "-w", "6", "zarnok"])
        self.assertEqual(os.path.realpath(located.stdout.strip()),
                         os.path.realpath(self.unpacked(MANUAL_PAGE)))

    def test_changelog_names_this_version_first(self):
        with gzip.open(self.unpacked(CHANGELOG), "rt", encoding="utf-8") as changelog:
            first = changelog.readline()
        self.assertRegex(first, r"^brellix \(%s\) \w+; urgency=\w+$" % re.escape(env.VERSION))

    def test_copyright_is_machine_readable_with_the_licence_text(self):
        with open(self.unpacked(COPYRIGHT), encoding="utf-8") as copyright_file:
            paragraphs = copyright_file.read().split("\n\n")
        self.assertEqual(
            paragraphs[0].splitlines()[0],
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = dict(line.split(": ", 1) for line in paragraphs[1].splitlines())
        self.assertEqual(files["Files"], "*")
        self.assertEqual(files["License"], "Expat")
        licence = paragraphs[2].splitlines()
        self.assertEqual(licence[0], "License: Expat")
        # The text below the name, unfolded, is the LICENSE file's own text.
        text = "\n".join("" if line == " ." else line[1:] for line in licence[1:])
        with open(os.path.join(env.SOURCE_DIR, "LICENSE"), encoding="utf-8") as source:
            original = source.read()
        self.assertIn(text.strip(), original)
        self.assertIn("\nCopyright (c) %s\n" % files["Copyright"], original)


if __name__ == "__main__":
    env.main(("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev"), (env.CPACK, "cmake"),
             ("lintian", "lintian"), ("man", "man-db"), ("file", "file"))
