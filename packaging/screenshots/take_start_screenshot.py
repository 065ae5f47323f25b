#!/usr/bin/python3
"""Photographs the game's starting scene for the AppStream metadata.

Usage: take_start_screenshot.py <zarnok executable> [<output png>]

Runs the game on an X server of its own (Xvfb, no window manager, so the window is its
client area alone), waits until the first wave stands drawn and still, and writes the
window's pixels as an RGB PNG, by default over packaging/screenshots/start.png.
Needs Xvfb and python3-xlib (Debian packages xvfb and python3-xlib), and tests/support on
the PYTHONPATH: `cmake --build build/test --target start_screenshot` runs it so, on the
test build's zarnok."""

import os
import subprocess
import sys
import time

from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver

HERE = os.path.dirname(os.path.abspath(__file__))
CAPTION = "Brellix"
CLIENT_SIZE = (705, 632)
TIMEOUT = 60.0


def wait_for_still_scene(conn):
    """The first frame that is drawn (not one colour) and unchanged a moment later."""
    deadline = time.monotonic() + TIMEOUT
    previous = None
    while time.monotonic() < deadline:
        window = xserver.top_level(conn, CAPTION)
        if window is not None:
            shot = Screenshot.of(window)
            if (shot.width, shot.height) != CLIENT_SIZE:
                sys.exit("the window is %dx%d" % (shot.width, shot.height))
            drawn = shot.rgb != shot.rgb[:3] * (shot.width * shot.height)
            if drawn and previous is not None and shot.rgb == previous.rgb:
                return shot
            previous = shot if drawn else None
        time.sleep(0.05)
    sys.exit("no still scene within %.0f s" % TIMEOUT)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    executable = os.path.abspath(sys.argv[1])
    output = sys.argv[2] if len(sys.argv) == 3 else os.path.join(HERE, "start.png")
    with xserver.XServer() as server:
        game = subprocess.Popen([executable], env=server.environment())
        try:
            conn = server.connect()
            shot = wait_for_still_scene(conn)
            conn.close()
        finally:
            game.terminate()
            game.wait()
    # The smallest file, as it is committed.
    shot.write_png(output, compression=9)
    print("wrote", output)


if __name__ == "__main__":
    main()
