"""The installed desktop entry: valid, naming the game, and pointing at a program and an
icon that the same installation holds."""

import configparser
import filecmp
import os
import stat

import packaging_env as env

DESKTOP_FILE = "share/applications/zarnok.desktop"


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
            "Exec": "zarnok",
            "Icon": "zarnok",
            "Terminal": "false",
            "Categories": "Game;ArcadeGame;",
        }
        for key, value in expected.items():
            with self.subTest(key=key):
                self.assertEqual(self.entry.get(key), value)

    def test_has_a_comment(self):
        self.assertTrue(self.entry.get("Comment", "").strip())

    def test_exec_names_the_installed_program(self):
        program = self.installed(os.path.join("bin", self.entry["Exec"].split()[0]))
        self.assertTrue(os.path.isfile(program), program)
        self.assertTrue(os.stat(program).st_mode & stat.S_IXUSR, "%s is not executable" % program)

    def test_icon_is_the_games_32_pixel_picture(self):
        icon = self.installed("share/icons/hicolor/32x32/apps/%s.png" % self.entry["Icon"])
        self.assertTrue(os.path.isfile(icon), icon)
        self.assertEqual(env.png_size(icon), (32, 32))
        source = os.path.join(env.SOURCE_DIR, "assets/icon.png")
        self.assertTrue(filecmp.cmp(icon, source, shallow=False), "%s is not %s" % (icon, source))


if __name__ == "__main__":
    env.main(("desktop-file-validate", "desktop-file-utils"))
