"""The bench build's record of one run of the game (written at exit to the file
named by BRELLIX_BENCH_LOG), read back, and what the figures make of it.

Times in the record are microseconds on the game's clock; `origin_ns` places its
zero on CLOCK_MONOTONIC, which Python's time.monotonic() reads too."""

from collections import namedtuple

Tick = namedtuple("Tick", "timer due at")        # timer: "tmrbullet(1)", "tmrenemy"
Frame = namedtuple("Frame", "begin end shapes same")

SPACE = 32


class ProbeLog:
    def __init__(self, path):
        self.origin = 0.0  # seconds on CLOCK_MONOTONIC of the game clock's zero
        self.refresh_us = 0
        self.wakes, self.exposes, self.keys, self.ticks, self.frames = [], [], [], [], []
        with open(path) as f:
            for line in f:
                kind, *rest = line.split()
                if kind == "origin_ns":
                    self.origin = int(rest[0]) / 1e9
                elif kind == "refresh":
                    self.refresh_us = int(rest[0])
                elif kind == "wake":
                    self.wakes.append(int(rest[0]))
                elif kind == "expose":
                    self.exposes.append(int(rest[0]))
                elif kind == "key":
                    self.keys.append((int(rest[0]), int(rest[1])))
                elif kind == "tick":
                    name, index, due, at = rest[0], int(rest[1]), int(rest[2]), int(rest[3])
                    timer = name if index < 0 else "%s(%d)" % (name, index)
                    self.ticks.append(Tick(timer, due, at))
                elif kind == "frame":
                    b, e, shapes, same = (int(v) for v in rest)
                    self.frames.append(Frame(b, e, shapes, bool(same)))
        self.frames.sort()

    def micros(self, monotonic_seconds):
        """A time.monotonic() reading on the game's clock."""
        return round((monotonic_seconds - self.origin) * 1e6)

    # --- figures ---------------------------------------------------------------

    def first_frame_seconds(self, spawned_at):
        """From the moment the program was started to the end of its first present."""
        return self.origin + self.frames[0].end / 1e6 - spawned_at

    def lateness_ms(self, window=None):
        """{timer: [ms late of each tick]} for the ticks dispatched in `window` (a
        pair of game-clock microseconds), all of them without one."""
        late = {}
        for t in self.ticks:
            if window is None or window[0] <= t.at < window[1]:
                late.setdefault(t.timer, []).append((t.at - t.due) / 1000)
        return late

    def drift_ms(self, timer="tmrenemy", ticks=60):
        """How far the `ticks`-th tick of `timer` came after the moment its cadence
        started plus `ticks` intervals; None when the run had fewer. The interval
        is the one the record shows between the first two due times."""
        own = [t for t in self.ticks if t.timer == timer]
        if len(own) < max(ticks, 2):
            return None
        interval = own[1].due - own[0].due
        started = own[0].due - interval
        return (own[ticks - 1].at - started - ticks * interval) / 1000

    def in_window(self, items, window, key=lambda x: x):
        return [x for x in items if window[0] <= key(x) < window[1]]

    def frames_in(self, window):
        return self.in_window(self.frames, window, key=lambda f: f.begin)

    def unchanged_frames(self, window):
        """Frames that showed just what the one before showed, other than those that
        redraw a window the display exposed."""
        count = 0
        previous_end = None
        for f in self.frames:
            exposed = previous_end is not None and any(
                previous_end <= e <= f.begin for e in self.exposes)
            if window[0] <= f.begin < window[1] and f.same and not exposed:
                count += 1
            previous_end = f.end
        return count

    def frame_gaps_us(self, window):
        shown = self.frames_in(window)
        return [b.begin - a.begin for a, b in zip(shown, shown[1:])]

    def key_to_frame_ms(self, sent_at):
        """For each fire key press that launched a bullet: ms from the moment it
        was sent (time.monotonic(), in `sent_at`, in order) to the end of the
        present of the first frame that shows the new bullet, and ms from its
        arrival in the game to that moment. Presses with every bullet already in
        flight show nothing new and are left out."""
        arrivals = [at for code, at in self.keys if code == SPACE]
        pairs = list(zip(sent_at, arrivals))
        from_send, from_arrival = [], []
        k = 0
        for sent, arrived in pairs:
            while k < len(self.frames) and self.frames[k].begin < arrived:
                k += 1
            if k == 0 or k >= len(self.frames):
                continue
            frame, before = self.frames[k], self.frames[k - 1]
            if frame.shapes > before.shapes:
                from_send.append((frame.end - self.micros(sent)) / 1000)
                from_arrival.append((frame.end - arrived) / 1000)
        return from_send, from_arrival, len(arrivals)
