"""The installed desktop entry: valid, naming the game, and pointing at a program and an
icon that the same installation holds, the icon at every size the theme is asked for."""

import configparser
import filecmp
import os
import stat
import xml.etree.ElementTree as ElementTree

from brellix_testing import packaging_env as env

DESKTOP_FILE = "share/applications/zarnok.desktop"
PROGRAM = "games/zarnok"
ICON_THEME = "share/icons/hicolor"
ICON_SIDES = [16, 24, 32, 48, 64, 128, 256]


def read_desktop_entry(path):
    parser = configparser.RawConfigParser(delimiters=("=",), comment_prefixes=("#",))
    parser.optionxform = str  # keys are case-sensitive
    parser.read(path, encoding="utf-8")
    return dict(parser["Desktop Entry"])


class DesktopEntry(env.InstalledTree):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.entry = read_desktop_entry(os.path.join(cls.prefix, DESKTOP_FILE))

    def test_desktop_file_validate_finds_nothing_to_say(self):
        result = env.run(["desktop-file-validate", self.installed(DESKTOP_FILE)])
        self.assertEqual(result.stdout + result.stderr, "")

    def test_keys(self):
        expected = {
            "Type": "Application",
            "Name": "Brellix",
            "Icon": "zarnok",
            "Terminal": "false",
            "Categories": "Game;ArcadeGame;",
        }
        for key, value in expected.items():
            with self.subTest(key=key):
                self.assertEqual(self.entry.get(key), value)

    def test_has_a_comment(self):
        self.assertTrue(self.entry.get("Comment", "").strip())

    def test_exec_is_the_full_path_of_the_installed_program(self):
        # A full path, so that the menu starts the game also where /usr/games is not on PATH.
        program = self.entry["Exec"]
        self.assertEqual(program, self.installed(PROGRAM))
        self.assertTrue(os.path.isfile(program), program)
        self.assertTrue(os.stat(program).st_mode & stat.S_IXUSR, "%s is not executable" % program)

    def test_icon_theme_has_the_picture_at_every_size(self):
        for side in ICON_SIDES:
            with self.subTest(side=side):
                icon = self.installed("%s/%dx%d/apps/%s.png" % (ICON_THEME, side, side,
                                                                self.entry["Icon"]))
                self.assertTrue(os.path.isfile(icon), icon)
                self.assertEqual(env.png_size(icon), (side, side))

    def test_icon_at_32_pixels_is_the_window_icon_picture(self):
        icon = self.installed("%s/32x32/apps/%s.png" % (ICON_THEME, self.entry["Icon"]))
        source = os.path.join(env.SOURCE_DIR, "assets/icon.png")
        self.assertTrue(filecmp.cmp(icon, source, shallow=False), "%s is not %s" % (icon, source))

    def test_scalable_icon_is_a_square_svg(self):
        icon = self.installed("%s/scalable/apps/%s.svg" % (ICON_THEME, self.entry["Icon"]))
        root = ElementTree.parse(icon).getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        left, top, width, height = (float(n) for n in root.get("viewBox").split())
        self.assertEqual((left, top), (0, 0))
        self.assertEqual(width, height)


if __name__ == "__main__":
    env.main(("desktop-file-validate", "desktop-file-utils"))
