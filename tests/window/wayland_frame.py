"""The window's frame on Wayland at output scale 2, as weston's window gets it from
libdecor's cairo plugin: whole from the start, the caption and the close button as
they are once the pointer has crossed the frame (which has libdecor draw it again).
The client's own requests (WAYLAND_DEBUG=client) tell how the frame was sent. weston
runs without its window animations, which would draw the window whole again as it
fades in and hide what the frame's own commits leave on the screen."""

import re
import time
import unittest
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing.screenshot import Screenshot
from brellix_testing import xserver
from brellix_testing.weston import SCALE, Weston

import wayland_session

TITLE_BAR = 24 * SCALE  # libdecor's title bar above the window's field, in pixels
CLOSE_BUTTON = 48 * SCALE  # its close button, at the title bar's right end
# How long after the window is first seen the frame is photographed.
EARLY = 0.5


def title_bar(shot, box):
    """The title bar over the window's field, as a picture of its own."""
    x0, y0, width = box[0], box[1] - TITLE_BAR, box[2]
    return Screenshot(width, TITLE_BAR, b"".join(shot.region(x0, y0, x0 + width, box[1])))


def differing(a, b, tolerance=8):
    """How many pixels of two pictures of one size differ by more than `tolerance` in
    a colour."""
    count = 0
    for row_a, row_b in zip(a.region(0, 0, a.width, a.height), b.region(0, 0, b.width, b.height)):
        count += sum(1 for i in range(0, len(row_a), 3)
                     if max(abs(row_a[i + c] - row_b[i + c]) for c in range(3)) > tolerance)
    return count


def is_light(p):
    """The caption and the buttons' symbols, not the bar."""
    return min(p) >= 150


def caption_and_close(bar):
    """What of the caption and of the close button's cross is drawn: the bounds of the
    light pixels left of the buttons, and the bounds of those in the close button."""
    caption = bar.bounds(0, 0, bar.width - 3 * CLOSE_BUTTON, bar.height, is_light)
    close = bar.bounds(bar.width - CLOSE_BUTTON, 0, bar.width, bar.height, is_light)
    return caption, close


class Commit:
    """A commit of one of the frame's surfaces: the size of the buffer it shows, the
    damage it carries, and the request on that surface that came next."""

    def __init__(self, size, damage, place):
        self.size = size
        self.damage = damage
        self.place = place  # in the trace
        self.then = None


class Requests:
    """The frame's surfaces in the client's Wayland requests until the pointer first
    came onto the window: libdecor's subsurfaces of the game's window, each with its
    commits in order, and where in the trace the window's own last commit is."""

    CREATE_BUFFER = re.compile(
        r"-> wl_shm_pool@\d+\.create_buffer\(new id wl_buffer@(\d+), \d+, (\d+), (\d+),")
    SUBSURFACE = re.compile(
        r"-> wl_subcompositor@\d+\.get_subsurface\(new id wl_subsurface@\d+, "
        r"wl_surface@(\d+), wl_surface@(\d+)\)")
    SURFACE = re.compile(r"-> wl_surface@(\d+)\.(\w+)\((.*)\)")
    POINTER_ENTER = re.compile(r"\] wl_pointer@\d+\.enter\(")

    def __init__(self, trace):
        self.main = None
        self.main_committed = None  # the place of the window's last commit
        self.frame = {}  # surface -> [Commit]
        buffers = {}  # ids are used again once destroyed: the size of the latest
        attached = {}
        damage = {}
        for place, line in enumerate(trace.splitlines()):
            if self.POINTER_ENTER.search(line):
                break
            if m := self.CREATE_BUFFER.search(line):
                buffers[m.group(1)] = (int(m.group(2)), int(m.group(3)))
            elif m := self.SUBSURFACE.search(line):
                self.main = self.main or m.group(2)
                if m.group(2) == self.main:
                    self.frame.setdefault(m.group(1), [])
            elif (m := self.SURFACE.search(line)) and m.group(1) == self.main:
                if m.group(2) == "commit":
                    self.main_committed = place
            elif (m := self.SURFACE.search(line)) and m.group(1) in self.frame:
                surface, request, args = m.groups()
                commits = self.frame[surface]
                if commits and commits[-1].then is None:
                    commits[-1].then = request
                if request == "attach":
                    buffer = re.match(r"wl_buffer@(\d+)", args)
                    attached[surface] = buffers.get(buffer.group(1)) if buffer else None
                elif request == "damage_buffer":
                    damage.setdefault(surface, []).append(tuple(int(v) for v in args.split(",")))
                elif request == "commit":
                    commits.append(Commit(attached.get(surface), damage.pop(surface, []), place))


def covers(rects, size):
    """Whether the damage rectangles, in buffer pixels, cover a buffer of that size:
    libdecor damages each surface whole, so one of them does."""
    return any(x <= 0 and y <= 0 and x + w >= size[0] and y + h >= size[1]
               for x, y, w, h in rects)


class FrameAtScale2(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stack = ExitStack()
        cls.addClassCleanup(stack.close)
        cls.server = stack.enter_context(
            xserver.XServer(width=wayland_session.OUTPUT[0] * SCALE,
                            height=wayland_session.OUTPUT[1] * SCALE))
        # No animations: the window is at its full colours as soon as it is seen.
        cls.weston = stack.enter_context(Weston(cls.server, quiet=True))
        cls.game = stack.enter_context(
            harness.Game(cls.server, dict(cls.weston.client_env(), WAYLAND_DEBUG="client")))
        seen = xserver.poll(cls.window_seen, harness.WINDOW_TIMEOUT, interval=0.1,
                            what="the game's window on weston's output")
        time.sleep(max(0.0, seen + EARLY - time.monotonic()))
        cls.early = cls.weston.screenshot()
        cls.early.save("wayland_frame_early")
        cls.box = wayland_session.window_box(cls.early)
        # The pointer onto the title bar, over the close button, into the field and off
        # the window: libdecor draws the frame again as the button lights up and goes
        # dark. weston moves its pointer as far as the X server's moves, and stops it at
        # its output's edge: the pointer taken to the top left corner first, it stands
        # where it is sent, in the screenshot's pixels.
        bar_y = cls.box[1] - TITLE_BAR // 2
        right = cls.box[0] + cls.box[2] - CLOSE_BUTTON // 2
        middle = cls.box[1] + cls.box[3] // 2
        for x, y in ((0, 0), (cls.box[0] + cls.box[2] // 3, bar_y), (right, bar_y),
                     (right, middle), (cls.box[0] + cls.box[2] + CLOSE_BUTTON, middle)):
            cls.server.xdotool("mousemove", str(x), str(y))
            time.sleep(0.5)
        cls.crossed = cls.weston.screenshot()
        cls.crossed.save("wayland_frame_after_the_pointer")
        cls.game.stop()
        cls.requests = Requests(cls.game.stderr.decode(errors="replace"))

    @classmethod
    def window_seen(cls):
        """The moment a screenshot began that has the window in it, or None."""
        if cls.game.process.poll() is not None:
            raise AssertionError("the game ended: %s" % cls.game.wait_exit(1))
        began = time.monotonic()
        return began if wayland_session.window_box(cls.weston.screenshot()) else None

    def test_the_title_bar_is_whole_from_the_start_as_once_the_pointer_has_crossed_it(self):
        self.assertIsNotNone(self.box)
        self.assertEqual(self.box[2:], wayland_session.CLIENT)
        early, crossed = title_bar(self.early, self.box), title_bar(self.crossed, self.box)
        early.save("wayland_frame_title_early")
        crossed.save("wayland_frame_title_after_the_pointer")
        caption, close = caption_and_close(crossed)
        self.assertIsNotNone(caption, "no caption once the pointer has crossed the title bar")
        self.assertIsNotNone(close, "no close button once the pointer has crossed the bar")
        # "Brellix" about the bar's middle, at 2x; the cross in the close button.
        self.assertAlmostEqual((caption[0] + caption[2]) / 2, early.width / 2, delta=4 * SCALE)
        self.assertGreater(caption[2] - caption[0], 40 * SCALE)
        self.assertEqual(caption_and_close(early), (caption, close))
        self.assertEqual(differing(early, crossed), 0)

    def test_each_frame_surface_was_last_sent_with_damage_over_its_whole_buffer(self):
        # What the compositor may show of a new buffer is only what its commit damages;
        # the frame's commits are shown with the window's next one.
        self.assertEqual(len(self.requests.frame), 2, "the title bar and the shadow")
        for surface, commits in self.requests.frame.items():
            last = commits[-1]
            self.assertEqual(last.size[0] % SCALE, 0)
            self.assertGreater(self.requests.main_committed, last.place)
            self.assertTrue(covers(last.damage, last.size), "wl_surface@%s: a %r buffer, "
                            "damage %r" % (surface, last.size, last.damage))

    def test_libdecor_still_damages_each_frame_surface_after_committing_it(self):
        # The fault that WaylandFrameRedraw (runtime/sdl/wayland_frame_redraw.h) works
        # around: each commit carries the damage of the drawing before. When libdecor's
        # commits come after their damage, this fails, and the redraw can go.
        followed = [c.then for commits in self.requests.frame.values() for c in commits if c.then]
        self.assertTrue(followed and all(then == "damage_buffer" for then in followed), followed)


if __name__ == "__main__":
    harness.run_tests()
