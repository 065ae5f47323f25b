"""Keys played as a player plays them, shared by the tests of every desktop back end."""

import time

from brellix_testing import zarnok_scene as scene

# The ship's left wall, 120 twips, is 24 steps of 200 left of its start at 4920.
LEFT_LIMIT_STEPS = -24
# Before the losing step, at 122 s: the ship goes a few steps left before the box.
ARROW_BEFORE_LOSS_SECONDS = 1.5


def ship_at_rest(game, since=None):
    """The ship's steps from its start once it has come to rest, 0.3 s after `since`
    (now, without), or None if it still moves half a second later."""
    since = time.monotonic() if since is None else since
    time.sleep(max(0.0, since + 0.3 - time.monotonic()))
    stopped = scene.ship_steps(game.screenshot())
    time.sleep(0.5)
    return stopped if scene.ship_steps(game.screenshot()) == stopped else None


def ship_to_left_wall(game):
    """Holds Left until the ship stands at the left wall, over the score: the
    screenshot that first shows it there."""
    game.key_down("Left")
    try:
        return game.wait_scene(lambda s: scene.ship_steps(s) == LEFT_LIMIT_STEPS, timeout=10,
                               what="the ship at the left wall")
    finally:
        game.key_up("Left")


def release_after_keys_elsewhere(game, other_window):
    """Holds Left in the game's window until the ship moves, lets it go in the other
    window and plays Right there, then presses and releases Right back in the game's
    window. The ship's steps as Right was released, and where it came to rest."""
    start = scene.ship_steps(game.screenshot())
    game.key_down("Left")
    game.wait_scene(lambda s: (scene.ship_steps(s) or start) <= start - 2, timeout=10,
                    what="the ship moving left")
    # At a player's pace: SDL takes the focus as gone only 200 ms after it went.
    game.focus(other_window)
    time.sleep(0.3)
    game.key_up("Left")
    game.tap("Right")
    game.focus()
    time.sleep(0.3)
    game.key_down("Right")
    time.sleep(0.05)
    before = scene.ship_steps(game.screenshot())
    game.key_up("Right")
    return before, ship_at_rest(game)
