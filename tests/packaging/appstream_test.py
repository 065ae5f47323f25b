"""The installed AppStream metadata: accepted by appstreamcli, and agreeing with the desktop
entry, the program, the licence, the project's version and the screenshots in the tree."""

import configparser
import os
import xml.etree.ElementTree as ElementTree

from brellix_testing import packaging_env as env

METAINFO = "share/metainfo/zarnok.metainfo.xml"
SCREENSHOT = "packaging/screenshots/start.png"


class AppStreamMetadata(env.InstalledTree):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.component = ElementTree.parse(os.path.join(cls.prefix, METAINFO)).getroot()

    def desktop_entry(self):
        entry = configparser.RawConfigParser(delimiters=("=",))
        entry.optionxform = str
        entry.read(self.installed("share/applications/zarnok.desktop"), encoding="utf-8")
        return entry["Desktop Entry"]

    def text(self, path):
        element = self.component.find(path)
        self.assertIsNotNone(element, "no <%s>" % path)
        return (element.text or "").strip()

    def test_appstreamcli_raises_no_error_warning_or_info(self):
        # Offline, appstreamcli cannot fetch the screenshot; everything else it checks.
        # --strict fails on anything above a pedantic note (a style suggestion).
        env.run(["appstreamcli", "validate", "--no-net", "--strict", "--pedantic", "--explain",
                 self.installed(METAINFO)])

    def test_is_a_desktop_application_with_a_reverse_domain_id(self):
        self.assertEqual(self.component.get("type"), "desktop-application")
        self.assertRegex(self.text("id"), r"^[a-z]+(\.[a-z][a-z0-9_]*){2,}$")

    def test_launches_the_installed_desktop_entry(self):
        launchable = self.component.find("launchable[@type='desktop-id']")
        self.assertIsNotNone(launchable)
        desktop_id = launchable.text.strip()
        path = self.installed(os.path.join("share/applications", desktop_id))
        self.assertTrue(os.path.isfile(path), path)
        # The id ends in the desktop entry's own name, so the two are seen as one program.
        self.assertEqual(self.text("id").rsplit(".", 1)[1], desktop_id.removesuffix(".desktop"))
        self.assertEqual(self.text("name"), self.desktop_entry()["Name"])

    def test_provides_the_installed_program(self):
        binaries = [b.text.strip() for b in self.component.findall("provides/binary")]
        self.assertEqual(binaries, ["zarnok"])
        self.assertTrue(os.path.isfile(self.installed("games/zarnok")))

    def test_icon_and_categories_are_the_desktop_entrys(self):
        entry = self.desktop_entry()
        # A stock icon is looked up in the theme, where the desktop entry's tests find it.
        self.assertEqual(self.text("icon[@type='stock']"), entry["Icon"])
        categories = [c.text.strip() for c in self.component.findall("categories/category")]
        self.assertEqual(categories, [c for c in entry["Categories"].split(";") if c])

    def test_licences(self):
        self.assertEqual(self.text("metadata_license"), "CC0-1.0")
        self.assertEqual(self.text("project_license"), "MIT")
        with open(os.path.join(env.SOURCE_DIR, "LICENSE"), encoding="utf-8") as licence:
            self.assertEqual(licence.readline().strip(), "MIT License")

    def test_has_a_summary_a_description_and_a_content_rating(self):
        # The desktop entry's comment is the same summary, written once for both.
        self.assertEqual(self.text("summary"), env.SUMMARY)
        self.assertEqual(self.desktop_entry()["Comment"], env.SUMMARY)
        self.assertTrue(self.component.findall("description/p"))
        self.assertEqual(self.component.find("content_rating").get("type"), "oars-1.1")

    def test_release_is_the_projects_version(self):
        releases = self.component.findall("releases/release")
        self.assertEqual(len(releases), 1)
        self.assertEqual(releases[0].get("version"), env.VERSION)
        self.assertEqual(releases[0].get("date"), env.RELEASE_DATE)
        self.assertRegex(releases[0].get("date"), r"^\d{4}-\d{2}-\d{2}$")

    def test_every_screenshot_is_kept_in_the_tree_at_its_size(self):
        images = self.component.findall("screenshots/screenshot/image")
        self.assertGreater(len(images), 1)
        for image in images:
            url = image.text.strip()
            with self.subTest(url=url):
                self.assertRegex(url, r"^https://.*/packaging/screenshots/[a-z0-9_]+\.png$")
                kept = os.path.join(env.SOURCE_DIR, "packaging", "screenshots",
                                    url.rsplit("/", 1)[1])
                self.assertTrue(os.path.isfile(kept), kept)
                self.assertEqual((int(image.get("width")), int(image.get("height"))),
                                 env.png_size(kept))

    def test_screenshot_is_the_start_scene_kept_in_the_tree(self):
        image = self.component.find("screenshots/screenshot[@type='default']/image")
        self.assertIsNotNone(image)
        url = image.text.strip()
        self.assertTrue(url.startswith("https://"), url)
        self.assertTrue(url.endswith("/" + SCREENSHOT), url)
        kept = os.path.join(env.SOURCE_DIR, SCREENSHOT)
        self.assertTrue(os.path.isfile(kept), kept)
        size = env.png_size(kept)
        self.assertEqual(size, (705, 632))
        self.assertEqual((int(image.get("width")), int(image.get("height"))), size)


if __name__ == "__main__":
    env.main(("appstreamcli", "appstream"))
