"""The window benchmark's figures, set out with their targets. A figure that misses
its target is marked, never failed on."""

import datetime
import math
import os
import platform
import statistics

PROGRAM_COLUMNS = ("game", "floor", "vsync", "vsync_sw")
HEADINGS = ("game", "floor", "common loop", "loop, software")


def percentile(values, p):
    """The nearest-rank percentile (p in 0..100) of a non-empty list."""
    ordered = sorted(values)
    return ordered[max(1, math.ceil(p / 100 * len(ordered))) - 1]


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            model = next(line.split(":", 1)[1].strip() for line in f
                         if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    return "%s, %d cores, Linux %s, load average %.1f at the end" % (
        model, os.cpu_count(), platform.release(), os.getloadavg()[0])


def verdict(ok):
    return "met" if ok else "MISSED"


def num(value, digits=2, scale=1.0):
    return "-" if value is None else "%.*f" % (digits, value * scale)


class Table:
    def __init__(self, *headings):
        self.rows = [headings]

    def add(self, *cells):
        self.rows.append(tuple(str(c) for c in cells))

    def print(self):
        widths = [max(len(r[k]) for r in self.rows) for k in range(len(self.rows[0]))]
        for n, row in enumerate(self.rows):
            print("  ".join(c.ljust(w) for c, w in zip(row, widths)).rstrip())
            if n == 0:
                print("  ".join("-" * w for w in widths))
        print()


class Figures:
    """The runs, grouped by program and state."""

    def __init__(self, runs):
        self.runs = runs

    def of(self, program, state=None):
        return [r for r in self.runs if r.program == program and state in (None, r.state)]

    def median(self, program, state, attribute):
        return median(getattr(r, attribute) for r in self.of(program, state))

    def row(self, state, attribute, digits=2, scale=1.0):
        return [num(self.median(p, state, attribute), digits, scale) for p in PROGRAM_COLUMNS]


def ratio_note(game, reference):
    return "1/%.0f" % (reference / game) if game and reference else "-"


def print_header(figures, args):
    common = figures.of("vsync", "rest")[0].output if figures.of("vsync", "rest") else {}
    software = figures.of("vsync_sw", "rest")[0].output if figures.of("vsync_sw", "rest") else {}
    refresh_ms = figures.of("game")[0].log.refresh_us / 1000

    def pacing(out):
        if out.get("vsync_blocks", 1) == 1:
            return "SDL_RENDERER_PRESENTVSYNC blocks in SDL_RenderPresent"
        return ("SDL_RENDERER_PRESENTVSYNC does not block on this display: paced with "
                "SDL_Delay to the refresh instead, to emulate it")

    print("Brellix in a real window under Xvfb, %s" % datetime.date.today().isoformat())
    print("Machine: %s" % machine())
    print("Display refresh as SDL reports it: %.1f ms (%.0f Hz)" % (refresh_ms, 1000 / refresh_ms))
    print("floor: the start scene drawn once, then SDL_WaitEvent until closed")
    print("common loop: poll events, draw the whole scene, present, every frame, with the "
          "renderer SDL picks (%s); %s" % (common.get("renderer", "?"), pacing(common)))
    print("loop, software: the same loop drawn as the game draws (%s renderer); %s" % (
        software.get("renderer", "?"), pacing(software)))
    print("Medians of %d runs of %.0f s in each state; lateness and key-to-frame times are "
          "pooled over the runs. CPU is the program's and the X server's together, in ms a "
          "second, from /proc/<pid>/task/*/schedstat (ns); /proc/<pid>/stat utime+stime, in "
          "10 ms ticks, in brackets.\n" % (args.runs, args.seconds))
    return refresh_ms


def cpu_rows(table, figures):
    for state, share, name in (("rest", 100, "at rest"), ("play", 5, "in full play")):
        cells = []
        for p in PROGRAM_COLUMNS:
            cpu, ticks = figures.median(p, state, "cpu"), figures.median(p, state, "cpu_stat")
            cells.append("-" if cpu is None else "%.3f (%.0f)" % (cpu * 1000, ticks * 1000))
        game = figures.median("game", state, "cpu")
        common = figures.median("vsync", state, "cpu")
        software = figures.median("vsync_sw", state, "cpu")
        table.add("CPU %s, ms/s" % name, *cells, "<= 1/%d of the loop's" % share,
                  "%s: common loop %s; software loop %s: %s" % (
                      verdict(game <= common / share), ratio_note(game, common),
                      ratio_note(game, software), verdict(game <= software / share)))
        table.add("  the program alone", *figures.row(state, "cpu_program", 3, 1000), "", "")


def frame_rows(table, figures, refresh_ms):
    for state, name in (("rest", "at rest"), ("play", "in full play")):
        games = figures.of("game", state)
        unchanged = sum(r.log.unchanged_frames(r.window) for r in games)
        gaps = [g for r in games for g in r.log.frame_gaps_us(r.window)]
        close = sum(1 for g in gaps if g < refresh_ms * 1000)
        table.add("frames/s %s" % name, *figures.row(state, "frames", 1),
                  "none unchanged, <= 1 a refresh",
                  "%s: %d unchanged, %d closer than a refresh%s" % (
                      verdict(unchanged == 0 and close == 0), unchanged, close,
                      "; shortest gap %.1f ms" % (min(gaps) / 1000) if gaps else ""))
    for state, name in (("rest", "at rest"), ("play", "in full play")):
        table.add("wake-ups/s %s: the loop's" % name, *figures.row(state, "wakes", 1), "", "")
        table.add("  context switches/s", *figures.row(state, "switches", 1), "", "")


def key_row(table, figures, refresh_ms):
    sent, arrived, presses = [], [], 0
    for r in figures.of("game", "play"):
        s, a, n = r.log.key_to_frame_ms(r.fire_sent)
        sent, arrived, presses = sent + s, arrived + a, presses + n
    if not sent:
        return
    p99 = percentile(sent, 99)
    table.add("fire key to its bullet's frame, ms", "%.1f / %.1f / %.1f" % (
        statistics.median(sent), p99, max(sent)), "", "", "",
        "p99 <= one refresh, %.1f" % refresh_ms,
        "%s (median / p99 / max over %d launches of %d presses; from the key's arrival in "
        "the game: median %.1f, max %.1f)" % (
            verdict(p99 <= refresh_ms), len(sent), presses, statistics.median(arrived),
            max(arrived)))


def start_and_memory_rows(table, figures):
    first = {p: figures.median(p, None, "first_frame") for p in PROGRAM_COLUMNS}
    table.add("start to first frame, ms", *(num(first[p], 1, 1000) for p in PROGRAM_COLUMNS),
              "<= 1.5 x the floor's", "%s (%.2f x)" % (
                  verdict(first["game"] <= 1.5 * first["floor"]), first["game"] / first["floor"]))
    peak = {p: figures.median(p, None, "peak_kib") for p in PROGRAM_COLUMNS}
    table.add("peak memory (VmHWM), MiB", *(num(peak[p], 1, 1 / 1024) for p in PROGRAM_COLUMNS),
              "<= 1.2 x the loop's", "%s: common loop %.2f x; software loop %.2f x: %s" % (
                  verdict(peak["game"] <= 1.2 * peak["vsync"]), peak["game"] / peak["vsync"],
                  peak["game"] / peak["vsync_sw"], verdict(peak["game"] <= 1.2 * peak["vsync_sw"])))
    for state, name in (("rest", "at rest"), ("play", "in play, arrow held, bullets flying")):
        closes = [r.close * 1000 for r in figures.of("game", state)]
        table.add("close to exit %s, ms" % name, "%.1f / %.1f" % (
            statistics.median(closes), max(closes)), "", "", "", "<= 100",
            "%s (median / max)" % verdict(max(closes) <= 100))


def lateness_table(figures, drift):
    table = Table("tick lateness, ms", "median", "p99", "max", "ticks", "target", "")
    pooled = {}
    for r in figures.of("game"):
        for timer, late in r.log.lateness_ms(r.window).items():
            pooled.setdefault((r.state, timer), []).extend(late)
    for r in drift:
        pooled.setdefault(("rest, 60 ticks", "tmrenemy"), []).extend(
            r.log.lateness_ms().get("tmrenemy", []))
    for (state, timer), late in sorted(pooled.items(), key=lambda kv: (kv[0][0] != "rest", kv[0])):
        med, p99 = statistics.median(late), percentile(late, 99)
        table.add("%s, %s" % (timer, state.replace("play", "full play")), "%.3f" % med,
                  "%.3f" % p99, "%.3f" % max(late), len(late), "median <= 1, p99 <= 4",
                  verdict(med <= 1 and p99 <= 4))
    table.print()
    if drift:
        values = [r.log.drift_ms() for r in drift]
        known = [v for v in values if v is not None]
        print("drift of tmrenemy over 60 ticks (its 60th tick against its start plus 60 "
              "intervals), ms: median %s of %s; target <= 2: %s\n" % (
                  num(median(known), 3), ", ".join(num(v, 3) for v in values),
                  verdict(bool(known) and median(known) <= 2)))


def print_report(runs, drift, args):
    figures = Figures(runs)
    refresh_ms = print_header(figures, args)
    table = Table("figure", *HEADINGS, "target", "")
    cpu_rows(table, figures)
    frame_rows(table, figures, refresh_ms)
    key_row(table, figures, refresh_ms)
    start_and_memory_rows(table, figures)
    table.print()
    keys = figures.median("floor", "play", "cpu")
    if keys is not None:
        print("The floor in full play does nothing but receive the keys: its %.1f ms/s is "
              "what the keyboard alone costs, within every program's full-play figure.\n" %
              (keys * 1000))
    lateness_table(figures, drift)
    bullets = [f.shapes for r in figures.of("game", "play") for f in r.log.frames_in(r.window)]
    if bullets:
        print("in full play, bullets in flight over the frames: mean %.2f; all three in %.0f%% "
              "of them\n" % (statistics.mean(bullets),
                             100 * sum(1 for b in bullets if b == 3) / len(bullets)))
