"""The checks of the game's Windows resources: every one in U.S. English, the version
record agreeing with the project's version, and the game's icon first. They run on the
compiled resource script (tests/packaging) and on the resources linked into zarnok.exe
(tests/win32)."""

import os

from brellix_testing import packaging_env as env
from brellix_testing import resource_file as res

LANGUAGE_US_ENGLISH = 0x0409
CODE_PAGE_UNICODE = 1200
VFT_APP = 1
VOS_NT_WINDOWS32 = 0x40004


def project_version():
    numbers = [int(part) for part in env.VERSION.split(".")]
    return tuple(numbers + [0] * (4 - len(numbers)))


class WindowsResourceChecks:
    """Cases on `self.resources`, the resource_file records that the TestCase taking
    them in reads in its setUpClass."""

    def of_type(self, kind):
        return [r for r in self.resources if r.type == kind]

    def version_info(self):
        records = self.of_type(res.RT_VERSION)
        self.assertEqual(len(records), 1)
        return res.read_version_info(records[0].data)

    def test_every_resource_is_in_us_english(self):
        self.assertTrue(self.resources)
        for resource in self.resources:
            with self.subTest(type=resource.type, name=resource.name):
                self.assertEqual(resource.language, LANGUAGE_US_ENGLISH)

    def test_fixed_version_numbers_are_the_projects(self):
        root = self.version_info()
        self.assertEqual(root.key, "VS_VERSION_INFO")
        fixed = res.read_fixed_file_info(root.value)
        self.assertEqual(fixed.signature, res.FIXED_FILE_INFO_SIGNATURE)
        self.assertEqual(fixed.file_version, project_version())
        self.assertEqual(fixed.product_version, project_version())
        self.assertEqual(fixed.file_type, VFT_APP)
        self.assertEqual(fixed.file_os, VOS_NT_WINDOWS32)

    def test_strings_of_the_us_english_table(self):
        major, minor = project_version()[:2]
        shown_version = "%d.%02d" % (major, minor)
        expected = {
            "FileVersion": shown_version,
            "ProductVersion": shown_version,
            "ProductName": "zarnok",
            "InternalName": "zarnok",
            "OriginalFilename": "zarnok",
        }
        table = self.version_info().child("StringFileInfo").child("040904B0")
        for key, value in expected.items():
            with self.subTest(key=key):
                string = table.child(key)
                self.assertTrue(string.is_text)
                self.assertEqual(string.text(), value)

    def test_translation_is_us_english_unicode(self):
        translation = self.version_info().child("VarFileInfo").child("Translation")
        self.assertEqual(translation.value, bytes.fromhex("0904b004"))
        self.assertEqual(int.from_bytes(translation.value[:2], "little"), LANGUAGE_US_ENGLISH)
        self.assertEqual(int.from_bytes(translation.value[2:], "little"), CODE_PAGE_UNICODE)

    def test_first_icon_group_holds_the_games_icon(self):
        # Numbered groups come before named ones, each kind in order.
        groups = sorted(self.of_type(res.RT_GROUP_ICON),
                        key=lambda r: (isinstance(r.name, str), r.name))
        self.assertTrue(groups, "no icon")
        entries = res.read_icon_group(groups[0].data)
        with open(os.path.join(env.SOURCE_DIR, "assets/icon.ico"), "rb") as ico:
            pictures = res.read_ico(ico.read())
        self.assertEqual([(e.width, e.height) for e in entries], [(32, 32)])
        self.assertEqual(len(entries), len(pictures))
        icons = {r.name: r.data for r in self.of_type(res.RT_ICON)}
        for entry, picture in zip(entries, pictures):
            self.assertEqual((entry.width, entry.height, entry.bit_count),
                             (picture.width, picture.height, picture.bit_count))
            self.assertEqual(icons.get(entry.icon_id), picture.image)
