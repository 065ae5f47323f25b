"""What the kernel says a running process has used: CPU time, context switches
and peak memory, read from /proc."""

import os

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def _tasks(pid):
    try:
        return [int(t) for t in os.listdir("/proc/%d/task" % pid)]
    except FileNotFoundError:
        return []


def stat_cpu_seconds(pid):
    """utime + stime of the whole process (every thread, the ended ones too), in
    seconds; whole clock ticks of 1/CLK_TCK s."""
    with open("/proc/%d/stat" % pid) as f:
        # The command name in parentheses may hold spaces: count fields after it.
        fields = f.read().rsplit(")", 1)[1].split()
    utime, stime = int(fields[11]), int(fields[12])
    return (utime + stime) / CLOCK_TICKS


def sched_cpu_seconds(pid):
    """Time on a CPU of the process's live threads, in seconds, to the nanosecond
    (/proc/<pid>/task/<tid>/schedstat), for figures too small for clock ticks."""
    total = 0
    for tid in _tasks(pid):
        try:
            with open("/proc/%d/task/%d/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # a thread that just ended
            pass
    return total / 1e9


def context_switches(pid):
    """Voluntary and involuntary context switches of all live threads: every
    wake-up from a sleep is one of the former."""
    total = 0
    for tid in _tasks(pid):
        try:
            with open("/proc/%d/task/%d/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def peak_memory_kib(pid):
    """VmHWM: the most resident memory the process has had."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for %d" % pid)


class Usage:
    """CPU and context switches of a set of processes at one moment."""

    def __init__(self, pids):
        self.pids = dict(pids)  # name -> pid
        self.stat = {n: stat_cpu_seconds(p) for n, p in self.pids.items()}
        self.sched = {n: sched_cpu_seconds(p) for n, p in self.pids.items()}
        self.switches = {n: context_switches(p) for n, p in self.pids.items()}

    def since(self, earlier, seconds):
        """Per second of `seconds`: {name: (stat CPU s/s, sched CPU s/s, switches/s)}."""
        return {n: ((self.stat[n] - earlier.stat[n]) / seconds,
                    (self.sched[n] - earlier.sched[n]) / seconds,
                    (self.switches[n] - earlier.switches[n]) / seconds)
                for n in self.pids}
