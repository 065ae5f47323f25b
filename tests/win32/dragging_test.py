"""zarnok.exe moved by its caption: the game plays on meanwhile; and its system menu
opens with a click on the caption's icon. Under a window manager
Wine leaves the moving to it; in a Wine desktop of its own Wine draws the caption and
moves the window itself, as Windows does, which is where a program's loop can stand
still until the mouse button goes up."""

import subprocess
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot
from brellix_testing import wine_harness
from brellix_testing import xserver

SCREEN = (1024, 768)
# The ship's top-left in the client area at 96 dpi, and the top row's at the start.
SHIP = (328, 576)
TOP_ROW = 8
STEP_PIXELS = 100 / 15
DRAG_SECONDS = 5.0


class Dragging(unittest.TestCase):
    def setUp(self):
        stack = ExitStack()
        self.addCleanup(stack.close)
        self.server = stack.enter_context(xserver.XServer(*SCREEN))
        stack.enter_context(wine_harness.window_manager(self.server))
        stack.callback(wine_harness.stop_wineserver)
        # Its own density, as every game sets, rather than the last test's in the prefix.
        wine_harness.set_dpi(self.server, 96)
        env = dict(harness.game_environment(wine_harness.wine_environment(wine_harness.prefix())),
                   DISPLAY=self.server.name)
        desktop = "/desktop=brellix,%dx%d" % SCREEN
        process = subprocess.Popen(["wine", "explorer", desktop, wine_harness.program()],
                                   env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        stack.callback(lambda: xserver.end_process(process))
        self.x = self.server.connect()
        stack.callback(self.x.close)

    def field(self):
        """Where the game's client area stands on the screen, found by its ship, and
        how many steps down its formation's top row is; None before it is drawn."""
        shot = Screenshot.of(self.x.screen().root)
        ship = shot.bounds(0, 0, shot.width, shot.height, harness.is_green)
        if ship is None:
            return None
        x, y = ship[0] - SHIP[0], ship[1] - SHIP[1]
        enemies = shot.bounds(x + 2, y + 2, x + 700, y + SHIP[1] - 20, harness.is_grey)
        if enemies is None:
            return None
        return (x, y), round((enemies[1] - y - TOP_ROW) / STEP_PIXELS)

    def test_the_formation_steps_on_while_the_window_is_dragged(self):
        (x, y), _ = xserver.poll(self.field, harness.WINDOW_TIMEOUT, what="the game drawn")
        time.sleep(1)
        (x, y), before = self.field()
        grip = (x + 300, y - 10)  # on the caption, which Wine draws above the client area
        self.server.xdotool("mousemove", str(grip[0]), str(grip[1]))
        time.sleep(0.3)
        self.server.xdotool("mousedown", "1")
        try:
            moves = int(DRAG_SECONDS / 0.1)
            for n in range(1, moves + 1):
                self.server.xdotool("mousemove", str(grip[0] + n), str(grip[1] + n))
                time.sleep(0.1)
            # The field as the window stands, still held by the caption.
            (moved_x, moved_y), during = self.field()
        finally:
            self.server.xdotool("mouseup", "1")
        print("moved by %d, %d; the formation from step %d to %d" %
              (moved_x - x, moved_y - y, before, during))
        self.assertGreater(moved_x - x, moves // 2, "the window did not follow the mouse")
        # A step every 2 s: two or three while the button was held.
        self.assertGreaterEqual(during - before, 2, "the game stood still in the move")

    def test_a_click_on_the_captions_icon_opens_the_system_menu(self):
        (x, y), _ = xserver.poll(self.field, harness.WINDOW_TIMEOUT, what="the game drawn")
        time.sleep(1)
        # A menu is a light panel over the field, whose balls have only specks of white.
        below_icon = (x + 2, y + 2, x + 120, y + 90)
        root = self.x.screen().root
        before = Screenshot.of(root).count(*below_icon, harness.is_white)
        self.server.xdotool("mousemove", str(x + 8), str(y - 10))
        self.server.xdotool("click", "1")
        xserver.poll(lambda: Screenshot.of(root).count(*below_icon, harness.is_white) >
                     before + 2000, 5, what="the system menu under the icon")
        Screenshot.of(root).save("wine_system_menu")
        self.server.xdotool("key", "Escape")


if __name__ == "__main__":
    wine_harness.run_tests()
