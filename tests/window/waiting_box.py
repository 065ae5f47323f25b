"""The You Lose box under a window manager (openbox), as the player left the game when
it came. In the game's window, the box takes the keyboard. In another program, or with
the game's window minimised, it waits: the other program keeps the keyboard and stays
above the game's window, a Return typed there is that program's, and the game's window
asks for attention (the urgency hint, or openbox's demands-attention state), so that a
task bar flashes it. Back in the game's window, the player finds the box with the
keyboard and its OK button with the focus ring, and Return dismisses it.

A test build loses some twelve seconds in: time to leave the game first. The games
start at once, each on a server of its own, and share the wait."""

import time
import unittest
from contextlib import ExitStack

from Xlib import X, Xutil

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver

import message_box

# Six steps of 2 s to the loss, once the form has loaded.
STEPS_TO_LOSS = 6
BOX_TIMEOUT = STEPS_TO_LOSS * 2 + 60
# The other program's window, over the upper left of the game's and clear of its middle,
# where the box stands.
OTHER_SIZE = (240, 160)


def leave_nothing(game, other):
    game.focus()


def go_to_other_program(game, other):
    game.focus(other.window)


def minimise_the_game(game, other):
    game.xdotool("windowminimize", "--sync", str(game.window.id))
    game.focus(other.window)


# How the player left the game, and whether the box then waits for them.
CASES = {
    "in the game's window": (leave_nothing, False),
    "in another program": (go_to_other_program, True),
    "with the game minimised": (minimise_the_game, True),
}


def root_property(game, name):
    prop = game.x.screen().root.get_full_property(game.x.intern_atom(name), X.AnyPropertyType)
    return list(prop.value) if prop else []


def atom_names(game, window, name):
    prop = window.get_full_property(game.x.intern_atom(name), game.x.intern_atom("ATOM"))
    return [game.x.get_atom_name(a) for a in prop.value] if prop else []


def attention_asked(game):
    """How the game's window asks for attention: the urgency hint in its WM_HINTS, the
    state openbox gives a window that has it, both or neither."""
    hints = game.window.get_wm_hints()
    asked = []
    if hints is not None and hints.flags & Xutil.UrgencyHint:
        asked.append("the urgency hint")
    if "_NET_WM_STATE_DEMANDS_ATTENTION" in atom_names(game, game.window, "_NET_WM_STATE"):
        asked.append("demands attention")
    return asked


def active_window(game):
    active = root_property(game, "_NET_ACTIVE_WINDOW")
    return active[0] if active else None


def the_box(game):
    """The box, mapped or not: openbox may keep the box of a minimised window hidden."""
    for window_id in root_property(game, "_NET_CLIENT_LIST"):
        window = game.x.create_resource_object("window", window_id)
        if xserver.window_title(game.x, window) == harness.BOX_TITLE:
            return window
    return None


class WaitingBox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        command = [harness.zarnok_path(), "losing", str(STEPS_TO_LOSS)]
        cls.games = {}
        for name in CASES:
            server = stack.enter_context(xserver.XServer())
            stack.enter_context(harness.WindowManager(server))
            cls.games[name] = stack.enter_context(harness.ManagedGame(server, command=command))
        cls.others = {}
        for name, game in cls.games.items():
            game.wait_window()
            x, y, _, _ = game.place(game.window)
            other = stack.enter_context(harness.OtherClient(
                game.server, (x + 20, y + 20), OTHER_SIZE, managed=True, as_placed=True))
            other.show()
            cls.others[name] = other
            CASES[name][0](game, other)

    def test_the_box_waits_for_a_player_who_left_the_game(self):
        for name, (leave, waits) in CASES.items():
            with self.subTest(player=name):
                game, other = self.games[name], self.others[name]
                box = xserver.poll(lambda: the_box(game), BOX_TIMEOUT, interval=0.2,
                                   what="the box")
                time.sleep(1.0)  # mapped, and whatever openbox does with it done
                Screenshot.of(game.x.screen().root).save(
                    "waiting_box_" + name.replace(" ", "_").replace("'", ""))
                if not waits:
                    self.assertEqual(active_window(game), box.id)
                    self.assertEqual(attention_asked(game), [])
                else:
                    self.check_waiting(game, other, box, minimised=leave is minimise_the_game)
                    self.come_back(game, box)
                self.check_answered(game, box)

    def check_waiting(self, game, other, box, minimised):
        self.assertEqual(active_window(game), other.window.id, "the keyboard was taken")
        asked = attention_asked(game)
        print("the game's window asks for attention by %s" % " and ".join(asked))
        self.assertNotEqual(asked, [], "the game's window asks for nothing")
        stacking = root_property(game, "_NET_CLIENT_LIST_STACKING")
        print("stacking, bottom up: %s; the game %d, the other %d, the box %d" %
              (stacking, game.window.id, other.window.id, box.id))
        self.assertGreater(stacking.index(other.window.id), stacking.index(game.window.id),
                           "the game's window was raised")
        if minimised:
            self.assertNotEqual(game.window.get_attributes().map_state, X.IsViewable,
                                "the game's window came back by itself")
        # A Return typed for the other program is that program's.
        game.tap("Return")
        time.sleep(0.5)
        self.assertIsNotNone(the_box(game), "a Return elsewhere answered the box")
        self.assertEqual(active_window(game), other.window.id)

    def come_back(self, game, box):
        """The player goes back to the game's window, from its place in a task bar."""
        game.xdotool("windowactivate", str(game.window.id))
        xserver.poll(lambda: active_window(game) == box.id, harness.EXIT_TIMEOUT,
                     what="the box to have the keyboard")
        time.sleep(0.3)  # drawn
        self.assertEqual(attention_asked(game), [], "the game's window still asks")

    def check_answered(self, game, box):
        self.assertEqual(game.x.get_input_focus().focus, box)
        parts = message_box.box_parts(Screenshot.of(box))
        self.assertIsNotNone(parts["button"], "OK shows no focus")
        game.tap("Return")
        xserver.poll(lambda: the_box(game) is None, 10, what="the box to close")
        self.assertIsNone(game.process.poll(), "the game ended")


if __name__ == "__main__":
    harness.run_tests()
