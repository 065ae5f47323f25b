"""The You Lose box on a bare desktop: 122 s into a game left alone, a window titled
"zarnok" over the game's, with the message and an OK button, holding the keyboard.
Each way of answering it dismisses it and play goes on; while it is up the game's
window answers the desktop's ping and draws itself again when uncovered.

Every case is a game of its own, all started at once, so that they share the two
minutes' wait for the box."""

import time
import unittest
from contextlib import ExitStack

from Xlib import X
from Xlib.protocol import event as xevent

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

BOX_TIMEOUT = scene.LOSING_SECONDS + 90


def is_ink(p):
    return max(p) <= 100


def is_focus_ring(p):
    r, g, b = p
    return b >= 150 and r <= 80


def press(name):
    return lambda game, box: game.tap(name)


def click_ok(game, box):
    button = box_parts(Screenshot.of(box))["button"]
    x, y = (button[0] + button[2]) // 2, (button[1] + button[3]) // 2
    game.xdotool("mousemove", "--window", str(box.id), str(x), str(y), "click", "1")


def close_button(game, box):
    """What a window manager sends when its close button on the box is pressed."""
    protocols = game.x.intern_atom("WM_PROTOCOLS")
    delete = game.x.intern_atom("WM_DELETE_WINDOW")
    box.send_event(xevent.ClientMessage(window=box, client_type=protocols,
                                        data=(32, [delete, X.CurrentTime, 0, 0, 0])),
                   event_mask=X.NoEventMask)
    game.x.flush()


DISMISSALS = {
    "Return": press("Return"),
    "the space bar": press("space"),
    "Escape": press("Escape"),
    "a click on OK": click_ok,
    "the box's close button": close_button,
}


def box_parts(shot):
    """The button (its focus ring's box), the message's ink above it and the label's
    ink inside it, each as (x0, y0, x1, y1)."""
    button = shot.bounds(0, 0, shot.width, shot.height, is_focus_ring)
    if button is None:
        return {"button": None, "message": None, "label": None}
    return {
        "button": button,
        "message": shot.bounds(0, 0, shot.width, button[1], is_ink),
        "label": shot.bounds(button[0] + 2, button[1] + 2, button[2] - 2, button[3] - 2, is_ink),
    }


def wave_reset(shot):
    """After the loss the enemies up to the one that crossed the line (32) stand a
    step below the others, as losing.py explains."""
    zero, last = scene.formation_steps(shot, 0), scene.formation_steps(shot, 41)
    return zero is not None and last is not None and zero == last + 1 and last <= 3


class MessageBox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.games = {}
        for name in list(DISMISSALS) + ["under the box"]:
            server = stack.enter_context(xserver.XServer())
            cls.games[name] = stack.enter_context(harness.Game(server))
        for game in cls.games.values():
            game.wait_window()

    def test_each_way_of_answering_the_box_dismisses_it(self):
        for name, dismiss in DISMISSALS.items():
            with self.subTest(dismissed_by=name):
                game = self.games[name]
                box = game.wait_box(BOX_TIMEOUT)
                time.sleep(0.5)  # drawn
                self.assertEqual(xserver.window_title(game.x, box), harness.BOX_TITLE)
                self.assertEqual(box.get_wm_transient_for(), game.window)
                # It has the keyboard without anyone giving it.
                self.assertEqual(game.x.get_input_focus().focus, box)
                shot = Screenshot.of(box)
                shot.save("you_lose_box")
                parts = box_parts(shot)
                self.assertIsNotNone(parts["button"], "no button")
                self.assertIsNotNone(parts["message"], "no message")
                self.assertIsNotNone(parts["label"], "no label on the button")
                self.assert_box_looks_right(shot, parts, game)

                dismiss(game, box)
                xserver.poll(lambda: game.top_level(harness.BOX_TITLE) is None, 10,
                             what="the box to close")
                game.wait_scene(wave_reset, timeout=10, what="the wave at its start")
                self.assertIsNone(game.process.poll(), "the game ended")
                # The keyboard is the game's again, and play goes on.
                self.assertEqual(game.x.get_input_focus().focus, game.window)
                game.key_down("Right")
                try:
                    game.wait_scene(lambda s: (scene.ship_steps(s) or 0) >= 2, timeout=10,
                                    what="the ship moving")
                finally:
                    game.key_up("Right")

    def assert_box_looks_right(self, shot, parts, game):
        bx0, by0, bx1, by1 = parts["button"]
        mx0, my0, mx1, my1 = parts["message"]
        lx0, ly0, lx1, ly1 = parts["label"]
        # "You Lose" in 10 points, on a line of its own above the button.
        self.assertTrue(40 <= mx1 - mx0 <= 120 and 8 <= my1 - my0 <= 20, parts["message"])
        # "OK", narrower than the message and centred on the button.
        self.assertLess(lx1 - lx0, mx1 - mx0)
        self.assertLessEqual(abs((lx0 + lx1) - (bx0 + bx1)), 3)
        # The button and the message stand centred in the box.
        self.assertLessEqual(abs((bx0 + bx1) - shot.width), 3)
        self.assertLessEqual(abs((mx0 + mx1) - shot.width), 3)
        # And the box stands centred over the game's window.
        root = game.x.screen().root
        g = root.translate_coords(game.window, 0, 0)
        b = root.translate_coords(game.top_level(harness.BOX_TITLE), 0, 0)
        self.assertLessEqual(abs(2 * (b.x - g.x) + shot.width - harness.CLIENT_WIDTH), 2)
        self.assertLessEqual(abs(2 * (b.y - g.y) + shot.height - harness.CLIENT_HEIGHT), 2)

    def test_the_game_window_lives_under_the_box(self):
        game = self.games["under the box"]
        game.wait_box(BOX_TIMEOUT)
        time.sleep(0.5)
        # The window manager pings only a window that says it answers.
        self.assertIn(game.x.intern_atom("_NET_WM_PING"), game.window.get_wm_protocols())
        started = time.monotonic()
        self.assertTrue(harness.answers_ping(game.server, game.window, 1.0),
                        "no answer to _NET_WM_PING within a second")
        print("ping answered in %.0f ms" % ((time.monotonic() - started) * 1000))

        before = game.screenshot()
        before.save("under_the_box")
        self.assertTrue(scene.score_pixels(before), "the scene is not drawn under the box")
        root = game.x.screen().root
        place = root.translate_coords(game.window, 0, 0)
        size = (harness.CLIENT_WIDTH + 40, harness.CLIENT_HEIGHT + 40)
        with harness.OtherClient(game.server, (place.x - 20, place.y - 20), size) as other:
            other.show()
            covered = game.screenshot()
            self.assertNotEqual(covered.rgb, before.rgb, "the other window did not cover it")
            other.hide()
            shot = game.wait_scene(lambda s: s.rgb == before.rgb, timeout=5,
                                   what="the scene drawn again once uncovered")
        shot.save("uncovered_under_the_box")
        self.assertIsNotNone(game.top_level(harness.BOX_TITLE), "the box went away")


if __name__ == "__main__":
    harness.run_tests()
