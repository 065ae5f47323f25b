"""The score read from the game's own digits: the font the running game has open is
opened again through SDL2_ttf, the library it draws with, at the same size; each
digit it draws is the model against which the label's glyphs on the screen are read."""

import ctypes
import ctypes.util
import os

# The score label's font: 18 points, laid out at 96 dpi a pixel of the layout.
POINTS = 18
REFERENCE_DPI = 96
# A pixel of the caption: white, drawn over black, brighter than the shading at its
# edges (which a screenshot's scaling or a compositor may shift).
INK = 240


class _Colour(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8),
                ("a", ctypes.c_uint8)]


class _Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p),
                ("w", ctypes.c_int), ("h", ctypes.c_int), ("pitch", ctypes.c_int),
                ("pixels", ctypes.c_void_p)]


_ttf = ctypes.CDLL(ctypes.util.find_library("SDL2_ttf-2.0") or "libSDL2_ttf-2.0.so.0")
_ttf.TTF_OpenFontIndexDPI.restype = ctypes.c_void_p
_ttf.TTF_OpenFontIndexDPI.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_long,
                                      ctypes.c_uint, ctypes.c_uint]
_ttf.TTF_RenderUTF8_Blended.restype = ctypes.POINTER(_Surface)
_ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, _Colour]
_ttf.TTF_CloseFont.argtypes = [ctypes.c_void_p]
_sdl = ctypes.CDLL(ctypes.util.find_library("SDL2-2.0") or "libSDL2-2.0.so.0")
_sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(_Surface)]
_sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(_Surface)
_sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(_Surface), ctypes.c_uint32,
                                          ctypes.c_uint32]
_ARGB8888 = 0x16362004
if _ttf.TTF_Init() != 0:
    raise RuntimeError("SDL2_ttf cannot start")


def fonts_open(pid):
    """The font files process `pid` has open."""
    found = []
    folder = "/proc/%d/fd" % pid
    for fd in os.listdir(folder):
        try:
            target = os.readlink(os.path.join(folder, fd))
        except OSError:
            continue
        if target.lower().endswith((".ttf", ".otf", ".ttc", ".pfb")):
            found.append(target)
    return found


def _glyph_rows(font, text):
    """The ink of `text` as drawn in white by SDL2_ttf: a list of rows of booleans."""
    drawn = _ttf.TTF_RenderUTF8_Blended(font, text.encode(), _Colour(255, 255, 255, 255))
    if not drawn:
        raise RuntimeError("SDL2_ttf cannot draw %r" % text)
    try:
        argb = _sdl.SDL_ConvertSurfaceFormat(drawn, _ARGB8888, 0)
    finally:
        _sdl.SDL_FreeSurface(drawn)
    try:
        s = argb.contents
        rows = []
        for y in range(s.h):
            row = ctypes.string_at(s.pixels + y * s.pitch, s.w * 4)
            rows.append([row[x * 4 + 3] >= INK for x in range(s.w)])  # alpha, little-endian
        return rows
    finally:
        _sdl.SDL_FreeSurface(argb)


def _crop(rows):
    """The smallest box around the ink: (rows, left, top), or None without ink."""
    ys = [y for y, row in enumerate(rows) if any(row)]
    if not ys:
        return None
    xs = [x for row in rows for x, ink in enumerate(row) if ink]
    x0, x1 = min(xs), max(xs) + 1
    return [row[x0:x1] for row in rows[ys[0]:ys[-1] + 1]], x0, ys[0]


class Digits:
    """The ten digits of a font file at a scale, as models of ink."""

    def __init__(self, path, scale=1):
        dpi = REFERENCE_DPI * scale
        font = _ttf.TTF_OpenFontIndexDPI(path.encode(), POINTS, 0, dpi, dpi)
        if not font:
            raise RuntimeError("SDL2_ttf cannot open %s" % path)
        try:
            self.models = {str(d): _crop(_glyph_rows(font, str(d)))[0] for d in range(10)}
        finally:
            _ttf.TTF_CloseFont(font)

    def read(self, ink):
        """The number that `ink` (rows of booleans: the label's box) shows, or None
        where a glyph is like no digit."""
        cropped = _crop(ink)
        if cropped is None:
            return None
        rows = cropped[0]
        width = len(rows[0])
        columns = [any(row[x] for row in rows) for x in range(width)]
        text = ""
        x = 0
        while x < width:
            if not columns[x]:
                x += 1
                continue
            end = x
            while end < width and columns[end]:
                end += 1
            glyph = _crop([row[x:end] for row in rows])[0]
            digit = self._nearest(glyph)
            if digit is None:
                return None
            text += digit
            x = end
        return int(text) if text else None

    def _nearest(self, glyph):
        best, best_cost = None, None
        for digit, model in self.models.items():
            cost = _difference(glyph, model)
            if best_cost is None or cost < best_cost:
                best, best_cost = digit, cost
        # A glyph is read as the model it differs least from, and only where that
        # difference is a small part of it.
        area = len(glyph) * len(glyph[0])
        return best if best_cost <= area // 5 else None


def _difference(a, b):
    """Pixels that differ between two ink boxes laid on each other at the best of a
    few shifts, those outside the smaller one counted as differing."""
    best = None
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            h = max(len(a), len(b) + dy)
            w = max(len(a[0]), len(b[0]) + dx)
            cost = 0
            for y in range(min(0, dy), h):
                for x in range(min(0, dx), w):
                    ia = 0 <= y < len(a) and 0 <= x < len(a[0]) and a[y][x]
                    yb, xb = y - dy, x - dx
                    ib = 0 <= yb < len(b) and 0 <= xb < len(b[0]) and b[yb][xb]
                    cost += ia != ib
            if best is None or cost < best:
                best = cost
    return best
