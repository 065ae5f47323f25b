"""The You Lose box natively on Wayland, under weston (its X11 back end inside an Xvfb,
libdecor framing the windows): drawn inside the game's window, at the output's scale,
with its title; the keyboard the game's again after each box, with no click, also
after another client has had it; the game still playing after any number of boxes;
and a compositor that goes while the box is up ends the game with one line.

Three sessions, started at once so that they share the two minutes before each box;
each box waits until it is answered, so the cases run in the order of their names,
each taking up a session where the one before left off."""

import os
import signal
import subprocess
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing.harness import is_green
from brellix_testing import xserver
from brellix_testing import zarnok_scene as scene

import wayland_session as session

BOX_TIMEOUT = scene.LOSING_SECONDS + 90
# The face of the box (below its title bar) on X11 at twice the 96-dpi size.
FACE_AT_2X = (412, 200)


def is_face(p):
    return tuple(p) == (240, 240, 240)


def is_title_bar(p):
    return tuple(p) == (255, 255, 255)


def is_ink(p):
    return max(p) <= 100


def is_focus_ring(p):
    r, g, b = p
    return b >= 150 and r <= 80


def box_in(shot, window):
    """The box inside the game's window at `window` (x, y, width, height), or None:
    its face, its title bar and the title's ink, each as (x0, y0, x1, y1). Measured
    from the OK button's focus ring outwards, along the face's own colour."""
    x, y, width, height = window
    ring = shot.bounds(x, y, x + width, y + height, is_focus_ring)
    if ring is None:
        return None

    def last_face(px, py, dx, dy, test=is_face):
        while test(shot.pixel(px + dx, py + dy)):
            px, py = px + dx, py + dy
        return px, py
    middle = ((ring[0] + ring[2]) // 2, (ring[1] + ring[3]) // 2)
    # Outside the button's border, which stands just outside the ring.
    left = last_face(ring[0] - 3, middle[1], -1, 0)[0]
    right = last_face(ring[2] + 2, middle[1], 1, 0)[0] + 1
    bottom = last_face(middle[0], ring[3] + 2, 0, 1)[1] + 1
    # Up the face's left margin, where no text is.
    top = last_face(left + 1, middle[1], 0, -1)[1]
    if not is_title_bar(shot.pixel(left + 1, top - 1)):
        return {"face": (left, top, right, bottom), "title bar": None, "title": None}
    bar_top = last_face(left + 1, top - 1, 0, -1, is_title_bar)[1]
    return {"face": (left, top, right, bottom), "title bar": (left, bar_top, right, top),
            "title": shot.bounds(left, bar_top, right, top, is_ink)}


def size(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def ship_x(shot, window):
    found = shot.bounds(window[0], window[1] + session.SHIP[1] * window[2] // session.CLIENT[0],
                        window[0] + window[2], window[1] + window[3], is_green)
    return None if found is None else found[0]


class Session:
    """weston with the game on it, and what the cases learn of them."""

    def __init__(self, stack, scales, command=None, extra_env=None):
        self.server = stack.enter_context(
            xserver.XServer(width=session.OUTPUT[0] * sum(scales),
                            height=session.OUTPUT[1] * max(scales)))
        self.weston = stack.enter_context(session.Weston(self.server, scales))
        # A new window opens on the output under the pointer: the first.
        if len(scales) > 1:
            self.server.xdotool("mousemove", "2", str(session.OUTPUT[1] - 2))
        self.game = stack.enter_context(
            harness.Game(self.server, dict(self.weston.client_env(), **(extra_env or {})),
                         command))
        self.window = None

    def window_on(self, k, client, timeout=harness.WINDOW_TIMEOUT):
        """The game's window on output k, drawn at `client` pixels."""
        x0 = self.weston.left_of(k)
        x1 = x0 + session.OUTPUT[0] * self.weston.scales[k]

        def shown():
            self.check_running()
            box = session.window_box(self.weston.screenshot(), x0, x1)
            return box if box and box[2:] == client else None
        self.window = xserver.poll(shown, timeout, interval=0.3,
                                   what="the window on output %d at %r" % (k, client))
        return self.window

    def check_running(self):
        if self.game.process.poll() is not None:
            raise AssertionError("the game ended: %s" % self.game.wait_exit(1))

    def wait_box(self, timeout=BOX_TIMEOUT):
        """The first screenshot with the box up, and the box in it."""
        def up():
            self.check_running()
            shot = self.weston.screenshot()
            box = box_in(shot, self.window)
            return (shot, box) if box else None
        return xserver.poll(up, timeout, interval=1.0, what="the You Lose box")

    def dismiss(self):
        """Return, as the player presses it, and the box gone."""
        self.server.xdotool("key", "Return")
        xserver.poll(lambda: box_in(self.weston.screenshot(), self.window) is None, 10,
                     interval=0.3, what="the box to go")

    def right_arrow_moves_the_ship(self):
        """Whether the ship moves when the right arrow is held for half a second: some
        five steps of the movement timer, so that the ship keeps clear of the edge
        over all the cases."""
        before = ship_x(self.weston.screenshot(), self.window)
        self.server.xdotool("keydown", "Right")
        time.sleep(0.5)
        self.server.xdotool("keyup", "Right")
        time.sleep(0.2)
        after = ship_x(self.weston.screenshot(), self.window)
        step = session.SHIP_STEP * self.window[2] / session.CLIENT[0]
        return before is not None and after is not None and after >= before + step - 1

    def kill_weston(self):
        os.killpg(self.weston.process.pid, signal.SIGKILL)


def pointer_out_and_in(server):
    """The X pointer out of every window under it and back in: a window of our own
    put over the whole screen for a moment, and taken away."""
    x = server.connect()
    try:
        screen = x.screen()
        cover = screen.root.create_window(0, 0, screen.width_in_pixels,
                                          screen.height_in_pixels, 0, screen.root_depth,
                                          override_redirect=True)
        cover.map()
        x.sync()
        time.sleep(0.2)
        cover.destroy()
        x.sync()
        time.sleep(0.2)
    finally:
        x.close()


def point_at_close_button(s, window):
    """weston's pointer on the close button of libdecor's frame around the game's
    window at `window` (x, y, width, height), at the right of its title bar above it,
    at output scale 2, ready for a click. The frame learns where the pointer is from
    its moves before it takes a click: they go in steps from the corner where weston's
    pointer rests, as a hand moves it. weston's X11 back end follows the X pointer only
    once it has seen the pointer enter its output's window, and the X server's pointer
    has been inside that window, which fills the screen, since weston mapped it (an
    enter it may have missed): the pointer is first taken out and in again."""
    x, y, width, _ = window
    close = (x + width - 16 * session.SCALE, y - 12 * session.SCALE)
    pointer_out_and_in(s.server)
    s.weston.park_pointer()
    time.sleep(0.5)
    start = (s.weston.width() - 1, session.OUTPUT[1] * session.SCALE - 1)
    for k in range(1, 13):
        s.server.xdotool("mousemove", str(start[0] + (close[0] - start[0]) * k // 12),
                         str(start[1] + (close[1] - start[1]) * k // 12))
        time.sleep(0.05)
    time.sleep(0.5)


class WaylandBoxes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.at_2x = Session(stack, (session.SCALE,))
        cls.moving = Session(stack, (1, 2))
        cls.losing_weston = Session(stack, (session.SCALE,))
        cls.at_2x.window_on(0, session.CLIENT)
        cls.moving.window_on(0, (harness.CLIENT_WIDTH, harness.CLIENT_HEIGHT))
        cls.losing_weston.window_on(0, session.CLIENT)

    def assert_face_size(self, box, expected):
        width, height = size(box["face"])
        self.assertLessEqual(abs(width - expected[0]), 2, box)
        self.assertLessEqual(abs(height - expected[1]), 2, box)

    def test_1_weston_gone_under_the_box_ends_the_game_with_one_line(self):
        s = self.losing_weston
        s.wait_box()
        status, seconds = s.game.time_exit(first=s.kill_weston)
        # An exit status, not a signal: no core either.
        print("ended %.2f s after weston was killed: %r" % (seconds, s.game.stderr))
        self.assertEqual(status, 1)
        self.assertLessEqual(seconds, 2)
        lines = s.game.stderr.decode(errors="replace").splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("Wayland", lines[0])

    def test_2_the_box_at_scale_1_shows_its_title(self):
        s = self.moving
        shot, box = s.wait_box()
        shot.save("wayland_box_1x")
        self.assert_face_size(box, [v // 2 for v in FACE_AT_2X])
        self.assertIsNotNone(box["title"], "no title in the box's title bar")
        bar, title = box["title bar"], box["title"]
        # "zarnok", whole, with room to spare on every side.
        self.assertTrue(30 <= size(title)[0] <= 80 and 7 <= size(title)[1] <= 16, title)
        self.assertGreater(title[0], bar[0] + 2)
        self.assertLess(title[2], bar[2] - 2)
        self.assertGreater(title[1], bar[1])
        self.assertLess(title[3], bar[3])
        s.dismiss()
        self.assertTrue(s.right_arrow_moves_the_ship(), "the keyboard did not come back")
        # Onto the output of scale 2, for the next box (the last case).
        session.drag_onto_second_output(
            s.weston, lambda timeout: s.window_on(1, session.CLIENT, timeout))

    def test_3_two_boxes_at_scale_2_and_the_keyboard_back_after_each(self):
        s = self.at_2x
        for k in (1, 2):
            shot, box = s.wait_box()
            shot.save("wayland_box_2x_%d" % k)
            self.assert_face_size(box, FACE_AT_2X)
            self.assertIsNotNone(box["title"], "no title in the box's title bar")
            s.dismiss()
            # No click: the keyboard never left the game's window.
            self.assertTrue(s.right_arrow_moves_the_ship(),
                            "the keyboard did not come back after box %d" % k)
            if k == 1:
                self.another_client_takes_the_keyboard_and_goes(s)
        s.check_running()
        # The frame's close button, where the window stands now: the game ends as
        # asked, with status 0.
        window = session.window_box(s.weston.screenshot())
        for attempt in range(1, 4):
            point_at_close_button(s, window)
            s.weston.screenshot().save("wayland_before_closing_%d" % attempt)
            try:
                status, _ = s.game.time_exit(timeout=6 if attempt < 3 else 20,
                                             first=lambda: s.server.xdotool("click", "1"))
                break
            except AssertionError:
                if attempt == 3:
                    raise
                s.check_running()
        self.assertEqual(status, 0, s.game.stderr)

    def another_client_takes_the_keyboard_and_goes(self, s):
        env = dict(harness.game_environment(s.weston.client_env()), DISPLAY=s.server.name)
        other = subprocess.Popen(["weston-simple-shm"], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            # Its window takes the keyboard: the arrows no longer reach the game.
            time.sleep(2)
            self.assertIsNone(other.poll(), "weston-simple-shm ended by itself")
            s.weston.screenshot().save("wayland_other_client")
            self.assertFalse(s.right_arrow_moves_the_ship(), "the other client had no keyboard")
        finally:
            xserver.end_process(other)
        # Gone, weston hands the keyboard back to the game's window, once it has
        # taken in that the other has gone.
        xserver.poll(s.right_arrow_moves_the_ship, 10, interval=0.5,
                     what="the keyboard back with the game")

    def test_4_a_box_after_moving_onto_the_dense_output_is_at_its_scale(self):
        s = self.moving
        shot, box = s.wait_box()
        shot.save("wayland_box_moved_to_2x")
        self.assert_face_size(box, FACE_AT_2X)
        s.dismiss()
        s.check_running()


if __name__ == "__main__":
    harness.run_tests()
