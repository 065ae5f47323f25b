"""The game's pictures as the game itself decodes them: through SDL2_image, the
library it links, so that a window's pixels can be compared with them exactly."""

import ctypes
import ctypes.util
import os

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot

_RGB24 = 0x17101803  # SDL_PIXELFORMAT_RGB24


class _Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p),
                ("w", ctypes.c_int), ("h", ctypes.c_int), ("pitch", ctypes.c_int),
                ("pixels", ctypes.c_void_p)]


def _library(name, soname):
    return ctypes.CDLL(ctypes.util.find_library(name) or soname)


_sdl = _library("SDL2-2.0", "libSDL2-2.0.so.0")
_image = _library("SDL2_image-2.0", "libSDL2_image-2.0.so.0")
_image.IMG_Load.restype = ctypes.POINTER(_Surface)
_image.IMG_Load.argtypes = [ctypes.c_char_p]
_sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(_Surface)
_sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(_Surface), ctypes.c_uint32,
                                          ctypes.c_uint32]
_sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(_Surface)]
_sdl.SDL_GetError.restype = ctypes.c_char_p

_cache = {}


def decode(path):
    """An image file as a Screenshot, decoded by SDL2_image."""
    loaded = _image.IMG_Load(path.encode())
    if not loaded:
        raise RuntimeError("cannot decode %s: %s" % (path, _sdl.SDL_GetError().decode()))
    try:
        rgb = _sdl.SDL_ConvertSurfaceFormat(loaded, _RGB24, 0)
    finally:
        _sdl.SDL_FreeSurface(loaded)
    try:
        s = rgb.contents
        rows = [ctypes.string_at(s.pixels + y * s.pitch, s.w * 3) for y in range(s.h)]
        return Screenshot(s.w, s.h, b"".join(rows))
    finally:
        _sdl.SDL_FreeSurface(rgb)


def picture(name):
    """assets/<name> decoded, as a Screenshot-like image (width, height, rgb)."""
    if name not in _cache:
        _cache[name] = decode(os.path.join(harness.SOURCE_ROOT, "assets", name))
    return _cache[name]


def mismatches(shot, place, name, tolerance=2, leave_out=None):
    """How many pixels of the picture drawn with its top-left at `place` differ
    from the picture itself, by more than `tolerance` in any channel; those in the
    box `leave_out` (x0, y0, x1, y1 of the shot), where something may stand over
    the picture, are not compared."""
    pic = picture(name)
    x0, y0 = place
    if x0 < 0 or y0 < 0 or x0 + pic.width > shot.width or y0 + pic.height > shot.height:
        return pic.width * pic.height
    lx0, ly0, lx1, ly1 = leave_out or (0, 0, 0, 0)
    bad = 0
    for y in range(pic.height):
        got = shot.region(x0, y0 + y, x0 + pic.width, y0 + y + 1)[0]
        want = pic.rgb[y * pic.width * 3:(y + 1) * pic.width * 3]
        if got != want:
            covered = ly0 <= y0 + y < ly1
            bad += sum(1 for i in range(0, len(got), 3)
                       if not (covered and lx0 <= x0 + i // 3 < lx1) and
                       max(abs(got[i + c] - want[i + c]) for c in range(3)) > tolerance)
    return bad
