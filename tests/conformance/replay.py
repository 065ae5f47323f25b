"""The recorded plays, as every real back end replays them: a script of the player's
keys (scripts/<name>.keys) is played on the real game with its trace on, at the
script's times on the game's own clock, and the state the screen shows at each
checkpoint is compared with what the simulated back end reached there
(expected/<name>.txt).

A back end's driver gives the platform's verbs (see Driver); this module reads the
files and the trace, finds the game's clock, keeps to the times, decides whether a
run counts, and compares."""

import math
import os
import re
import sys
import time
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "scripts")
EXPECTED = os.path.join(HERE, "expected")

# The keys a script plays, by the names it gives them, and their key codes.
KEY_CODES = {"Left": 37, "Right": 39, "Space": 32, "Shift": 16, "Alt": 18}
# The key that finds the game's clock (A: the form ignores it), tapped at these
# moments for this long; the simulation taps it too.
CALIBRATION_KEY = "A"
CALIBRATION_CODE = 65
CALIBRATION_TAPS = (400.0, 800.0, 1200.0)
CALIBRATION_HOLD = 60.0
# Nothing of a script comes before this: the taps are over by then.
FIRST_EVENT = 1600.0
# The box's answer, whose release may reach the form after the box has gone.
DISMISS_CODE = 13
# A key traced further than this from its time makes the run not count: the scripts
# keep their keys 10 ms before any tick and 40 ms after, and the ticks whose order
# matters 10 ms apart.
KEY_SLACK = 9.0
# Where the machine makes runs not count, a replay plays at least RUNS of them, and
# more, up to MAX_RUNS, while another is likely to end within RUN_BUDGET seconds of
# the first's start: a short script gets the runs to outlast a minute of load from
# the tests beside it, and the long one (two minutes a run) its three. Before each
# run after the first the replay waits a little longer, for a spike of load to pass.
RUNS = 3
MAX_RUNS = 8
RUN_BUDGET = 150.0
PAUSE_BETWEEN_RUNS = 1.0
START_TIMEOUT = 60.0
BOX_TIMEOUT = 10.0
TRACE_PREFIX = "zarnok trace: "


# --- the files -----------------------------------------------------------------

@dataclass(frozen=True)
class Event:
    ms: float
    action: str  # down, up, dismiss, away, back, check
    key: str = None  # for down and up: one of KEY_CODES

    def __str__(self):
        return "%g %s%s" % (self.ms, self.action, " " + self.key if self.key else "")


ACTIONS = {"down": 1, "up": 1, "dismiss": 0, "away": 0, "back": 0, "check": 0}


def parse_script(text, name="script"):
    """A script's events in order; ValueError on a line it cannot be."""
    events = []
    for number, line in enumerate(text.splitlines(), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        where = "%s:%d: " % (name, number)
        if len(words) < 2 or words[1] not in ACTIONS or len(words) != 2 + ACTIONS[words[1]]:
            raise ValueError(where + "not an event: %r" % line)
        try:
            ms = float(words[0])
        except ValueError:
            raise ValueError(where + "not a time: %r" % words[0]) from None
        key = words[2] if len(words) == 3 else None
        if key is not None and key not in KEY_CODES:
            raise ValueError(where + "no key of a script: %r" % key)
        if events and ms < events[-1].ms:
            raise ValueError(where + "out of time order")
        events.append(Event(ms, words[1], key))
    return events


def script_names():
    return sorted(f[:-len(".keys")] for f in os.listdir(SCRIPTS) if f.endswith(".keys"))


def read_script(name):
    path = os.path.join(SCRIPTS, name + ".keys")
    with open(path, encoding="utf-8") as f:
        return parse_script(f.read(), os.path.basename(path))


@dataclass(frozen=True)
class State:
    """What a checkpoint shows: the score, the ship's Left in twips, the enemies."""
    score: int
    left: float
    enemies: int


@dataclass(frozen=True)
class Checkpoint:
    ms: float
    state: State

    def __str__(self):
        return "%g score=%d left=%g enemies=%d" % (self.ms, self.state.score, self.state.left,
                                                   self.state.enemies)


_CHECKPOINT = re.compile(r"(\S+) score=(-?\d+) left=(\S+) enemies=(\d+)$")


def parse_expected(text, name="expected"):
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip():
            continue
        m = _CHECKPOINT.match(line.strip())
        if not m:
            raise ValueError("%s:%d: not a checkpoint: %r" % (name, number, line))
        found.append(Checkpoint(float(m.group(1)),
                                State(int(m.group(2)), float(m.group(3)), int(m.group(4)))))
    return found


def read_expected(name):
    path = os.path.join(EXPECTED, name + ".txt")
    with open(path, encoding="utf-8") as f:
        return parse_expected(f.read(), os.path.basename(path))


# --- the trace -----------------------------------------------------------------

@dataclass(frozen=True)
class TracedKey:
    way: str  # down, up
    code: int
    ms: float
    dropped: bool = False  # kept from the form by the key gate


@dataclass
class Trace:
    started: bool = False
    keys: list = field(default_factory=list)
    boxes_up: list = field(default_factory=list)
    boxes_closed: list = field(default_factory=list)
    merges: list = field(default_factory=list)  # the lines, as written
    focus: list = field(default_factory=list)  # ("lost" | "gained", ms)

    def reached(self, code):
        """The times of the key-downs of `code` that reached the form."""
        return [k.ms for k in self.keys if k.code == code and k.way == "down" and not k.dropped]


_TRACED = [
    (re.compile(r"key (dropped )?(down|up) (-?\d+) at (\S+)$"),
     lambda t, m: t.keys.append(TracedKey(m.group(2), int(m.group(3)), float(m.group(4)),
                                          m.group(1) is not None))),
    (re.compile(r"box up at (\S+)$"), lambda t, m: t.boxes_up.append(float(m.group(1)))),
    (re.compile(r"box closed at (\S+)$"), lambda t, m: t.boxes_closed.append(float(m.group(1)))),
    (re.compile(r"merged \d+ late ticks of \S+ at \S+$"), lambda t, m: t.merges.append(m.group(0))),
    (re.compile(r"focus (lost|gained) at (\S+)$"),
     lambda t, m: t.focus.append((m.group(1), float(m.group(2))))),
]


def parse_trace(text):
    """The trace among the other lines of a log."""
    trace = Trace()
    for line in text.splitlines():
        at = line.find(TRACE_PREFIX)
        if at < 0:
            continue
        body = line[at + len(TRACE_PREFIX):].strip()
        if body == "start":
            trace.started = True
            continue
        for pattern, note in _TRACED:
            m = pattern.match(body)
            if m:
                note(trace, m)
                break
    return trace


# --- a driver ------------------------------------------------------------------

class Driver:
    """What a back end's replay gives: the game started with ZARNOK_TRACE=1 (its
    context manager starts and ends it), and the platform's verbs. Key names are
    those of KEY_CODES, CALIBRATION_KEY or "Return"."""

    scale = 1  # device pixels to a pixel of the layout

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        return False

    def clock(self):
        """The driver's own clock, in milliseconds."""
        return time.monotonic() * 1000.0

    def log(self):
        """Everything the game has written on its log so far."""
        raise NotImplementedError

    def ready(self):
        """Returns once the game's window is up and has the keyboard (called once the
        trace has started)."""
        raise NotImplementedError

    def press(self, key):
        raise NotImplementedError

    def release(self, key):
        raise NotImplementedError

    def away(self):
        """Another window takes the keyboard."""
        raise NotImplementedError

    def back(self):
        """The game's window takes the keyboard again."""
        raise NotImplementedError

    def state(self):
        """The State the screen shows now."""
        raise NotImplementedError

    def ended(self):
        """Why the game is no longer running, or None while it runs."""
        return None


class NotValid(Exception):
    """A run that does not count: the machine, not the game, made it differ."""


@dataclass
class RunOutcome:
    seen: list  # of (Checkpoint expected, State seen)
    worst_offset: float  # ms: the furthest a key was traced from its time


def _wait_until(driver, at):
    """Sleeps to `at` on the driver's clock, the last millisecond awake."""
    while True:
        left = at - driver.clock()
        if left <= 0:
            return
        time.sleep(max(left - 1.0, 0) / 1000.0 if left > 1.0 else 0)


def wait_trace(driver, condition, timeout, what):
    """The trace once `condition` holds for it; NotValid after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        trace = parse_trace(driver.log())
        if condition(trace):
            return trace
        why = driver.ended()
        if why:
            raise AssertionError("the game ended waiting for %s: %s" % (what, why))
        if time.monotonic() > deadline:
            raise NotValid("no %s in the trace within %g s" % (what, timeout))
        time.sleep(0.002)


def _send(driver, verb, key=None):
    """Sends one event; the moment it went, on the driver's clock: the moment it was
    begun, which a process held up on its way can only make earlier than the send."""
    sent = driver.clock()
    if key is None:
        verb()
    else:
        verb(key)
    return sent


def calibrate(driver):
    """The game's clock less the driver's, from three taps of the calibration key: the
    least of (traced - sent). A key can only come late, never early (a compositor busy
    drawing, the game's loop busy with a frame): the least is the way a key takes when
    nothing holds it up, which is how most come."""
    wait_trace(driver, lambda t: t.started, START_TIMEOUT, "start")
    # The start line is written at the load and read soon after: a first guess, good
    # enough to place the taps.
    guess = -driver.clock()
    driver.ready()
    sent = []
    for at in CALIBRATION_TAPS:
        # Where the window came late, the taps come as soon as it can take them.
        at = max(at, driver.clock() + guess + 20.0)
        _wait_until(driver, at - guess)
        sent.append(_send(driver, driver.press, CALIBRATION_KEY))
        _wait_until(driver, at + CALIBRATION_HOLD - guess)
        _send(driver, driver.release, CALIBRATION_KEY)
    trace = wait_trace(driver, lambda t: len(t.reached(CALIBRATION_CODE)) >= len(sent),
                       BOX_TIMEOUT, "calibration taps")
    traced = trace.reached(CALIBRATION_CODE)
    if len(traced) != len(sent):
        raise NotValid("%d calibration taps traced for %d sent" % (len(traced), len(sent)))
    if traced[-1] + CALIBRATION_HOLD >= FIRST_EVENT - 100:
        raise NotValid("the game was not ready for its calibration: last tap at %g ms"
                       % traced[-1])
    return min(t - s for t, s in zip(traced, sent))


def play(script, driver, expected):
    """One run of `script`: the states seen at its checkpoints beside the expected
    ones. NotValid when the run does not count."""
    offset = calibrate(driver)
    shift = 0.0  # what follows a box keeps to its real close
    checkpoints = iter(expected)
    seen = []
    played = []  # (Event, the game time it was meant for)
    focused = True
    verbs = {"down": driver.press, "up": driver.release}
    for event in script:
        meant = event.ms + shift
        _wait_until(driver, meant - offset)
        if event.action in verbs:
            _send(driver, verbs[event.action], event.key)
            if focused:
                played.append((event, meant))
        elif event.action == "away":
            _send(driver, driver.away)
            focused = False
        elif event.action == "back":
            _send(driver, driver.back)
            focused = True
        elif event.action == "dismiss":
            boxes = len(parse_trace(driver.log()).boxes_closed)
            wait_trace(driver, lambda t: len(t.boxes_up) > boxes, BOX_TIMEOUT, "box")
            driver.press("Return")
            driver.release("Return")
            trace = wait_trace(driver, lambda t: len(t.boxes_closed) > boxes, BOX_TIMEOUT,
                               "close of the box")
            shift = trace.boxes_closed[boxes] - event.ms
        elif event.action == "check":
            checkpoint = next(checkpoints, None)
            if checkpoint is None:
                raise AssertionError("the script has more checks than expected states")
            seen.append((checkpoint, driver.state()))
    if next(checkpoints, None) is not None:
        raise AssertionError("more expected states than the script has checks")
    time.sleep(0.1)  # for the last lines of the trace
    trace = parse_trace(driver.log())
    if trace.merges:
        raise NotValid("the game merged late ticks: " + "; ".join(trace.merges))
    return RunOutcome(seen, worst_offset(played, trace))


def worst_offset(played, trace):
    """How far the keys that reached the form were traced from the times they were
    meant for, at worst; NotValid beyond KEY_SLACK or where they are not all there."""
    traced = [k for k in trace.keys
              if not k.dropped and k.code not in (CALIBRATION_CODE, DISMISS_CODE)]
    if len(traced) != len(played):
        raise AssertionError("%d keys reached the form for %d played with the keyboard:\n"
                             "traced %s\nplayed %s" % (len(traced), len(played), traced,
                                                       [str(e) for e, _ in played]))
    worst = 0.0
    for (event, meant), key in zip(played, traced):
        if (key.way, key.code) != (event.action, KEY_CODES[event.key]):
            raise AssertionError("the form got %s %d at %g ms for %s" % (
                key.way, key.code, key.ms, event))
        off = key.ms - meant
        if abs(off) > KEY_SLACK:
            raise NotValid("%s traced at %.3f ms, %+.3f ms from its time" % (event, key.ms, off))
        worst = max(worst, abs(off))
    return worst


def ship_pixels(left, scale=1):
    """The device pixel where the ship's left edge is drawn: the nearest, half up."""
    return math.floor(left * scale / 15 + 0.5)


def differences(seen, scale=1):
    """The checkpoints whose state differs from the expected one."""
    found = []
    for checkpoint, state in seen:
        want = checkpoint.state
        if (state.score, state.enemies) != (want.score, want.enemies) or \
                ship_pixels(state.left, scale) != ship_pixels(want.left, scale):
            found.append("at %g ms: expected score=%d left=%g enemies=%d, seen score=%s "
                         "left=%s enemies=%s" % (checkpoint.ms, want.score, want.left,
                                                 want.enemies, state.score, state.left,
                                                 state.enemies))
    return found


@dataclass
class Result:
    script: str
    runs: int
    worst_offset: float
    seconds: float
    not_counted: list  # why each run before the one that counted did not


def replay(name, session):
    """Plays script `name` in the games that `session()` starts (a Driver each), run
    after run until one counts (see RUNS); AssertionError on a difference, or when
    none counts. The Result of the run that counted."""
    script = read_script(name)
    expected = read_expected(name)
    not_counted = []
    began = time.monotonic()
    longest = 0.0
    for run in range(1, MAX_RUNS + 1):
        pause = PAUSE_BETWEEN_RUNS * (run - 1)
        if run > RUNS and time.monotonic() - began + pause + longest > RUN_BUDGET:
            break
        time.sleep(pause)
        run_began = time.monotonic()
        try:
            with session() as driver:
                outcome = play(script, driver, expected)
                scale = driver.scale
        except NotValid as why:
            not_counted.append(str(why))
            print("%s: run %d does not count: %s" % (name, run, why), flush=True)
            longest = max(longest, time.monotonic() - run_began)
            continue
        found = differences(outcome.seen, scale)
        if found:
            raise AssertionError("script %s differs from the simulation:\n  %s"
                                 % (name, "\n  ".join(found)))
        return Result(name, run, outcome.worst_offset, time.monotonic() - began, not_counted)
    raise AssertionError("script %s: no run of %d counted:\n  %s"
                         % (name, len(not_counted), "\n  ".join(not_counted)))


def summary(backend, result):
    """One line for the logs: how the script fared on the back end."""
    return ("conformance %s %s: passed on run %d, worst key %.3f ms from its time, %.1f s%s"
            % (backend, result.script, result.runs, result.worst_offset, result.seconds,
               "".join("; not counted: " + why for why in result.not_counted)))


def play_and_report(backend, script, session):
    """A replay's whole run as a test: script `script` played on `session()`s, one line
    for the log when it passes, the difference and status 1 when it does not."""
    try:
        result = replay(script, session)
    except AssertionError as failure:
        sys.exit("conformance %s %s FAILED: %s" % (backend, script, failure))
    print(summary(backend, result))
