"""Pictures of windows on an X server, to be read pixel by pixel and written as PNG
files for people to look at."""

import os
import struct
import zlib

from Xlib import X

# Where the tests leave their pictures: the build's screenshots folder, which the test
# run names, else beside the test's output.
SCREENSHOTS = os.environ.get("BRELLIX_SCREENSHOTS") or os.path.join(os.getcwd(), "screenshots")


def rgb_from_bgrx(data, width, height):
    """RGB bytes, 3 a pixel, of a 32-bit ZPixmap: Xvfb's 24-bit screen keeps each
    pixel as B, G, R, unused."""
    if len(data) != width * height * 4:
        raise AssertionError("expected a 32-bit image of %dx%d" % (width, height))
    rgb = bytearray(width * height * 3)
    rgb[0::3] = data[2::4]
    rgb[1::3] = data[1::4]
    rgb[2::3] = data[0::4]
    return bytes(rgb)


class Screenshot:
    """A window's client area as RGB rows."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, 3 a pixel, row after row

    @classmethod
    def of(cls, window):
        geometry = window.get_geometry()
        w, h = geometry.width, geometry.height
        image = window.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF)
        return cls(w, h, rgb_from_bgrx(image.data, w, h))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def region(self, x0, y0, x1, y1):
        """The pixels of [x0, x1) x [y0, y1), clipped to the image, row by row."""
        x0, y0 = max(x0, 0), max(y0, 0)
        x1, y1 = min(x1, self.width), min(y1, self.height)
        return [self.rgb[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
                for y in range(y0, y1)]

    def count(self, x0, y0, x1, y1, test):
        n = 0
        for row in self.region(x0, y0, x1, y1):
            for i in range(0, len(row), 3):
                if test((row[i], row[i + 1], row[i + 2])):
                    n += 1
        return n

    def bounds(self, x0, y0, x1, y1, test, leave_out=None):
        """The smallest box (x0, y0, x1, y1) holding every pixel that passes
        `test` within the given rectangle, pixels inside the box `leave_out` aside,
        or None."""
        found = None
        for dy, row in enumerate(self.region(x0, y0, x1, y1)):
            for i in range(0, len(row), 3):
                x, y = max(x0, 0) + i // 3, max(y0, 0) + dy
                if leave_out and leave_out[0] <= x < leave_out[2] and \
                        leave_out[1] <= y < leave_out[3]:
                    continue
                if test((row[i], row[i + 1], row[i + 2])):
                    if found is None:
                        found = [x, y, x + 1, y + 1]
                    else:
                        found = [min(found[0], x), min(found[1], y),
                                 max(found[2], x + 1), max(found[3], y + 1)]
        return tuple(found) if found else None

    def save(self, name):
        """Writes the picture as screenshots/<name>.png, for looking at."""
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, name + ".png")
        self.write_png(path)
        return path

    def write_png(self, path, compression=6):
        """An 8-bit RGB PNG file, without a colour profile: the pixels as they are."""
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + \
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        stride = self.width * 3
        raw = b"".join(b"\0" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, compression)))
            f.write(chunk(b"IEND", b""))
