"""The game in a real window under Xvfb, side by side with the two reference
programs: CPU (program and X server together), frames, wake-ups, tick lateness and
drift, key to frame, start-up, peak memory and the time a close takes. Figures are
printed with their targets; nothing here fails on a missed target.

Usage: window_bench.py BUILD_DIR [--runs N] [--seconds S] [--drift-runs N]
BUILD_DIR is a bench build (BRELLIX_BENCH_PROBES=ON): its zarnok records its own
timing to the file named by BRELLIX_BENCH_LOG."""

import argparse
import os
import tempfile
import threading
import time
from contextlib import ExitStack

from brellix_testing import harness
from brellix_testing import xserver

import key_player
import probe_log
import proc_stats
import report

# After the window is up: for start-up work to be done before measuring starts.
SETTLE_SECONDS = 1.0
# The formation's 60th step comes 120 s after the start and its 61st, which loses the
# game and opens a box, at 122 s: the drift runs close the window in between.
DRIFT_RUN_SECONDS = 121.0

# The programs, by the names the report knows them by: the game, the floor, and the
# common game loop drawn with SDL's default renderer and with the game's own.
COMMANDS = {"game": ["zarnok"], "floor": ["bench/floor_window"], "vsync": ["bench/vsync_loop"],
            "vsync_sw": ["bench/vsync_loop", "software"], "game_2x": ["zarnok"]}
# The game again on a 200 % desktop (Xft.dpi 192): four times the pixels to draw and send.
SERVERS = {"game_2x": {"width": 2560, "height": 1600, "dpi": 192, "xft_dpi": 192}}
GAMES = ("game", "game_2x")
# Full play at 2x is to cost at most this many times what it costs at 1x.
TWICE_TARGET = 1.5


class Run:
    """What one run of one program in one state gave."""

    def __init__(self, program, state):
        self.program, self.state = program, state
        self.cpu = self.cpu_stat = self.switches = None  # per second, program + X server
        self.cpu_program = self.cpu_x = None
        self.frames = self.wakes = None  # per second
        self.first_frame = self.peak_kib = self.close = None  # seconds, KiB, seconds
        self.status = None
        self.log = None  # the game's ProbeLog
        self.window = None  # the measured stretch, on the game's clock
        self.fire_sent = []
        self.output = {}  # a reference program's own figures


def command_for(build, program):
    path, *args = COMMANDS[program]
    return [os.path.join(build, path), *args]


def parse_output(text):
    """A reference program's `name value` lines."""
    values = {}
    for line in text.decode(errors="replace").splitlines():
        parts = line.split()
        if len(parts) == 2:
            values[parts[0]] = int(parts[1]) if parts[1].lstrip("-").isdigit() else parts[1]
    return values


def run_once(build, program, state, seconds, close_at=None):
    """Starts `program` on an X server of its own, lets it settle, measures it for
    `seconds` at rest or in full play, and closes its window (in play, with an arrow
    held and bullets in flight). With `close_at`, closes that many seconds after the
    start instead, measuring the whole time at rest."""
    run = Run(program, state)
    with ExitStack() as stack:
        log_path = stack.enter_context(tempfile.TemporaryDirectory()) + "/probes.log"
        server = stack.enter_context(xserver.XServer(**SERVERS.get(program, {})))
        env = {"BRELLIX_BENCH_LOG": log_path} if program in GAMES else {}
        spawned = time.monotonic()
        prog = stack.enter_context(harness.Game(server, env, command_for(build, program)))
        prog.wait_window()
        if close_at is None:
            time.sleep(SETTLE_SECONDS)
        prog.focus()
        player = key_player.KeyPlayer(prog.x) if state == "play" else None
        pids = {"program": prog.process.pid, "x": server.process.pid}
        began, before = time.monotonic(), proc_stats.Usage(pids)
        if player:
            player.play(seconds)
        elif close_at is not None:
            time.sleep(max(0.0, spawned + close_at - time.monotonic()))
        else:
            time.sleep(seconds)
        after, ended = proc_stats.Usage(pids), time.monotonic()
        run.peak_kib = proc_stats.peak_memory_kib(prog.process.pid)
        run.status, run.close = prog.close_and_time_exit()
        if player:
            player.release_all()
            run.fire_sent = player.fire_sent
        used = after.since(before, ended - began)
        run.cpu_program, run.cpu_x = used["program"][1], used["x"][1]
        run.cpu = run.cpu_program + run.cpu_x
        run.cpu_stat = used["program"][0] + used["x"][0]
        run.switches = used["program"][2]
        if run.status != 0:
            raise RuntimeError("%s exited with %s: %s" % (program, run.status, prog.stderr))
        if program in GAMES:
            run.log = probe_log.ProbeLog(log_path)
            run.window = (run.log.micros(began), run.log.micros(ended))
            span = (ended - began)
            run.frames = len(run.log.frames_in(run.window)) / span
            run.wakes = len(run.log.in_window(run.log.wakes, run.window)) / span
            run.first_frame = run.log.first_frame_seconds(spawned)
        else:
            run.output = parse_output(prog.stderr)
            run.first_frame = run.output["first_frame_us"] / 1e6 - spawned
            if program.startswith("vsync"):
                out = run.output
                run.frames = out["paced_frames"] / (
                    (out["last_frame_us"] - out["paced_from_us"]) / 1e6)
    return run


class DriftRuns:
    """`count` games at rest, each on its own X server, to just before the
    formation's 61st step, run in the background while the other runs go on: they
    sleep all but a fraction of a millisecond a second, and so are all but absent
    from the others' figures."""

    def __init__(self, build, count):
        self.runs, self.errors = [None] * count, []
        self.threads = [threading.Thread(target=self.one, args=(build, k)) for k in range(count)]
        for t in self.threads:
            t.start()

    def one(self, build, k):
        try:
            self.runs[k] = run_once(build, "game", "rest", 0, close_at=DRIFT_RUN_SECONDS)
        except Exception as e:  # raised by finish(), once the others are done
            self.errors.append(e)

    def finish(self):
        for t in self.threads:
            t.join()
        if self.errors:
            raise self.errors[0]
        return self.runs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--drift-runs", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    runs = []
    # The floor in play measures what receiving the keys alone costs.
    plan = [("floor", "rest"), ("vsync", "rest"), ("vsync_sw", "rest"), ("game", "rest"),
            ("floor", "play"), ("vsync", "play"), ("vsync_sw", "play"), ("game", "play"),
            ("game_2x", "play")]
    started = time.monotonic()
    if args.drift_runs > 0:
        print("%d games at rest side by side for %.0f s in the background, for the drift "
              "over 60 ticks" % (args.drift_runs, DRIFT_RUN_SECONDS), flush=True)
        drift = DriftRuns(build, args.drift_runs)
    # Round after round of every program, so that whatever else the machine does
    # falls on all of them alike.
    for n in range(args.runs):
        for program, state in plan:
            run = run_once(build, program, state, args.seconds)
            runs.append(run)
            print("run %d/%d  %-8s %-4s  CPU %6.2f ms/s  first frame %5.0f ms  close %4.0f ms" %
                  (n + 1, args.runs, program, state, run.cpu * 1000, run.first_frame * 1000,
                   run.close * 1000), flush=True)
    drift_results = drift.finish() if args.drift_runs > 0 else []
    print("(%.0f s of measuring)\n" % (time.monotonic() - started))
    report.print_report([r for r in runs if r.program != "game_2x"], drift_results, args)
    print_twice(runs)


def print_twice(runs):
    """Full play at 2x beside 1x: CPU (program and X server) and frames, medians."""
    def median_of(program, attribute):
        values = sorted(getattr(r, attribute) for r in runs
                        if r.program == program and r.state == "play")
        return values[len(values) // 2] if values else None
    one, two = median_of("game", "cpu"), median_of("game_2x", "cpu")
    if not one or two is None:
        return
    print("\nFull play at 2x (Xft.dpi 192, 1410x1264) beside 1x (705x632), medians:")
    print("  CPU, ms/s (game + X server): %.1f at 2x, %.1f at 1x: %.2f x (program %.1f, X %.1f)"
          % (two * 1000, one * 1000, two / one, median_of("game_2x", "cpu_program") * 1000,
             median_of("game_2x", "cpu_x") * 1000))
    print("  frames/s: %.1f at 2x, %.1f at 1x" % (median_of("game_2x", "frames"),
                                                  median_of("game", "frames")))
    print("  target: <= %.1f x the 1x figure: %s" %
          (TWICE_TARGET, "met" if two <= TWICE_TARGET * one else "MISSED"))


if __name__ == "__main__":
    main()
