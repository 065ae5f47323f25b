"""Makes the Wine prefix the Windows program's tests share, once: its first making
takes a while, so a test fixture does it before them. Wine asks for nothing in it:
no Mono or Gecko installer (WINEDLLOVERRIDES), and no display is given. A prefix
made before gets Wine's own XInput back, if a pad test was ended with its scripted
one in the prefix's system folder.

Usage: wine_prefix.py path/to/prefix"""

import os
import shutil
import subprocess
import sys

from brellix_testing import wine_harness

import scripted_pads

READY = ".brellix-ready"


def main():
    prefix = os.path.abspath(sys.argv[1])
    if os.path.exists(os.path.join(prefix, READY)):
        scripted_pads.put_back_wines_xinput(prefix)
        return
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(wine_harness.wine_environment(prefix))
    subprocess.run(["wineboot", "--init"], env=env, check=True, timeout=600)
    subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=600)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        sys.exit("wineboot made no prefix in %s" % prefix)
    with open(os.path.join(prefix, READY), "w"):
        pass


if __name__ == "__main__":
    main()
