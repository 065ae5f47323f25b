"""The You Lose box under a window manager (openbox), as a desktop's own dialog: of
the dialog type, modal, transient for the game's window and of a fixed size, centred
over the game's window, with the message and an OK button that shows the focus; at
1x and on a 200 % desktop, where it is twice the size. The boxes are photographed
alone and over the game's window.

Both games start at once, so that they share the two minutes' wait for the box."""

import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver

import message_box

DESKTOPS = {
    "1x": dict(width=1024, height=768),
    "2x": dict(width=2560, height=1600, dpi=192, xft_dpi=192),
}


def crop(shot, x0, y0, x1, y1):
    rows = shot.region(x0, y0, x1, y1)
    return Screenshot(len(rows[0]) // 3, len(rows), b"".join(rows))


def atom_names(game, window, name):
    prop = window.get_full_property(game.x.intern_atom(name), game.x.intern_atom("ATOM"))
    return [game.x.get_atom_name(a) for a in prop.value] if prop else []


class DialogBox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.games = {}
        for name, options in DESKTOPS.items():
            server = stack.enter_context(xserver.XServer(**options))
            stack.enter_context(harness.WindowManager(server))
            cls.games[name] = stack.enter_context(harness.ManagedGame(server))
        for game in cls.games.values():
            game.wait_window()

    def test_the_box_is_a_modal_dialog_centred_over_the_game(self):
        sizes = {}
        for name, game in self.games.items():
            with self.subTest(desktop=name):
                box = game.wait_box(message_box.BOX_TIMEOUT)
                time.sleep(0.5)  # placed and drawn
                self.assertEqual(atom_names(game, box, "_NET_WM_WINDOW_TYPE"),
                                 ["_NET_WM_WINDOW_TYPE_DIALOG"])
                self.assertIn("_NET_WM_STATE_MODAL", atom_names(game, box, "_NET_WM_STATE"))
                self.assertEqual(box.get_wm_transient_for(), game.window)

                gx, gy, gw, gh = game.place(game.window)
                bx, by, bw, bh = game.place(box)
                hints = box.get_wm_normal_hints()
                self.assertEqual((hints.min_width, hints.min_height), (bw, bh))
                self.assertEqual((hints.max_width, hints.max_height), (bw, bh))
                print("%s: the game at (%d, %d) %d x %d, the box at (%d, %d) %d x %d" %
                      (name, gx, gy, gw, gh, bx, by, bw, bh))
                self.assertLessEqual(abs((2 * bx + bw) - (2 * gx + gw)), 4, "off centre across")
                self.assertLessEqual(abs((2 * by + bh) - (2 * gy + gh)), 4, "off centre down")

                # The keyboard is the box's, and its button says so with the ring.
                self.assertEqual(game.x.get_input_focus().focus, box)
                shot = Screenshot.of(box)
                shot.save("x11_box_" + name)
                parts = message_box.box_parts(shot)
                self.assertIsNotNone(parts["button"], "no focus ring")
                self.assertIsNotNone(parts["message"], "no message")
                self.assertIsNotNone(parts["label"], "no label on the button")
                sizes[name] = (bw, bh)

                left, right, top, _ = game.frame_extents(game.window)
                bottom = game.frame_extents(game.window)[3]
                screen = Screenshot.of(game.x.screen().root)
                crop(screen, gx - left, gy - top, gx + gw + right,
                     gy + gh + bottom).save("x11_box_over_game_" + name)
        if len(sizes) == 2:
            # Twice the pixels for the same box.
            (w1, h1), (w2, h2) = sizes["1x"], sizes["2x"]
            self.assertLessEqual(abs(w2 - 2 * w1), 8, sizes)
            self.assertLessEqual(abs(h2 - 2 * h1), 8, sizes)


if __name__ == "__main__":
    harness.run_tests()
