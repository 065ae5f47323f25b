"""Where the ship stands, read from the game's window: now, once it has stood still,
and once it stands where a case waits for it; the bullets a held fire key keeps in
flight; and the score over the ship at the left wall. For test cases with a `game`
whose screenshots show the field."""

import time

from brellix_testing import harness
from brellix_testing import player_scripts
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene


class ShipWatch:
    def steps(self):
        steps = scene.ship_steps(self.game.screenshot())
        self.assertIsNotNone(steps, "the ship is not drawn on a step's place")
        return steps

    def settled_steps(self, quiet=0.5):
        """The ship's place once it has stood still for `quiet` seconds."""
        last, since = self.steps(), time.monotonic()
        deadline = since + harness.WINDOW_TIMEOUT
        while time.monotonic() - since < quiet:
            self.assertLess(time.monotonic(), deadline, "the ship never stops")
            time.sleep(0.05)
            now = self.steps()
            if now != last:
                last, since = now, time.monotonic()
        return last

    def wait_steps(self, condition, timeout, what):
        """The ship's place once `condition` holds for it, within `timeout` seconds."""
        return xserver.poll(lambda: (lambda s: s if s is not None and condition(s) else None)(
            scene.ship_steps(self.game.screenshot())), timeout, interval=0.02, what=what)

    def assert_score_shows_over_ship_at_left_wall(self, ink, name):
        """Holds Left until the ship stands at the left wall, over the score, whose
        white pixels were `ink`: every one of them is white still, in the frame that
        brought the ship there and in one after the key-up (saved as `name`)."""
        at_wall = player_scripts.ship_to_left_wall(self.game)
        time.sleep(0.3)
        later = self.game.screenshot()
        later.save(name)
        place = scene.ship_place(player_scripts.LEFT_LIMIT_STEPS)
        for shot in (at_wall, later):
            self.assertEqual(scene.ship_problems(shot, place), [])
            hidden = scene.score_hidden(shot, ink)
            self.assertEqual(len(hidden), 0, "%d of the score's %d white pixels are hidden"
                             % (len(hidden), len(ink)))

    def most_bullets_in_second_second(self, pressed, keep=None):
        """With the fire key held since `pressed` (time.monotonic()), waits for its
        first bullet, then the most bullets seen in flight at once in the second
        second of the hold; `keep` is given the screenshot that first showed that many."""
        xserver.poll(lambda: scene.bullets(self.game.screenshot()), 2, interval=0,
                     what="a bullet launched by the fire key")
        most = 0
        while time.monotonic() - pressed < 2.0:
            shot = self.game.screenshot()
            if time.monotonic() - pressed >= 1.0:
                found = len(scene.bullets(shot))
                if found > most:
                    most = found
                    if keep is not None:
                        keep(shot)
        print("bullets in flight at most in the second second: %d" % most)
        return most
