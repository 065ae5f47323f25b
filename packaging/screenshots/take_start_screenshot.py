#!/usr/bin/python3
"""Photographs the game's starting scene for the AppStream metadata.

Usage: take_start_screenshot.py <zarnok executable> [<output png>]

Runs the game on an X server of its own (Xvfb, no window manager, so the window is its
client area alone), waits until the first wave stands drawn and still, and writes the
window's pixels as an RGB PNG, by default over packaging/screenshots/start.png.
Needs Xvfb and python3-xlib (Debian packages xvfb and python3-xlib)."""

import os
import struct
import subprocess
import sys
import time
import zlib

from Xlib import X, display as xdisplay

CAPTION = "Brellix"
CLIENT_SIZE = (705, 632)
TIMEOUT = 60.0
HERE = os.path.dirname(os.path.abspath(__file__))


def start_x_server():
    """Xvfb picks a free display itself and writes its number to the pipe."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end],
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        server.wait()
        sys.exit("Xvfb did not start")
    return server, ":" + number


def find_window(conn):
    for child in conn.screen().root.query_tree().children:
        if child.get_wm_name() == CAPTION and child.get_attributes().map_state == X.IsViewable:
            return child
    return None


def grab(window):
    """The window's pixels as RGB rows; a 24-bit Xvfb screen stores them as BGRX."""
    width, height = CLIENT_SIZE
    data = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
    rows = []
    for y in range(height):
        line = data[y * width * 4 : (y + 1) * width * 4]
        row = bytearray(width * 3)
        row[0::3] = line[2::4]
        row[1::3] = line[1::4]
        row[2::3] = line[0::4]
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, body):
        crc = zlib.crc32(kind + body)
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    width, height = CLIENT_SIZE
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    signature = b"\x89PNG\r\n\x1a\n"
    return signature + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def wait_for_still_scene(conn):
    """The first frame that is drawn (not one colour) and unchanged a moment later."""
    deadline = time.monotonic() + TIMEOUT
    previous = None
    while time.monotonic() < deadline:
        window = find_window(conn)
        if window is not None:
            geometry = window.get_geometry()
            if (geometry.width, geometry.height) != CLIENT_SIZE:
                sys.exit("the window is %dx%d" % (geometry.width, geometry.height))
            rows = grab(window)
            drawn = len(set(rows)) > 1
            if drawn and rows == previous:
                return rows
            previous = rows if drawn else None
        time.sleep(0.05)
    sys.exit("no still scene within %.0f s" % TIMEOUT)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    executable = os.path.abspath(sys.argv[1])
    output = sys.argv[2] if len(sys.argv) == 3 else os.path.join(HERE, "start.png")
    server, name = start_x_server()
    try:
        game = subprocess.Popen([executable], env=dict(os.environ, DISPLAY=name))
        try:
            conn = xdisplay.Display(name)
            rows = wait_for_still_scene(conn)
            conn.close()
        finally:
            game.terminate()
            game.wait()
    finally:
        server.terminate()
        server.wait()
    with open(output, "wb") as out:
        out.write(png(rows))
    print("wrote", output)


if __name__ == "__main__":
    main()
