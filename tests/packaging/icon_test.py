"""The icon as the generator drew it, read from the pixels of its 16 and 32 pixel
pictures: light outlines on dark grey, of a row of balls with a ball under it, drawn
crisp, and the same picture in the program file's, the window's and the page's icon."""

import os
import struct
import unittest
import zlib

from brellix_testing import packaging_env as env

THEME = "assets/hicolor/%dx%d/apps/zarnok.png"
SIDES = (16, 32)


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG file."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
            assert depth == 8 and colour in (2, 6), "an 8-bit RGB picture expected"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def is_line(p):
    return min(p) >= 0xC0


def is_ground(p):
    return max(p) <= 0x50 and max(p) - min(p) <= 8


def light_shapes(rows):
    """The light pixels in 8-connected shapes, each a list of (x, y)."""
    height, width = len(rows), len(rows[0])
    seen, shapes = set(), []
    for y in range(height):
        for x in range(width):
            if (x, y) in seen or not is_line(rows[y][x]):
                continue
            shape, todo = [], [(x, y)]
            seen.add((x, y))
            while todo:
                px, py = todo.pop()
                shape.append((px, py))
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        q = (px + dx, py + dy)
                        if 0 <= q[0] < width and 0 <= q[1] < height and q not in seen \
                                and is_line(rows[q[1]][q[0]]):
                            seen.add(q)
                            todo.append(q)
            shapes.append(shape)
    return shapes


def box_of(shape):
    xs, ys = [p[0] for p in shape], [p[1] for p in shape]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


class Icon(unittest.TestCase):
    def picture(self, side):
        width, height, rows = read_png(os.path.join(env.SOURCE_DIR, THEME % (side, side)))
        self.assertEqual((width, height), (side, side))
        return rows

    def test_a_light_outline_of_a_ball_under_a_row_of_balls_on_dark_grey(self):
        for side in SIDES:
            with self.subTest(side=side):
                rows = self.picture(side)
                pixels = [p for row in rows for p in row]
                self.assertGreater(sum(map(is_ground, pixels)), len(pixels) // 2,
                                   "the ground is not dark grey")
                shapes = sorted(light_shapes(rows), key=lambda s: (box_of(s)[1], box_of(s)[0]))
                self.assertEqual(len(shapes), 4, "a row of three balls and one under it")
                boxes = [box_of(s) for s in shapes]
                row, ball = boxes[:3], boxes[3]
                # The row: side by side at one height, evenly spaced, each a ring
                # around a dark middle.
                self.assertEqual(len({(b[1], b[3]) for b in row}), 1, boxes)
                self.assertLess(row[0][2], row[1][0])
                self.assertLess(row[1][2], row[2][0])
                self.assertEqual(row[1][0] - row[0][0], row[2][0] - row[1][0], boxes)
                # The ball: below the whole row, under its middle one, and larger.
                self.assertGreater(ball[1], row[0][3])
                self.assertEqual(ball[0] + ball[2], row[1][0] + row[1][2], boxes)
                self.assertGreater(ball[2] - ball[0], row[1][2] - row[1][0])
                for x0, y0, x1, y1 in boxes:
                    middle = rows[(y0 + y1) // 2][(x0 + x1) // 2]
                    self.assertTrue(is_ground(middle), "a filled ball, not an outline")

    def test_the_lines_are_crisp(self):
        # Outlines a pixel (16) or two (32) wide on the pixel grid: few pixels are
        # neither line nor ground, as a blurred picture's are.
        for side in SIDES:
            with self.subTest(side=side):
                pixels = [p for row in self.picture(side) for p in row]
                between = [p for p in pixels if not is_line(p) and not is_ground(p)]
                lines = [p for p in pixels if is_line(p)]
                print("%d px: %d line pixels, %d between" % (side, len(lines), len(between)))
                self.assertLess(len(between), len(lines) // 2)

    def test_the_program_the_window_and_the_page_show_the_same_picture(self):
        _, _, icon = read_png(os.path.join(env.SOURCE_DIR, "assets", "icon.png"))
        self.assertEqual(icon, self.picture(32))
        with open(os.path.join(env.SOURCE_DIR, "assets", "icon.ico"), "rb") as f:
            ico = f.read()
        _, kind, count = struct.unpack_from("<HHH", ico, 0)
        self.assertEqual((kind, count), (1, 1))
        width, height, _, _, _, bits, _, offset = struct.unpack_from("<BBBBHHII", ico, 6)
        self.assertEqual((width, height, bits), (32, 32, 24))
        colours = offset + struct.unpack_from("<I", ico, offset)[0]
        pixels = [[tuple(reversed(ico[colours + (31 - y) * 96 + x * 3:
                                      colours + (31 - y) * 96 + x * 3 + 3]))
                   for x in range(32)] for y in range(32)]
        self.assertEqual(pixels, icon)


if __name__ == "__main__":
    unittest.main(verbosity=2)
