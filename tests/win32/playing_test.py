"""zarnok.exe under Wine as a player meets it: the window "Brellix" with its client area
at 96 dpi, the start scene, the arrow and fire keys, the score readable over the ship at
the left wall, Alt with them as without it, a release back in the window after keys
played elsewhere, and a close that ends it at once, also with Alt+F4."""

import math
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing import pictures
from brellix_testing import player_scripts
from brellix_testing.ship_watch import ShipWatch
from brellix_testing import wine_harness
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

# round((4920 + 750 / 2) / 15): a bullet leaves the ship's centre line.
SHIP_CENTRE_TWIPS = 4920 + 375
SHIP_START_TWIPS = (4920, 8640)


def drawn(shot):
    return scene.ship_drawn(shot) and scene.score_pixels(shot)


class Playing(ShipWatch, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game = wine_harness.start_game(cls)
        cls.start = cls.game.wait_scene(drawn, what="the ship and the score drawn")
        cls.start.save("wine_start_scene")

    def test_1_the_window(self):
        window = self.game.window
        self.assertEqual(xserver.window_title(self.game.x, window), harness.CAPTION)
        geometry = window.get_geometry()
        # Wine's window is the client area; the frame around it is openbox's.
        self.assertEqual((geometry.width, geometry.height),
                         (harness.CLIENT_WIDTH, harness.CLIENT_HEIGHT))

    def test_2_the_start_scene(self):
        # The formation may have made its first step before the first screenshot.
        steps = scene.formation_steps(self.start, 0)
        self.assertIn(steps, (0, 1), "the formation is not in its start places")
        for k in range(scene.ENEMIES):
            with self.subTest(enemy=k):
                self.assertEqual(scene.enemy_problems(self.start, k, steps), [])
        self.assertEqual(scene.ship_problems(self.start), [])
        self.assertIsNone(scene.white_outside_score(self.start), "a bullet before any key")
        # "0", from the score box's top-left, one digit wide.
        pixels = scene.score_pixels(self.start)
        self.assertGreater(len(pixels), 20)
        xs = [x for x, _ in pixels]
        ys = [y for _, y in pixels]
        self.assertLess(min(xs) - scene.SCORE_BOX[0], 6)
        self.assertLess(max(xs) - min(xs), 20)
        self.assertLess(min(ys) - scene.SCORE_BOX[1], 12)
        # Nothing between the formation and the ship.
        self.assertIsNone(self.start.bounds(0, 240, self.start.width, 570, harness.is_lit))

    def test_3_the_right_arrow_and_the_fire_key(self):
        self.game.focus()
        self.game.key_down("Right")
        try:
            self.game.wait_scene(lambda s: (scene.ship_steps(s) or 0) >= 2, timeout=10,
                                 what="the ship two steps right")
        finally:
            self.game.key_up("Right")
        # Released, it stops where it is.
        time.sleep(0.3)
        stopped = scene.ship_steps(self.game.screenshot())
        self.assertIsNotNone(stopped)
        self.assertGreaterEqual(stopped, 2)
        time.sleep(0.5)
        shot = self.game.screenshot()
        self.assertEqual(scene.ship_steps(shot), stopped, "the ship moved on after the key-up")
        self.assertEqual(scene.ship_problems(shot, scene.ship_place(stopped)), [])
        # Only what changed is redrawn: where the ship stood is black again.
        left = scene.ship_place(stopped)[0]
        x, y = scene.SHIP_START
        self.assertEqual(shot.count(x, y, left, y + scene.BALL, harness.is_lit), 0)

        self.game.tap("space")

        def flying(s):
            found = scene.bullets(s)
            return (s, found) if found else None
        shot, found = xserver.poll(lambda: flying(self.game.screenshot()), 10, interval=0,
                                   what="a bullet")
        shot.save("wine_bullet")
        self.assertEqual(len(found), 1, found)
        x, y = found[0]
        self.assertEqual(x, round((SHIP_CENTRE_TWIPS + scene.SHIP_STEP * stopped) / 15))
        self.assertLessEqual(y, scene.SHIP_START[1])
        self.assertEqual(scene.white_outside_score(shot), (x, y) + (x + 4, y + 11))

    def test_4_the_score_over_the_ship_at_the_left_wall(self):
        self.game.focus()
        # Once the bullet has gone, the score stands as it will.
        shot = self.game.wait_scene(lambda s: scene.white_outside_score(s) is None,
                                    what="no bullet in flight")
        self.assert_score_shows_over_ship_at_left_wall(scene.score_pixels(shot),
                                                       "wine_ship_at_left_wall")


class Keys(unittest.TestCase):
    """Alt plays as without it: no system menu opens to hold the game's loop, so the
    formation steps on. And a release in the game's window stops the ship whatever the
    keys did in another window between."""

    @classmethod
    def setUpClass(cls):
        cls.game = wine_harness.start_game(cls)
        cls.game.wait_scene(drawn, what="the ship and the score drawn")

    def setUp(self):
        self.game.focus()

    def drawn_now(self, find, what):
        """What `find` reads from the field, once it reads something (0 included)."""
        def found():
            value = find(self.game.screenshot())
            return None if value is None else (value,)
        return xserver.poll(found, 10, interval=0, what=what)[0]

    def formation_now(self):
        return self.drawn_now(lambda s: scene.formation_steps(s, 0), "the formation drawn")

    def ship_now(self):
        return self.drawn_now(scene.ship_steps, "the ship drawn")

    def assert_formation_steps_on(self):
        start = self.formation_now()
        self.game.wait_scene(lambda s: (scene.formation_steps(s, 0) or -1) > start,
                             timeout=6, what="the formation's next step")

    def assert_ship_still(self):
        self.assertIsNotNone(player_scripts.ship_at_rest(self.game),
                             "the ship goes on after the key-up")

    def test_1_alt_with_the_fire_key_launches_a_bullet(self):
        self.game.key_down("Alt_L")
        try:
            self.game.tap("space")
            xserver.poll(lambda: scene.bullets(self.game.screenshot()), 5, interval=0,
                         what="a bullet from Alt with the space bar")
            self.assert_formation_steps_on()
        finally:
            self.game.key_up("Alt_L")

    def test_2_alt_alone_then_an_arrow_moves_the_ship(self):
        start = self.ship_now()
        self.game.tap("Alt_L")
        self.game.key_down("Right")
        try:
            self.game.wait_scene(lambda s: (scene.ship_steps(s) or start) >= start + 2,
                                 timeout=5, what="the ship moving right after Alt")
        finally:
            self.game.key_up("Right")
        self.assert_ship_still()
        self.assert_formation_steps_on()

    def test_3_a_release_back_in_the_window_stops_the_ship(self):
        with harness.OtherClient(self.game.server, (0, 0), (100, 60), managed=True) as other:
            other.show()
            self.game.focus()  # the window manager gave the new window the keyboard
            before, stopped = player_scripts.release_after_keys_elsewhere(self.game,
                                                                          other.window)
        print("Right released at step %s; the ship stopped at %s" % (before, stopped))
        self.assertIsNotNone(stopped, "the ship goes on after the key-up")
        self.assertGreater(stopped, player_scripts.LEFT_LIMIT_STEPS, "it ran on to the wall")
        self.assertLessEqual(abs(stopped - before), 2, "the ship stopped late")


def edge_at(twips, scale):
    """A place in twips as the game rounds it to the pixel at `scale`."""
    return math.floor(twips * scale / 15 + 0.5)


class Scales(unittest.TestCase):
    """The window at the scale the screen's density gives, snapped to quarters, and
    lowered in quarters where the window with its caption would not fit the screen;
    the field drawn at that scale, every edge rounded. At a scale a drawing was made
    for, the ship is that drawing pixel for pixel, not a smaller one stretched."""

    CASES = [
        # screen, dpi, scale, the ship's drawing where one is made for the scale
        ((2560, 1600), 192, 2, "green_ball_2x.jpg"),
        ((1600, 1200), 144, 1.5, None),
        ((1600, 1200), 192, 1.75, None),  # 2 would be 1264 high, taller than the screen
        ((1024, 600), 96, 0.75, None),  # 1 would be 632 high, with the caption more than 600
        # Wine's LogPixels above Windows' largest, 500 %: the window with Wine's frame
        # for 1000 dpi, a caption 192 high, fitted to the screen, the field no wider
        # than the system's smallest window at that density; and on a screen that
        # would hold the field at 5.25, it is drawn at 5.
        ((1024, 768), 1000, 0.75, None),
        ((4000, 3600), 1000, 5, None),
    ]

    def test_each_screen(self):
        for screen, dpi, scale, ship in self.CASES:
            with self.subTest(screen=screen, dpi=dpi), ExitStack() as stack:
                game = wine_harness.enter_game(stack, screen, dpi)
                # Looked for where it starts: a search of the whole of a large field
                # takes seconds, in which the formation steps down.
                left, top = (edge_at(t, scale) for t in SHIP_START_TWIPS)
                shot = game.wait_scene(lambda s: s.bounds(left - 4, top - 4,
                                                          left + edge_at(750, scale) + 4,
                                                          top + edge_at(750, scale) + 4,
                                                          harness.is_green),
                                       what="the ship drawn at its start")
                shot.save("wine_%d_dpi_%dx%d" % ((dpi,) + screen))
                self.check_scene(game, shot, screen, scale, ship)

    def check_scene(self, game, shot, screen, scale, ship):
        def edge(twips):
            return edge_at(twips, scale)

        geometry = game.window.get_geometry()
        self.assertEqual((geometry.width, geometry.height), (edge(10575), edge(9480)))
        origin = game.window.translate_coords(game.x.screen().root, 0, 0)
        self.assertLessEqual(-origin.x + geometry.width, screen[0])
        self.assertLessEqual(-origin.y + geometry.height, screen[1])

        # Each ball lies within its square at that scale and fills most of it.
        balls = [("ship", SHIP_START_TWIPS, harness.is_green)] + [
            ("enemy %d" % k, (120 + 960 * k, 120), harness.is_grey) for k in (0, 5, 10)]
        for name, (left, top), test in balls:
            box = (edge(left), edge(top), edge(left + 750), edge(top + 750))
            found = shot.bounds(box[0] - 4, box[1] - 4, box[2] + 4, box[3] + 4, test)
            self.assertIsNotNone(found, name)
            self.assertTrue(box[0] <= found[0] and box[1] <= found[1] and
                            found[2] <= box[2] and found[3] <= box[3],
                            "%s: %s outside %s" % (name, found, box))
            self.assertGreater(found[2] - found[0], (box[2] - box[0]) * 0.6, name)
        score = (edge(120), edge(8760), edge(120 + 1215), edge(8760 + 495))
        self.assertIsNotNone(shot.bounds(*score, harness.is_white), "no score")
        if ship:
            place = tuple(edge(t) for t in SHIP_START_TWIPS)
            self.assertEqual(pictures.mismatches(shot, place, ship), 0, ship)


class GameToClose:
    @classmethod
    def setUpClass(cls):
        cls.game = wine_harness.start_game(cls)
        cls.game.wait_scene(drawn, what="the ship and the score drawn")


class Closing(GameToClose, unittest.TestCase):
    def test_closing_the_window_ends_the_program_with_status_0(self):
        status, seconds = self.game.close_and_time_exit()
        print("ended %.2f s after the close" % seconds)
        self.assertEqual(status, 0)


class ClosingWithAltF4(GameToClose, unittest.TestCase):
    def test_alt_f4_ends_the_program_with_status_0(self):
        self.game.focus()

        def alt_f4():
            self.game.key_down("Alt_L")
            self.game.tap("F4")
            self.game.key_up("Alt_L")
        status, seconds = self.game.time_exit(first=alt_f4)
        print("ended %.2f s after Alt+F4" % seconds)
        self.assertEqual(status, 0)


if __name__ == "__main__":
    wine_harness.run_tests()
