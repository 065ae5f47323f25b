// Random keys and random stretches of time against the game on the simulated back
// end, with the game's invariants checked after every event.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string_view>

#include "tests/fuzz/fuzz_driver.h"

namespace {

// The seed of 0 is only a placeholder, since parseOptions() overwrites it before it reads the
// command line. The event count stands unless --events replaces it.
struct Options {
    long events = 1'000'000;
    std::uint64_t seed = 0;
};

template <typename Number>
bool parseNumber(std::string_view text, Number& out) {
    // Both tests below are needed: "12x" reads as 12 without an error but stops at the x, and an
    // empty text or an overflowing number gives an error. An unsigned Number also refuses a minus
    // sign.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    // Without --seed, a fresh one each run; it is printed, so any run can be replayed.
    options.seed = (std::uint64_t{std::random_device{}()} << 32U) | std::random_device{}();
    // Names and values are taken in pairs, and n + 1 < argc keeps the value in range. A name given
    // twice takes its last value.
    for (int n = 1; n + 1 < argc; n += 2) {
        const std::string_view name = argv[n];
        const std::string_view value = argv[n + 1];
        const bool ok = name == "--events"
                            ? parseNumber(value, options.events) && options.events >= 0
                        : name == "--seed" ? parseNumber(value, options.seed)
                                           : false;
        // An unknown name, a malformed value and a negative event count all end here, so the
        // caller prints the usage instead of running with defaults.
        if (!ok) {
            return std::nullopt;
        }
    }
    // With the program's own name counted, complete pairs make argc odd. A lone --seed gives argc
    // 2, which the loop above never enters, so it is refused here.
    if (argc % 2 == 0) {
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--events N] [--seed S]\n", argv[0]);
        return 2;
    }
    std::printf("game_fuzzer: seed %llu, %ld events\n",
                static_cast<unsigned long long>(options->seed), options->events);
    // Flushed before the run starts, so the seed is already out should the run crash or hang while
    // stdout is buffered.
    std::fflush(stdout);

    fuzzing::Fuzzer fuzzer(options->seed);
    if (const auto failure = fuzzer.run(options->events)) {
        std::printf(
            "game_fuzzer: FAILED with seed %llu at event %ld (program run %ld, %.3f ms): %s\n",
            static_cast<unsigned long long>(options->seed), failure->event, failure->game,
            failure->atMs, failure->property.c_str());
        return 1;
    }
    const fuzzing::FuzzStats& s = fuzzer.stats();
    std::printf(
        "game_fuzzer: passed: %ld events, %ld program runs (%ld won, %ld closed, %ld of them on "
        "an empty field), %ld losses, %ld kills, %ld stalls, %.1f virtual hours\n",
        s.events, s.games, s.wins, s.closes, s.emptyFields, s.losses, s.kills, s.stalls,
        static_cast<double>(s.virtualTime) / 3.6e9);
    return 0;
}
