"""The recorded plays replayed on the page in headless Chromium: page_player.js opens
it with ?trace and does what this tells it, line by line; this plays the script
through tests/conformance/replay.py as every back end does.

Usage: page_replay.py path/to/the/built/page <script>"""

import json
import os
import queue
import subprocess
import sys
import threading
import time

import replay

HERE = os.path.dirname(os.path.abspath(__file__))
NODE = os.environ.get("BRELLIX_NODE", "node")
ANSWER_TIMEOUT = 30.0
# How far ahead of its moment the player is told of an event: it waits for the moment
# itself, awake, and so keeps to it within a fraction of a millisecond, where a command
# acted on as it comes would go a few milliseconds late now and then.
LEAD = 20.0  # ms


class PageDriver(replay.Driver):
    def __init__(self, site):
        self.site = site
        self.lines = []
        self.answers = queue.Queue()
        self.player = None
        self.problem = None

    def __enter__(self):
        self.player = subprocess.Popen(
            [NODE, os.path.join(HERE, "page_player.js"), self.site], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, text=True, bufsize=1, start_new_session=True)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()
        return self

    def __exit__(self, *exc):
        try:
            self.tell("quit")
            self.player.wait(ANSWER_TIMEOUT)
        except (OSError, subprocess.TimeoutExpired):
            self.player.kill()
            self.player.wait()
        finally:
            self.player.stdin.close()
        return False

    def read(self):
        for line in self.player.stdout:
            message = json.loads(line)
            if "log" in message:
                self.lines.append(message["log"])
            elif "error" in message:
                self.problem = message["error"]
                self.answers.put(message)
            elif message.get("done") not in ("down", "up"):
                self.answers.put(message)

    def tell(self, command):
        self.player.stdin.write(command + "\n")
        self.player.stdin.flush()

    def ask(self, command):
        self.tell(command)
        try:
            answer = self.answers.get(timeout=ANSWER_TIMEOUT)
        except queue.Empty:
            raise AssertionError("the page's player did not answer %r" % command) from None
        if "error" in answer:
            raise AssertionError("the page's player failed: " + answer["error"])
        return answer.get("answer")

    def log(self):
        return "\n".join(self.lines)

    def ended(self):
        if self.problem is not None:
            return "the page's player failed: " + self.problem
        if self.player.poll() is not None:
            return "the page's player ended with status %d" % self.player.returncode
        return None

    def ready(self):
        self.ask("ready")

    def clock(self):
        """The moment an event told of now happens: LEAD ahead of the machine's
        monotonic clock."""
        return time.monotonic() * 1000.0 + LEAD

    def moment(self):
        return "%.6f" % (self.clock() / 1000.0)

    def press(self, key):
        self.tell("down %s %s" % (key, self.moment()))

    def release(self, key):
        self.tell("up %s %s" % (key, self.moment()))

    def away(self):
        self.ask("away " + self.moment())

    def back(self):
        self.ask("back " + self.moment())

    def state(self):
        seen = self.ask("state")
        return replay.State(seen["score"], seen["left"], seen["enemies"])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site = os.path.abspath(sys.argv[1])
    replay.play_and_report("web", sys.argv[2], lambda: PageDriver(site))


if __name__ == "__main__":
    main()
