"""The window on screens of other densities: twice the pixels at 192 dpi, one and a
half at 144, and smaller on a screen too low for it; a 96-dpi desktop keeps the
layout's own pixels whatever size the X server claims for its screen."""

import math
import unittest

from brellix_testing import harness
from brellix_testing.harness import is_green, is_lit, is_white
from brellix_testing import pictures
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

CLIENT = (10575, 9480)  # twips
BALL = 750
SHIP = (4920, 8640)
SCORE = (120, 8760, 1215, 495)
BULLET = (60, 165)
BULLET_STEP = 200
BALL_FILES = {"grey": "grey_ball", "green": "green_ball"}


def edge(twips, scale):
    """Where an edge in twips falls in device pixels: rounded, half up."""
    return math.floor(twips * scale / 15 + 0.5)


def rect(left, top, width, height, scale):
    """A box's device pixels (x0, y0, x1, y1), each edge rounded on its own."""
    return (edge(left, scale), edge(top, scale),
            edge(left + width, scale), edge(top + height, scale))


def enemy_twips(k):
    x, y = scene.enemy_place(k)
    return x * 15, y * 15


def ball_file(colour, scale):
    return "%s_%dx.jpg" % (BALL_FILES[colour], scale) if scale > 1 else \
        BALL_FILES[colour] + ".jpg"


def client_size(game):
    geometry = game.window.get_geometry()
    return geometry.width, geometry.height


def score_height(shot, scale):
    x0, y0, x1, y1 = rect(*SCORE, scale)
    box = shot.bounds(x0, y0, x1, y1, is_white)
    return box[3] - box[1] if box else 0


def drawn_at(scale):
    """Whether the first frame is on the screen: the ship and the score."""
    def condition(shot):
        x0, y0, x1, y1 = rect(*SHIP, BALL, BALL, scale)
        sx0, sy0, sx1, sy1 = rect(*SCORE, scale)
        return shot.width == edge(CLIENT[0], scale) and \
            shot.bounds(x0, y0, x1, y1, is_green) is not None and \
            shot.bounds(sx0, sy0, sx1, sy1, is_white) is not None
    return condition


def fire_and_find_bullet(game, scale, name):
    """Fires one bullet and returns its white box (x0, y0, x1, y1) in a screenshot
    taken while it climbs, with the screenshot."""
    game.focus()
    game.tap("space")
    ship = rect(*SHIP, BALL, BALL, scale)
    score = rect(*SCORE, scale)

    def flying(shot):
        box = shot.bounds(0, 0, shot.width, ship[1], is_white, leave_out=score)
        return box if box else None
    shot = game.wait_scene(lambda s: flying(s) is not None, timeout=10, what="a bullet")
    shot.save(name)
    return flying(shot), shot


def bullet_places(scale):
    """Every box a bullet launched from the ship's start shows at, climbing."""
    left = SHIP[0] + BALL / 2
    return [rect(left, SHIP[1] - BULLET_STEP * steps, *BULLET, scale) for steps in range(0, 50)]


class TwiceTheDensity(unittest.TestCase):
    """A 200 % desktop: Xft.dpi 192, on a screen that says it is 192 dpi too."""

    SCALE = 2

    @classmethod
    def setUpClass(cls):
        cls.game = harness.start_game(cls, width=2560, height=1600, dpi=192, xft_dpi=192)
        cls.shot = cls.game.wait_scene(drawn_at(cls.SCALE), what="the scene at 2x")
        cls.shot.save("scaled_2x")

    def test_the_client_area_is_twice_the_layouts_pixels(self):
        self.assertEqual(client_size(self.game), (1410, 1264))

    def test_the_ship_is_a_100_pixel_green_ball_at_656_1152(self):
        self.assertEqual(rect(*SHIP, BALL, BALL, self.SCALE), (656, 1152, 756, 1252))
        self.assertTrue(is_green(self.shot.pixel(706, 1202)))
        self.assertEqual(pictures.picture("green_ball_2x.jpg").width, 100)
        self.assertEqual(pictures.mismatches(self.shot, (656, 1152), "green_ball_2x.jpg"), 0)

    def test_every_enemy_is_the_2x_picture_at_twice_its_pixel_place(self):
        for k in range(scene.ENEMIES):
            x, y = scene.enemy_place(k)
            with self.subTest(enemy=k, place=(2 * x, 2 * y)):
                self.assertEqual(
                    pictures.mismatches(self.shot, (2 * x, 2 * y), "grey_ball_2x.jpg"), 0)

    def test_the_score_is_twice_as_tall_as_at_96_dpi(self):
        with xserver.XServer() as server, harness.Game(server) as plain:
            plain.wait_window()
            one = plain.wait_scene(drawn_at(1), what="the scene at 1x")
        tall = score_height(self.shot, self.SCALE)
        self.assertGreater(score_height(one, 1), 10)
        self.assertAlmostEqual(tall, 2 * score_height(one, 1), delta=1)

    def test_a_bullet_is_8_by_22_and_climbs_in_steps_of_twice_the_pixels(self):
        box, _ = fire_and_find_bullet(self.game, self.SCALE, "scaled_2x_bullet")
        self.assertEqual((box[2] - box[0], box[3] - box[1]), (8, 22))
        self.assertIn(box, bullet_places(self.SCALE))


class OneAndAHalf(unittest.TestCase):
    """144 dpi: 1.5 pixels to a 96-dpi pixel, so that edges fall on half pixels and
    each is rounded on its own. The balls are the 2x pictures filtered down."""

    SCALE = 1.5

    @classmethod
    def setUpClass(cls):
        cls.game = harness.start_game(cls, width=1600, height=1200, dpi=144, xft_dpi=144)
        cls.shot = cls.game.wait_scene(drawn_at(cls.SCALE), what="the scene at 1.5x")
        cls.shot.save("scaled_1_5x")

    def test_the_client_area_is_one_and_a_half_times_the_layouts(self):
        # 10575 twips are 1057.5 pixels: the right edge rounds up.
        self.assertEqual(client_size(self.game), (1058, 948))

    def test_every_ball_lies_in_its_rounded_box_centred(self):
        balls = [("enemy %d" % k, enemy_twips(k)) for k in range(scene.ENEMIES)]
        balls.append(("ship", SHIP))
        for name, (left, top) in balls:
            x0, y0, x1, y1 = rect(left, top, BALL, BALL, self.SCALE)
            with self.subTest(ball=name, box=(x0, y0, x1, y1)):
                self.assertEqual((x1 - x0, y1 - y0), (75, 75))
                # Nothing of the ball outside its box, and the ball fills it but for
                # the black ground around the sphere: about 69 of 75 pixels across.
                lit = self.shot.bounds(x0 - 4, y0 - 4, x1 + 4, y1 + 4, is_lit)
                self.assertIsNotNone(lit)
                self.assertGreaterEqual(lit[0], x0)
                self.assertGreaterEqual(lit[1], y0)
                self.assertLessEqual(lit[2], x1)
                self.assertLessEqual(lit[3], y1)
                self.assertAlmostEqual((lit[0] + lit[2]) / 2, (x0 + x1) / 2, delta=1)
                self.assertAlmostEqual((lit[1] + lit[3]) / 2, (y0 + y1) / 2, delta=1)
                self.assertGreater(lit[2] - lit[0], 64)

    def test_neighbouring_boxes_meet_without_gap_or_overlap(self):
        # The ship's places a step apart, and the bullet on the ship: each edge is one
        # rounding, so a box ends where the next begins.
        for steps in range(-20, 20):
            left = SHIP[0] + 200 * steps
            a = rect(left, SHIP[1], BALL, BALL, self.SCALE)
            b = rect(left + BALL, SHIP[1], BALL, BALL, self.SCALE)
            self.assertEqual(a[2], b[0])

    def test_a_bullet_stands_on_the_rounded_edges_of_its_place(self):
        box, _ = fire_and_find_bullet(self.game, self.SCALE, "scaled_1_5x_bullet")
        # 5295 twips are 529.5 pixels, 5355 are 535.5: both round up, 6 wide.
        self.assertEqual((box[0], box[2]), (530, 536))
        self.assertIn(box, bullet_places(self.SCALE))


class LowScreen(unittest.TestCase):
    """A 1024 x 600 screen at 96 dpi: the window at 1x would be taller than it."""

    SCALE = 0.75

    @classmethod
    def setUpClass(cls):
        cls.game = harness.start_game(cls, width=1024, height=600)
        cls.shot = cls.game.wait_scene(drawn_at(cls.SCALE), what="the scene at 0.75x")
        cls.shot.save("scaled_low_screen")

    def test_the_client_area_fits_inside_the_screen(self):
        width, height = client_size(self.game)
        self.assertEqual((width, height), (edge(CLIENT[0], 0.75), edge(CLIENT[1], 0.75)))
        root = self.game.x.screen().root
        place = root.translate_coords(self.game.window, 0, 0)
        self.assertGreaterEqual(place.x, 0)
        self.assertGreaterEqual(place.y, 0)
        self.assertLessEqual(place.x + width, 1024)
        self.assertLessEqual(place.y + height, 600)

    def test_the_ship_and_the_score_show(self):
        x0, y0, x1, y1 = rect(*SHIP, BALL, BALL, self.SCALE)
        ship = self.shot.bounds(0, 0, self.shot.width, self.shot.height, is_green)
        self.assertIsNotNone(ship)
        self.assertGreaterEqual(ship[0], x0)
        self.assertLessEqual(ship[3], y1)
        self.assertGreater(score_height(self.shot, self.SCALE), 8)


class PlainDesktopOnADenseScreen(unittest.TestCase):
    """An X server that says its screen is 192 dpi, with no desktop density set:
    what the server says is not trusted, and the window keeps 705 x 632."""

    @classmethod
    def setUpClass(cls):
        cls.game = harness.start_game(cls, dpi=192)
        cls.shot = cls.game.wait_scene(drawn_at(1), what="the scene at 1x")

    def test_the_window_keeps_the_layouts_pixels(self):
        self.assertEqual(client_size(self.game), (705, 632))
        self.assertEqual(scene.ship_problems(self.shot), [])


if __name__ == "__main__":
    harness.run_tests()
