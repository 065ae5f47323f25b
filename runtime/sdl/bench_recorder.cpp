/*
 * Gathers the moments of a run in memory and writes them out as one text file when the recorder is
 * destroyed. The constructor makes the Log only when the environment names a path; otherwise log_
 * stays null and the recording calls do nothing. Moments read here count from the origin handed
 * in. frameBegins() has to come before its frameShown(), since the frame's start waits in the Log
 * between the two.
 */
#include "runtime/sdl/bench_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace runtime::sdl {

namespace {

struct Tick {
    std::string timer;
    int index;
    // `due` is handed in by the caller, while `at` is read from the Log's clock as the tick is
    // recorded.
    Micros due;
    Micros at;
};

struct Key {
    std::int16_t code;
    Micros at;
};

struct FrameTiming {
    Micros begin;
    Micros end;
    int shapes;  // visible shapes: the game's bullets in flight
    bool sameAsBefore;
};

}  // namespace

struct BenchRecorder::Log {
    std::string path;
    std::chrono::steady_clock::time_point origin;
    Micros refreshPeriod = 0;
    std::vector<Micros> wakes;
    std::vector<Micros> exposes;
    std::vector<Key> keys;
    std::vector<Tick> ticks;
    std::vector<FrameTiming> frames;
    // Start of the frame under way, overwritten by the next frameBegins().
    Micros frameBegin = 0;

    Micros now() const { return microsSince(origin); }

    // Lines are grouped by kind, not merged by time, so a reader wanting one timeline has to sort
    // them by their moments. A file already at the path is replaced; if it cannot be opened, the
    // recording is lost with a message on stderr.
    void write() const {
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr) {
            std::perror(path.c_str());
            return;
        }
        // The origin on the steady clock's own count lets the moments below be placed back on that
        // clock.
        const auto originNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(origin.time_since_epoch()).count();
        std::fprintf(out, "origin_ns %lld\nrefresh %lld\n", static_cast<long long>(originNs),
                     static_cast<long long>(refreshPeriod));
        for (const Micros w : wakes) {
            std::fprintf(out, "wake %lld\n", static_cast<long long>(w));
        }
        for (const Micros e : exposes) {
            std::fprintf(out, "expose %lld\n", static_cast<long long>(e));
        }
        for (const Key& k : keys) {
            std::fprintf(out, "key %d %lld\n", k.code, static_cast<long long>(k.at));
        }
        for (const Tick& t : ticks) {
            std::fprintf(out, "tick %s %d %lld %lld\n", t.timer.c_str(), t.index,
                         static_cast<long long>(t.due), static_cast<long long>(t.at));
        }
        for (const FrameTiming& f : frames) {
            std::fprintf(out, "frame %lld %lld %d %d\n", static_cast<long long>(f.begin),
                         static_cast<long long>(f.end), f.shapes, f.sameAsBefore ? 1 : 0);
        }
        std::fclose(out);
    }
};

BenchRecorder::BenchRecorder(std::chrono::steady_clock::time_point origin) {
    // The only environment the bench build reads; without it nothing is recorded.
    const char* path = std::getenv("BRELLIX_BENCH_LOG");
    // An empty value counts as unset.
    if (path == nullptr || *path == '\0') {
        return;
    }
    log_ = std::make_unique<Log>();
    log_->path = path;
    log_->origin = origin;
    // Enough for minutes of full play without a reallocation in the middle of it.
    log_->wakes.reserve(1 << 16);
    log_->ticks.reserve(1 << 16);
    log_->frames.reserve(1 << 14);
}

BenchRecorder::~BenchRecorder() {
    if (log_) {
        log_->write();
    }
}

void BenchRecorder::refreshPeriod(Micros period) {
    if (log_) {
        log_->refreshPeriod = period;
    }
}

void BenchRecorder::woke() {
    if (log_) {
        log_->wakes.push_back(log_->now());
    }
}

void BenchRecorder::keyDown(std::int16_t keyCode) {
    if (log_) {
        log_->keys.push_back({keyCode, log_->now()});
    }
}

void BenchRecorder::exposed() {
    if (log_) {
        log_->exposes.push_back(log_->now());
    }
}

void BenchRecorder::tick(const Control& timer, Micros due) {
    if (log_) {
        // The index is kept as the control holds it: a negative one stays negative here, though
        // the timer's handler is given 0.
        log_->ticks.push_back({timer.name, timer.index, due, log_->now()});
    }
}

void BenchRecorder::frameBegins() {
    if (log_) {
        log_->frameBegin = log_->now();
    }
}

void BenchRecorder::frameShown(const Frame& frame) {
    if (!log_) {
        return;
    }
    // Read before the shapes are counted, so that the counting is not charged to the frame.
    const Micros end = log_->now();
    // The visible shapes: the game's bullets in flight.
    const auto shapes = std::count_if(frame.ops.begin(), frame.ops.end(), [](const DrawOp& op) {
        return op.kind == DrawOp::Kind::Shape;
    });
    // The first frame recorded is never marked the same, as the log holds none before it.
    const bool same = !log_->frames.empty() && frame.showsNothingNew;
    log_->frames.push_back({log_->frameBegin, end, static_cast<int>(shapes), same});
}

}  // namespace runtime::sdl
