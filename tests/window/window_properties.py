"""The window as the desktop sees it: caption, client size, fixed size, icon."""

import os
import struct
import unittest

from Xlib import Xatom

from brellix_testing import harness
from brellix_testing import xserver


def icon_file_pixels(path):
    """The one 32x32 24-bit picture of a .ico file as ARGB values, top row first;
    pixels its mask leaves out are transparent (0)."""
    with open(path, "rb") as f:
        data = f.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1 and count == 1, "one icon expected"
    width, height, _, _, _, bits, _, offset = struct.unpack_from("<BBBBHHII", data, 6)
    assert (width, height, bits) == (32, 32, 24)
    header_size = struct.unpack_from("<I", data, offset)[0]
    colours = offset + header_size
    stride = 32 * 3
    mask = colours + stride * 32
    mask_stride = 4
    pixels = []
    for y in range(32):
        row = 31 - y  # bottom-up
        for x in range(32):
            b, g, r = data[colours + row * stride + x * 3:colours + row * stride + x * 3 + 3]
            hidden = data[mask + row * mask_stride + x // 8] >> (7 - x % 8) & 1
            pixels.append(0 if hidden else (0xFF << 24) | (r << 16) | (g << 8) | b)
    return pixels


class WindowProperties(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = harness.start_game(cls)
        cls.window = cls.game.window
        cls.x = cls.game.x

    def test_caption_is_Brellix(self):
        self.assertEqual(xserver.window_title(self.x, self.window), "Brellix")
        self.assertEqual(self.window.get_wm_name(), "Brellix")

    def test_client_area_is_705_by_632(self):
        geometry = self.window.get_geometry()
        self.assertEqual((geometry.width, geometry.height), (705, 632))

    def test_window_cannot_be_resized(self):
        hints = self.window.get_wm_normal_hints()
        self.assertIsNotNone(hints)
        self.assertEqual((hints.min_width, hints.min_height), (705, 632))
        self.assertEqual((hints.max_width, hints.max_height), (705, 632))

    def test_icon_is_the_32_by_32_picture_of_the_icon_file(self):
        prop = self.window.get_full_property(self.x.intern_atom("_NET_WM_ICON"),
                                             Xatom.CARDINAL)
        self.assertIsNotNone(prop, "no _NET_WM_ICON")
        values = list(prop.value)
        self.assertEqual(values[:2], [32, 32])
        self.assertEqual(len(values), 2 + 32 * 32)
        expected = icon_file_pixels(os.path.join(harness.SOURCE_ROOT, "assets", "icon.ico"))
        self.assertTrue(any(expected), "the icon file shows nothing")
        got = values[2:]
        # A transparent pixel's colour is nobody's concern.
        differing = [i for i in range(32 * 32)
                     if (got[i] >> 24) != (expected[i] >> 24)
                     or (expected[i] >> 24 and got[i] != expected[i])]
        self.assertEqual(differing[:10], [], "%d pixels differ" % len(differing))

    def test_window_is_a_normal_top_level_window(self):
        self.assertEqual(self.window.query_tree().parent, self.x.screen().root)
        self.assertFalse(self.window.get_attributes().override_redirect)


if __name__ == "__main__":
    harness.run_tests()
