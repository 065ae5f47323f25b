"""A gamepad as a player meets it: SDL's virtual controller, plugged into the running
game and played from a thread of its own while the game's loop sleeps. The D-pad and
the stick move the ship, the south button fires, and either it or Start dismisses the
box; a pad plugged in is used within a second, one pulled out lets go."""

import subprocess
import tempfile
import time
import unittest

from brellix_testing import harness
from brellix_testing.ship_watch import ShipWatch
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene


class PadGame(harness.Game):
    """The game with its virtual pad, played through stdin."""

    def __init__(self, server, losing=False):
        super().__init__(server, command=[harness.zarnok_path()] + (["losing"] if losing else []))

    def __enter__(self):
        self.x = self.server.connect()
        env = harness.game_environment({"DISPLAY": self.server.name})
        self.stderr_file = tempfile.TemporaryFile()
        self.process = subprocess.Popen(self.command, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.stderr_file,
                                        start_new_session=True, text=True, bufsize=1)
        return self

    def stop(self):
        if self.process is not None and self.process.stdin and not self.process.stdin.closed:
            self.process.stdin.close()
        super().stop()
        if self.process is not None and self.process.stdout:
            self.process.stdout.close()

    def pad(self, line):
        self.process.stdin.write(line + "\n")
        answer = self.process.stdout.readline().strip()
        if answer != "ok":
            raise AssertionError("%r: %s" % (line, answer or "no answer"))


class PadCase(ShipWatch, unittest.TestCase):
    losing = False

    def setUp(self):
        self.server = self.enterContext(xserver.XServer())
        self.game = self.enterContext(PadGame(self.server, self.losing))
        self.game.wait_window()
        self.game.wait_scene(lambda s: scene.ship_steps(s) == 0, what="the ship at its start")
        self.game.focus()

    def plugged_in(self):
        self.game.pad("attach")
        # Looked for once a second: the pad is in use once a press on it moves the ship.
        self.game.pad("press right")
        self.wait_steps(lambda s: s > 0, 3, "the ship moved by the new pad")
        self.game.pad("release right")
        return self.settled_steps()


class PadInPlay(PadCase):
    def test_a_pad_plugged_in_is_used_within_a_second(self):
        self.game.pad("attach")
        self.game.pad("press right")
        plugged = time.monotonic()
        self.wait_steps(lambda s: s > 0, 5, "the ship moved by the new pad")
        used = time.monotonic() - plugged
        self.game.pad("release right")
        print("the new pad moved the ship %.2f s after it was plugged in" % used)
        # Within the second, plus the movement timer's first 100 ms and a screenshot's.
        self.assertLess(used, 1.5)

    def test_the_dpad_held_steps_the_ship_a_step_per_100_ms(self):
        start = self.plugged_in()
        self.game.pad("press right")
        pressed = time.monotonic()
        seen = []
        while time.monotonic() - pressed < 1.0:
            seen.append(self.steps())
        self.game.pad("release right")
        released = time.monotonic()
        stopped = self.settled_steps()
        self.game.screenshot().save("pad_after_dpad_right")
        print("D-pad right for %.2f s: steps %s, stopped %d after %d"
              % (released - pressed, sorted(set(seen)), stopped, start))
        self.assertEqual(seen, sorted(seen), "only rightwards, a step at a time")
        moved = stopped - start
        # 200 twips per 100 ms: about ten steps in the second, never more than it allows.
        self.assertGreaterEqual(moved, 8)
        self.assertLessEqual(moved, int((released - pressed) / 0.1) + 1)
        self.game.pad("press left")
        self.wait_steps(lambda s: s < stopped, 2, "the ship back left on the D-pad's left")
        self.game.pad("release left")

    def test_the_stick_moves_past_half_its_travel_and_stops_when_let_go(self):
        start = self.plugged_in()
        self.game.pad("stick 0.3")
        time.sleep(0.6)
        self.assertEqual(self.steps(), start, "the stick at 30 % moved the ship")
        self.game.pad("stick 0.8")
        self.wait_steps(lambda s: s > start, 2, "the ship moved by the stick at 80 %")
        time.sleep(0.3)
        self.game.pad("stick 0")
        stopped = self.settled_steps()
        time.sleep(0.4)
        self.assertEqual(self.steps(), stopped, "the ship ran on after the stick came back")
        self.game.pad("stick -0.8")
        self.wait_steps(lambda s: s < stopped, 2, "the ship moved left by the stick")
        self.game.pad("stick 0")

    def test_the_south_button_fires_and_held_keeps_three_bullets_flying(self):
        self.plugged_in()
        self.game.pad("press south")
        pressed = time.monotonic()
        most = self.most_bullets_in_second_second(
            pressed, keep=lambda shot: shot.save("pad_bullets_in_flight"))
        self.game.pad("release south")
        self.assertEqual(most, 3)

    def test_a_pad_pulled_out_while_held_stops_the_ship(self):
        start = self.plugged_in()
        self.game.pad("press right")
        self.wait_steps(lambda s: s >= start + 3, 3, "the ship moving right")
        self.game.pad("detach")
        stopped = self.settled_steps()
        time.sleep(0.5)
        self.assertEqual(self.steps(), stopped, "the ship ran on after the pad was pulled out")


class PadUnderBox(PadCase):
    losing = True

    def wait_box_gone(self, timeout=3):
        xserver.poll(lambda: self.game.top_level(harness.BOX_TITLE) is None, timeout,
                     interval=0.05, what="the box gone")

    def test_south_and_start_dismiss_the_box_and_a_release_under_it_is_not_the_games(self):
        start = self.plugged_in()
        # The formation's first step comes at 2 s (enemy 1 stands at its place; enemy 0
        # has been moved down) and the box at its second, at 4 s.
        # The ship is moved from half a second after the first step, so that the press
        # comes before the box, whenever the pad was found, and the ship has room to
        # run on after the box.
        xserver.poll(lambda: scene.formation_steps(self.game.screenshot(), k=1) == 1, 5,
                     interval=0.05, what="the formation's first step")
        time.sleep(0.5)
        self.game.pad("press right")
        self.game.wait_box(10)
        at_box = self.settled_steps(quiet=0.3)
        self.assertGreater(at_box, start)
        # Released while the box is up: the game never hears it, and the ship runs
        # on after the box, as after an arrow key released under it.
        self.game.pad("release right")
        time.sleep(0.3)
        self.game.pad("press south")
        self.wait_box_gone()
        self.game.pad("release south")
        self.wait_steps(lambda s: s > at_box + 2, 3, "the ship running on after the box")
        # The next loss, four seconds on, and Start this time.
        self.game.wait_box(10)
        self.game.pad("press start")
        self.wait_box_gone()
        self.game.pad("release start")
        self.game.pad("press right")
        self.game.pad("release right")
        self.settled_steps()


if __name__ == "__main__":
    harness.run_tests()
