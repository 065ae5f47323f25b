// How fast the game runs on the simulated back end: whole games played by the
// autoplayer, the autoplayer's decisions alone, a fixed key script without it, and
// the cost of one bullet tick, whose hit test is the game's inner loop.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "game/zarnok.h"
#include "runtime/core/key_codes.h"
#include "runtime/sim/simulation.h"
#include "tests/support/autoplayer.h"
#include "tests/support/test_game.h"

namespace {

constexpr double kMsPerHour = 3600.0 * 1000;
constexpr double kTargetTimesRealTime = 100'000;
constexpr std::int16_t kLeftArrow = runtime::keys::kLeft;
constexpr std::int16_t kRightArrow = runtime::keys::kRight;
constexpr std::int16_t kFire = runtime::keys::kSpace;

double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct KeyEvent {
    runtime::Micros at;
    bool down;
    std::int16_t key;
    std::int16_t shift;
};

// The test game, its timers counted and its keys recorded on the way to the form.
struct CountedGame : testing_support::TestGame {
    CountedGame() : TestGame(Start::Later) {
        runtime::Runtime& rt = sim.runtime();
        rt.onTimer("tmrbullet", [this](game::Int16 k) {
            ++bulletTicks;
            form.tmrbullet_Timer(k);
        });
        rt.onTimer("tmrenemy", [this](game::Int16) {
            ++enemyTicks;
            form.tmrenemy_Timer();
        });
        rt.onKeyDown([this](game::Int16 key, game::Int16 shift) {
            keys.push_back({sim.now(), true, key.value(), shift.value()});
            form.Form_KeyDown(key, shift);
        });
        rt.onKeyUp([this](game::Int16 key, game::Int16 shift) {
            keys.push_back({sim.now(), false, key.value(), shift.value()});
            form.Form_KeyUp(key, shift);
        });
        sim.start();
    }
    long bulletTicks = 0;
    long enemyTicks = 0;
    std::vector<KeyEvent> keys;
};

// What a played game leaves for its replay: its keys, and where it stopped.
struct GameRecord {
    std::vector<KeyEvent> keys;
    runtime::Micros end = 0;
    long bulletTicks = 0;
};

struct Run {
    double virtualMs = 0;
    double cpu = 0;
    long bulletTicks = 0;
    long enemyTicks = 0;
    long games = 0;
};

void add(Run& run, const CountedGame& game) {
    run.virtualMs += game.sim.nowMs();
    run.bulletTicks += game.bulletTicks;
    run.enemyTicks += game.enemyTicks;
    ++run.games;
}

double timesRealTime(const Run& run) {
    return run.virtualMs / 1000 / run.cpu;
}

// A figure held against the target: how many times faster than real time the game runs.
struct Verdict {
    const char* what;
    double timesRealTime;
};

void print(const char* what, const Run& run, std::vector<Verdict>& verdicts) {
    const double hours = run.virtualMs / kMsPerHour;
    std::printf("%s\n", what);
    std::printf("  %.2f virtual hours in %ld games, %.3f CPU s\n", hours, run.games, run.cpu);
    std::printf("  %.2f virtual hours per CPU second, %.0fx real time\n", hours / run.cpu,
                timesRealTime(run));
    std::printf("  per virtual hour: %.0f bullet ticks, %.0f enemy ticks, %.1f CPU ms\n",
                static_cast<double>(run.bulletTicks) / hours,
                static_cast<double>(run.enemyTicks) / hours, run.cpu * 1000 / hours);
    verdicts.push_back({what, timesRealTime(run)});
}

void printVerdicts(const std::vector<Verdict>& verdicts) {
    std::printf("\ntarget: the simulated back end >= %.0fx real time\n", kTargetTimesRealTime);
    for (const Verdict& v : verdicts) {
        std::printf("  %-8s %9.0fx  %s\n",
                    v.timesRealTime >= kTargetTimesRealTime ? "met" : "MISSED", v.timesRealTime,
                    v.what);
    }
}

// Whole games: the autoplayer spares one enemy, so every wave is lost in the end
// and the games run through all three levels to You Win.
Run autoplayed(double hours, std::vector<GameRecord>& records) {
    Run run;
    const double start = cpuSeconds();
    while (run.virtualMs < hours * kMsPerHour) {
        CountedGame game;
        testing_support::Autoplayer player(game.sim, {41});
        player.play([] { return false; }, hours * kMsPerHour - run.virtualMs);
        add(run, game);
        records.push_back({std::move(game.keys), game.sim.now(), game.bulletTicks});
    }
    run.cpu = cpuSeconds() - start;
    return run;
}

// The same games again from their recorded keys, at their times, without the
// autoplayer: the game and the runtime alone. Same keys at the same times give
// the same game, which the bullet ticks confirm.
std::optional<Run> replayed(const std::vector<GameRecord>& records) {
    Run run;
    bool same = true;
    const double start = cpuSeconds();
    for (const GameRecord& record : records) {
        CountedGame game;
        for (const KeyEvent& key : record.keys) {
            game.sim.advanceTo(static_cast<double>(key.at) / runtime::kMicrosPerMilli);
            if (key.down) {
                game.sim.keyDown(key.key, key.shift);
            } else {
                game.sim.keyUp(key.key, key.shift);
            }
        }
        game.sim.advanceTo(static_cast<double>(record.end) / runtime::kMicrosPerMilli);
        same = same && game.bulletTicks == record.bulletTicks;
        add(run, game);
    }
    run.cpu = cpuSeconds() - start;
    if (!same) {
        return std::nullopt;
    }
    return run;
}

// The autoplayer's decisions with nothing else going on: the enemies stand still
// and are all spared, so it looks the whole field over each time and does nothing.
double nsPerDecision(long decisions) {
    CountedGame game;
    game.sim.controls().control("tmrenemy").SetEnabled(runtime::False);
    std::set<int> everyone;
    for (int k = 0; k < 42; ++k) {
        everyone.insert(k);
    }
    testing_support::Autoplayer player(game.sim, everyone);
    const double decisionMs = 10;
    const double limit = static_cast<double>(decisions) * decisionMs;

    const double idleStart = cpuSeconds();
    for (long n = 0; n < decisions; ++n) {
        game.sim.advance(decisionMs);
    }
    const double idle = cpuSeconds() - idleStart;

    const double start = cpuSeconds();
    player.play([] { return false; }, limit, decisionMs);
    const double playing = cpuSeconds() - start;
    return (playing - idle) * 1e9 / static_cast<double>(decisions);
}

// No decisions at all: the ship sweeps from wall to wall and fire is pressed every
// 50 ms, so that all three bullets are in flight most of the time.
Run scripted(double hours) {
    Run run;
    const double start = cpuSeconds();
    CountedGame game;
    std::int16_t arrow = kRightArrow;
    long sweepMs = 0;
    while (game.sim.nowMs() < hours * kMsPerHour && !game.sim.ended()) {
        if (sweepMs == 0) {
            game.sim.keyUp(arrow);
            arrow = arrow == kRightArrow ? kLeftArrow : kRightArrow;
            game.sim.keyDown(arrow);
        }
        sweepMs = (sweepMs + 50) % 4900;
        game.sim.keyDown(kFire);
        game.sim.keyUp(kFire);
        game.sim.advance(50);
    }
    run.cpu = cpuSeconds() - start;
    add(run, game);
    return run;
}

// One bullet in flight over a field of hidden enemies, the enemies stopped, and the
// bullet put back at the bottom whenever it leaves: every pass of the hit test
// reads all 126 pairs and finds nothing.
class BulletRange {
  public:
    BulletRange() {
        game_.sim.controls().control("tmrenemy").SetEnabled(runtime::False);
        const runtime::ControlArray enemies = game_.sim.controls().array("shpthem");
        for (int k = 0; k < 42; ++k) {
            enemies(k).SetVisible(runtime::False);
        }
        place();
    }

    // The tick handler called straight.
    double nsPerDirectTick(long ticks) {
        const double start = cpuSeconds();
        for (long n = 0; n < ticks; ++n) {
            game_.form.tmrbullet_Timer(0);
            keepFlying();
        }
        return (cpuSeconds() - start) * 1e9 / static_cast<double>(ticks);
    }

    // The timer run by the runtime's loop: the wait, the pick of the timer due, the
    // frame that the moved bullet asks for.
    double nsPerLoopTick(long ticks) {
        const long before = game_.bulletTicks;
        const double start = cpuSeconds();
        while (game_.bulletTicks - before < ticks) {
            game_.sim.advance(20);
            keepFlying();
        }
        return (cpuSeconds() - start) * 1e9 / static_cast<double>(game_.bulletTicks - before);
    }

  private:
    void place() {
        bullet_.SetTop(8640);
        bullet_.SetVisible(runtime::True);
        timer_.SetEnabled(runtime::True);
    }
    void keepFlying() {
        if (bullet_.Visible() == runtime::False) {
            place();
        }
    }

    CountedGame game_;
    runtime::ControlRef bullet_ = game_.sim.controls().array("shpbullet")(0);
    runtime::ControlRef timer_ = game_.sim.controls().array("tmrbullet")(0);
};

struct Options {
    double hours = 2;
    long ticks = 1'000'000;
    long decisions = 50'000;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int n = 1; n + 1 < argc; n += 2) {
        const std::string_view name = argv[n];
        const std::string_view value = argv[n + 1];
        const char* end = value.data() + value.size();
        std::from_chars_result parsed{};
        if (name == "--hours") {
            parsed = std::from_chars(value.data(), end, options.hours);
        } else if (name == "--ticks") {
            parsed = std::from_chars(value.data(), end, options.ticks);
        } else if (name == "--decisions") {
            parsed = std::from_chars(value.data(), end, options.decisions);
        } else {
            return std::nullopt;
        }
        if (parsed.ec != std::errc{} || parsed.ptr != end) {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0 || options.hours <= 0 || options.ticks <= 0 || options.decisions <= 0) {
        return std::nullopt;
    }
    return options;
}

}  // namespace

// The fastest of a few rounds: the least disturbed by whatever else the machine does.
template <typename Measure>
auto bestOf(int rounds, Measure measure) {
    auto best = measure();
    for (int n = 1; n < rounds; ++n) {
        best = std::min(best, measure());
    }
    return best;
}

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--hours H] [--ticks N] [--decisions N]\n", argv[0]);
        return 2;
    }
    std::vector<Verdict> verdicts;
    std::vector<GameRecord> records;
    const Run played = autoplayed(options->hours, records);
    print("autoplayed games (the autoplayer decides every 10 ms of virtual time)", played,
          verdicts);

    // The replay is short beside the play, so it runs a few times and keeps its best.
    std::optional<Run> replay;
    for (int round = 0; round < 3; ++round) {
        const std::optional<Run> again = replayed(records);
        if (!again) {
            std::fprintf(stderr, "the replayed games differ from the played ones\n");
            return 1;
        }
        if (!replay || again->cpu < replay->cpu) {
            replay = again;
        }
    }
    print("the same games replayed from their keys, without the autoplayer (best of 3)", *replay,
          verdicts);
    const double decisions = played.virtualMs / 10;
    std::printf("  the autoplayer's share of the autoplayed run: %.0f%%, %.0f ns per decision\n",
                100 * (played.cpu - replay->cpu) / played.cpu,
                (played.cpu - replay->cpu) * 1e9 / decisions);

    const double decision = bestOf(5, [&] { return nsPerDecision(options->decisions); });
    std::printf("one decision of the autoplayer over a still field, nothing pressed (best of 5)\n");
    std::printf("  %.0f ns\n", decision);

    print("the busiest game: fire pressed every 50 ms, the ship sweeping (no autoplayer)",
          scripted(options->hours), verdicts);

    BulletRange range;
    const double direct = bestOf(5, [&] { return range.nsPerDirectTick(options->ticks); });
    const double loop = bestOf(5, [&] { return range.nsPerLoopTick(options->ticks); });
    std::printf(
        "one bullet tick: the bullet's step and a hit-test pass over 126 pairs (best of 5)\n");
    std::printf("  %.0f ns with the handler called straight\n", direct);
    std::printf("  %.0f ns run by the runtime's loop (wait, timer pick, frame)\n", loop);
    printVerdicts(verdicts);
    return 0;
}
