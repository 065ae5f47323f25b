"""The system's You Lose box under Wine, as the player left the game when it came. In
the game's window, the box takes the keyboard and nothing flashes. In another
program's window, the box waits: that program keeps the keyboard and stays above the
game's window, a Return typed there is its own, and the program asks for the player's
attention with FlashWindowEx on the game's window. Back in the game's window, the
player finds the box with the keyboard: Return dismisses it.

Wine 8's FlashWindowEx goes no further than its own frame (it reaches no X11 state), so
the call is read on Wine's +win channel: its trace, then its "semi-stub" note for a
valid window, then the game window's frame painted for it.

A test build of the program loses some twelve seconds in, and again as soon after each
box; the games run one after the other in the prefix that the tests share."""

import os
import re
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot
from brellix_testing import wine_harness
from brellix_testing import xserver

BOX_TIMEOUT = 90
OTHER_SIZE = (240, 160)


class TracedGame(wine_harness.WineGame):
    """The quick-losing program with Wine's window calls on its log."""

    def __init__(self, server):
        super().__init__(server)
        self.extra_env = dict(self.extra_env, WINEDEBUG="+win")

    def log(self):
        """What the program has written so far, read without moving the file's offset,
        which the program writes at too."""
        return os.pread(self.stderr_file.fileno(), 1 << 30, 0).decode(errors="replace")


def game_window_handle(log):
    """The handle of the game's window, as Wine made it."""
    made = re.search(r'WIN_CreateWindowEx L"%s" L"BrellixForm".*?\n'
                     r'(?:.*\n)*?[0-9a-f]+:trace:win:NtUserCreateWindowEx hwnd (0x[0-9a-f]+) '
                     % harness.CAPTION, log)
    return made.group(1) if made else None


def flashes(log, hwnd):
    """The calls of FlashWindowEx that reached the window `hwnd`."""
    lines = log.splitlines()
    found = 0
    for at, line in enumerate(lines):
        if ":trace:win:NtUserFlashWindowEx " not in line:
            continue
        after = lines[at + 1:at + 8]
        valid = any(":fixme:win:NtUserFlashWindowEx " in n and "semi-stub" in n for n in after)
        painted = any(":trace:win:nc_paint %s " % hwnd in n for n in after)
        found += valid and painted
    return found


def active_window(game):
    prop = game.x.screen().root.get_full_property(game.x.intern_atom("_NET_ACTIVE_WINDOW"),
                                                  0)
    return prop.value[0] if prop and len(prop.value) else None


def stacking(game):
    prop = game.x.screen().root.get_full_property(
        game.x.intern_atom("_NET_CLIENT_LIST_STACKING"), 0)
    return list(prop.value) if prop else []


class WaitingBox(unittest.TestCase):
    def start(self, stack):
        server = stack.enter_context(xserver.XServer())
        stack.enter_context(wine_harness.window_manager(server))
        stack.callback(wine_harness.stop_wineserver)
        wine_harness.set_dpi(server, 96)
        game = stack.enter_context(TracedGame(server))
        game.wait_window()
        x, y, _, _ = game.place(game.window)
        other = stack.enter_context(harness.OtherClient(
            server, (x + 20, y + 20), OTHER_SIZE, managed=True, as_placed=True))
        other.show()
        return game, other

    def answer(self, game):
        """Return, where the player's keys go, answers the box; the game plays on."""
        game.tap("Return")
        xserver.poll(lambda: game.top_level(harness.BOX_TITLE) is None, 10,
                     what="Return to answer the box")
        self.assertIsNone(game.process.poll(), "the program ended")

    def check_answered(self, game, box):
        self.assertEqual(game.x.get_input_focus().focus, box)
        self.answer(game)

    def test_in_the_games_window_the_box_takes_the_keyboard(self):
        with ExitStack() as stack:
            game, _ = self.start(stack)
            game.focus()
            box = game.wait_box(BOX_TIMEOUT)
            time.sleep(1.0)
            self.assertEqual(active_window(game), box.id)
            self.assertEqual(flashes(game.log(), game_window_handle(game.log())), 0,
                             "the game's window flashed")
            self.check_answered(game, box)

    def test_a_box_that_took_the_keyboard_has_it_again_when_the_player_comes_back(self):
        with ExitStack() as stack:
            game, other = self.start(stack)
            game.focus()
            box = game.wait_box(BOX_TIMEOUT)
            game.focus(other.window)
            self.come_back_and_answer(game, box)

    def come_back_and_answer(self, game, box):
        """Back from the task bar: the game's window, activated, hands the keyboard on
        to the box. (Wine does so in its own windows only: the window manager's focus
        stays with the game's X window, whose keys Wine gives to the box's button.)"""
        game.xdotool("windowactivate", str(game.window.id))
        xserver.poll(lambda: active_window(game) in (game.window.id, box.id),
                     harness.EXIT_TIMEOUT, what="the game to be active")
        time.sleep(0.5)
        self.answer(game)

    def test_in_another_program_the_box_waits_and_the_game_flashes(self):
        with ExitStack() as stack:
            game, other = self.start(stack)
            game.focus(other.window)
            box = game.wait_box(BOX_TIMEOUT)
            time.sleep(1.0)  # mapped, and whatever openbox does with it done
            Screenshot.of(game.x.screen().root).save("wine_waiting_box")
            self.assertEqual(active_window(game), other.window.id, "the keyboard was taken")
            order = stacking(game)
            self.assertGreater(order.index(other.window.id), order.index(game.window.id),
                               "the game's window was raised")
            log = game.log()
            hwnd = game_window_handle(log)
            self.assertIsNotNone(hwnd, "no game window on the log")
            self.assertEqual(flashes(log, hwnd), 1, "no FlashWindowEx on the game's window")

            game.tap("Return")
            time.sleep(0.5)
            self.assertIsNotNone(game.top_level(harness.BOX_TITLE),
                                 "a Return elsewhere answered the box")

            self.come_back_and_answer(game, box)


if __name__ == "__main__":
    wine_harness.run_tests()
