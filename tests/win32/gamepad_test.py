"""zarnok.exe under Wine with a gamepad, through XInput: a scripted pad plugged in
while the game runs is used within a second, its D-pad and stick move the ship, its
south button fires, held it keeps three bullets flying, and pulled out while a
direction is held the ship stops. With no pad the game asks XInput about the empty
slots once a second, and about a connected pad no faster than the screen refreshes."""

import time
import unittest
from contextlib import ExitStack

from brellix_testing.ship_watch import ShipWatch
from brellix_testing import wine_harness
from brellix_testing import zarnok_scene as scene

import scripted_pads as pads


class PadCase(ShipWatch, unittest.TestCase):
    def setUp(self):
        stack = ExitStack()
        self.addCleanup(stack.close)
        self.pads = stack.enter_context(pads.PadFolder())
        self.game = self.start_game(stack)
        self.game.wait_scene(lambda s: scene.ship_steps(s) == 0, what="the ship at its start")
        self.game.focus()

    def start_game(self, stack):
        return pads.enter_game(stack, self.pads)

    def plugged_in(self):
        self.pads.plug_in()
        self.pads.press(pads.DPAD_RIGHT)
        plugged = time.monotonic()
        self.wait_steps(lambda s: s > 0, 5, "the ship moved by the new pad")
        used = time.monotonic() - plugged
        self.pads.release(pads.DPAD_RIGHT)
        return self.settled_steps(), used


class PadInPlay(PadCase):
    def test_1_asked_about_empty_slots_once_a_second(self):
        before = self.pads.calls()
        time.sleep(3)
        asked = [a - b for a, b in zip(self.pads.calls(), before)]
        print("calls per slot in 3 s with no pad: %s" % asked)
        for slot, n in enumerate(asked):
            self.assertLessEqual(n, 4, "slot %d asked %d times in 3 s" % (slot, n))
            self.assertGreaterEqual(n, 2, "slot %d not looked at" % slot)
        _, used = self.plugged_in()
        print("the new pad moved the ship %.2f s after it was plugged in" % used)
        self.assertLess(used, 1.5)
        before = self.pads.calls()
        time.sleep(2)
        asked = [a - b for a, b in zip(self.pads.calls(), before)]
        print("calls per slot in 2 s with a pad in slot 0: %s" % asked)
        # At most the refresh rate (60 Hz under Wine's Xvfb), and never idle.
        self.assertLessEqual(asked[0], 2 * 62)
        self.assertGreater(asked[0], 2 * 20)
        self.assertLessEqual(max(asked[1:]), 3)

    def test_2_the_dpad_and_the_stick_move_the_ship(self):
        start, _ = self.plugged_in()
        self.pads.press(pads.DPAD_RIGHT)
        pressed = time.monotonic()
        time.sleep(1.0)
        self.pads.release(pads.DPAD_RIGHT)
        released = time.monotonic()
        stopped = self.settled_steps()
        moved = stopped - start
        print("D-pad right for %.2f s: %d steps" % (released - pressed, moved))
        self.assertGreaterEqual(moved, 8)
        self.assertLessEqual(moved, int((released - pressed) / 0.1) + 1)
        self.pads.set(stick=int(0.3 * pads.STICK_FULL))
        time.sleep(0.6)
        self.assertEqual(self.steps(), stopped, "the stick at 30 % moved the ship")
        self.pads.set(stick=int(0.8 * pads.STICK_FULL))
        self.wait_steps(lambda s: s > stopped, 2, "the ship moved by the stick at 80 %")
        self.pads.set(stick=0)
        stopped = self.settled_steps()
        time.sleep(0.4)
        self.assertEqual(self.steps(), stopped, "the ship ran on after the stick came back")

    def test_3_the_south_button_held_keeps_three_bullets_flying(self):
        self.plugged_in()
        self.pads.press(pads.SOUTH)
        pressed = time.monotonic()
        most = self.most_bullets_in_second_second(pressed)
        self.pads.release(pads.SOUTH)
        self.assertEqual(most, 3)

    def test_4_a_pad_pulled_out_while_held_stops_the_ship(self):
        start, _ = self.plugged_in()
        self.pads.press(pads.DPAD_RIGHT)
        self.wait_steps(lambda s: s >= start + 3, 3, "the ship moving right")
        self.pads.pull_out()
        stopped = self.settled_steps()
        time.sleep(0.5)
        self.assertEqual(self.steps(), stopped, "the ship ran on after the pad was pulled out")


if __name__ == "__main__":
    wine_harness.run_tests()
