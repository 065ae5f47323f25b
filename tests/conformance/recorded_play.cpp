#include "tests/conformance/recorded_play.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "runtime/core/key_codes.h"
#include "tests/support/test_game.h"

namespace conformance {

namespace keys = runtime::keys;
using Action = ScriptEvent::Action;

namespace {

// The drivers find the game's clock from these taps of A (the form ignores it) before
// anything of the script: the simulation plays them too.
constexpr std::int16_t kCalibrationKey = 65;
constexpr double kCalibrationTaps[] = {400, 800, 1200};
constexpr double kCalibrationHold = 60;
constexpr double kFirstEvent = 1600;
// How far a key keeps before every tick, so that a real machine's few milliseconds of
// lateness (replay.py's KEY_SLACK less) never change which comes first; ticks whose
// order matters keep as far apart.
constexpr double kKeyFromTick = 10;
// And a key comes this long after a tick at least: the frame the tick changed is
// drawn meanwhile, and a platform that does not stamp its keys (Wayland under SDL)
// gives the loop a key only once that is done.
constexpr double kKeyAfterTick = 40;
// How far a check keeps from a step of the formation, so that reading the screen
// never meets one.
constexpr double kCheckFromStep = 200;
// How long a driver may take to read the screen at a check before the next event.
constexpr double kReadingTime = 500;
// Longer than the formation's slowest interval: every tick near the last event is known.
constexpr double kTicksAfter = 2100;

const std::map<std::string, std::int16_t>& scriptKeys() {
    static const std::map<std::string, std::int16_t> known{{"Left", keys::kLeft},
                                                           {"Right", keys::kRight},
                                                           {"Space", keys::kSpace},
                                                           {"Shift", keys::kShift},
                                                           {"Alt", keys::kAlt}};
    return known;
}

const std::map<std::string, std::pair<Action, bool>>& actions() {
    // Each action, and whether a key follows it.
    static const std::map<std::string, std::pair<Action, bool>> known{
        {"down", {Action::Down, true}},        {"up", {Action::Up, true}},
        {"dismiss", {Action::Dismiss, false}}, {"away", {Action::Away, false}},
        {"back", {Action::Back, false}},       {"check", {Action::Check, false}}};
    return known;
}

std::string at(double ms) {
    std::ostringstream out;
    out << ms;
    return out.str();
}

}  // namespace

std::vector<ScriptEvent> parseScript(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            return std::runtime_error("line " + std::to_string(number) + ": " + why + ": " + line);
        };
        ScriptEvent e;
        e.line = number;
        std::size_t used = 0;
        try {
            e.ms = std::stod(w[0], &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != w[0].size() || !std::isfinite(e.ms)) {
            throw fail("not a time");
        }
        const auto action = w.size() > 1 ? actions().find(w[1]) : actions().end();
        if (action == actions().end() || w.size() != (action->second.second ? 3U : 2U)) {
            throw fail("not an event");
        }
        e.action = action->second.first;
        if (action->second.second) {
            const auto key = scriptKeys().find(w[2]);
            if (key == scriptKeys().end()) {
                throw fail("no key of a script");
            }
            e.key = key->first;
            e.keyCode = key->second;
        }
        if (!events.empty() && e.ms < events.back().ms) {
            throw fail("out of time order");
        }
        events.push_back(e);
    }
    return events;
}

std::string formatState(const CheckedState& state) {
    std::ostringstream out;
    out << state.ms << " score=" << state.score << " left=" << state.left
        << " enemies=" << state.enemies;
    return out.str();
}

namespace {

// The game on the simulated back end, played as a script says.
class Player {
  public:
    Player() {
        game_.sim.backend().keepTicks();
        game_.sim.runtime().traceEvents();
        game_.sim.start();
    }

    SimulatedPlay play(const std::vector<ScriptEvent>& script) {
        for (const double tap : kCalibrationTaps) {
            game_.sim.advanceTo(tap);
            game_.sim.keyDown(kCalibrationKey);
            game_.sim.advanceTo(tap + kCalibrationHold);
            game_.sim.keyUp(kCalibrationKey);
        }
        for (std::size_t k = 0; k < script.size(); ++k) {
            answerNextBoxAt(script, k);
            const ScriptEvent& e = script[k];
            if (e.ms < kFirstEvent) {
                broke(e, "comes before " + at(kFirstEvent) + " ms, in the drivers' calibration");
            }
            if (lastCheck_ && e.ms < *lastCheck_ + kReadingTime && e.action != Action::Check) {
                broke(e, "comes within " + at(kReadingTime) + " ms of the check before it");
            }
            game_.sim.advanceTo(e.ms);
            if (game_.sim.ended()) {
                broke(e, "comes after the game ended");
                break;
            }
            play(e);
        }
        // On past the last event, for the ticks that come close after it.
        if (!script.empty()) {
            game_.sim.advanceTo(script.back().ms + kTicksAfter);
        }
        checkTimes(script);
        return std::move(result_);
    }

  private:
    // The box that comes before the next dismiss closes at it; one that comes with
    // none to answer it closes at once, which the rules then find.
    void answerNextBoxAt(const std::vector<ScriptEvent>& script, std::size_t from) {
        const auto next =
            std::find_if(script.begin() + static_cast<long>(from), script.end(),
                         [](const ScriptEvent& e) { return e.action == Action::Dismiss; });
        game_.sim.backend().answerBoxesAt(
            next == script.end() ? 0 : static_cast<runtime::Micros>(next->ms * 1000));
    }

    std::int16_t shiftState() const {
        return runtime::keys::shiftState(held_.count(keys::kShift) > 0, false,
                                         held_.count(keys::kAlt) > 0);
    }

    bool bulletInFlight() {
        const runtime::ControlArray bullets = game_.sim.controls().array("tmrbullet");
        for (std::int16_t k = 0; k < static_cast<std::int16_t>(bullets.size()); ++k) {
            if (bullets(k).Enabled() == runtime::True) {
                return true;
            }
        }
        return false;
    }

    void play(const ScriptEvent& e) {
        // While a bullet flies the window is drawn every 20 ms, and a platform that
        // does not stamp its keys (Wayland under SDL) gives the loop a key only once
        // the frame it is drawing is out: the keys keep to quiet moments.
        if (e.action != Action::Check && e.action != Action::Dismiss && bulletInFlight()) {
            broke(e, "comes while a bullet is in flight");
        }
        switch (e.action) {
            case Action::Down:
                if (!held_.insert(e.keyCode).second) {
                    broke(e, "presses a key held already");
                }
                if (focused_) {
                    game_.sim.keyDown(e.keyCode, shiftState());
                }
                break;
            case Action::Up:
                if (held_.erase(e.keyCode) == 0) {
                    broke(e, "releases a key not held");
                }
                if (focused_) {
                    game_.sim.keyUp(e.keyCode, shiftState());
                }
                break;
            case Action::Away:
                focused_ = false;
                game_.sim.input(runtime::InputEvent(runtime::InputEvent::Type::FocusLost));
                break;
            case Action::Back:
                focused_ = true;
                game_.sim.input(runtime::InputEvent(runtime::InputEvent::Type::FocusGained));
                break;
            case Action::Dismiss:
                dismissals_.push_back(e.ms);
                break;
            case Action::Check:
                check(e);
                break;
        }
    }

    void check(const ScriptEvent& e) {
        lastCheck_ = e.ms;
        if (!held_.empty()) {
            broke(e, "checks with a key held");
        }
        if (!focused_) {
            broke(e, "checks with the keyboard in another window");
        }
        auto& controls = game_.sim.controls();
        if (bulletInFlight()) {
            broke(e, "checks with a bullet in flight");
        }
        const runtime::ControlArray enemies = controls.array("shpthem");
        CheckedState state;
        state.ms = e.ms;
        state.score = std::stoi(controls.control("lblScore").Caption());
        state.left = controls.control("picYou").Left();
        for (std::int16_t k = 0; k < static_cast<std::int16_t>(enemies.size()); ++k) {
            state.enemies += enemies(k).Visible() == runtime::True ? 1 : 0;
        }
        result_.checks.push_back(state);
    }

    // The rules on times, once every tick is known.
    void checkTimes(const std::vector<ScriptEvent>& script) {
        std::vector<std::pair<double, double>> boxes;  // up, closed
        double up = -1;
        for (const std::string& line : game_.sim.backend().log()) {
            double ms = 0;
            if (std::sscanf(line.c_str(), "zarnok trace: box up at %lf", &ms) == 1) {
                up = ms;
            } else if (std::sscanf(line.c_str(), "zarnok trace: box closed at %lf", &ms) == 1) {
                boxes.emplace_back(up, ms);
            }
        }
        std::vector<double> dismissed = dismissals_;
        for (const auto& [from, until] : boxes) {
            const auto answer = std::find(dismissed.begin(), dismissed.end(), until);
            if (answer == dismissed.end() || until <= from) {
                broken("a box comes up at " + at(from) + " ms with no dismiss after it");
            } else {
                dismissed.erase(answer);
            }
        }
        for (const double ms : dismissed) {
            broken("line of the dismiss at " + at(ms) + " ms: no box is up then");
        }
        const auto& ticks = game_.sim.backend().ticks();
        checkTicksApart(ticks);
        for (const ScriptEvent& e : script) {
            for (const auto& [from, until] : boxes) {
                if (e.ms > from && e.ms < until && e.action != Action::Dismiss) {
                    broke(e, "comes while the box is up");
                }
            }
            for (const auto& tick : ticks) {
                const double due = static_cast<double>(tick.due) / 1000;
                const bool isKey = e.action == Action::Down || e.action == Action::Up ||
                                   e.action == Action::Away || e.action == Action::Back;
                const bool before = e.ms < due && due - e.ms < kKeyFromTick;
                const bool after = e.ms >= due && e.ms - due < kKeyAfterTick;
                if (isKey && (before || after)) {
                    broke(e, "is " + at(std::abs(due - e.ms)) + " ms from a tick of " + tick.timer +
                                 " at " + at(due));
                }
                if (e.action == Action::Check && tick.timer == "tmrenemy" &&
                    std::abs(due - e.ms) < kCheckFromStep) {
                    broke(e, "checks " + at(std::abs(due - e.ms)) +
                                 " ms from a step of the formation at " + at(due));
                }
            }
        }
    }

    // The timers a key starts tick at the key's own few milliseconds of lateness on a
    // real machine: where the order of two ticks changes what the game does (a step of
    // the formation and a bullet's test for hits; two bullets' tests), they keep apart.
    void checkTicksApart(std::vector<runtime::SimBackend::Tick> ticks) {
        std::stable_sort(ticks.begin(), ticks.end(),
                         [](const auto& a, const auto& b) { return a.due < b.due; });
        const auto matters = [](const runtime::SimBackend::Tick& a,
                                const runtime::SimBackend::Tick& b) {
            const bool aStep = a.timer == "tmrenemy", bStep = b.timer == "tmrenemy";
            const bool aShot = a.timer == "tmrbullet", bShot = b.timer == "tmrbullet";
            return (aStep && bShot) || (aShot && bStep) || (aShot && bShot && a.index != b.index);
        };
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            const runtime::Micros near = ticks[k].due + std::llround(kKeyFromTick * 1000);
            for (std::size_t n = k + 1; n < ticks.size() && ticks[n].due < near; ++n) {
                if (matters(ticks[k], ticks[n])) {
                    broken("a tick of " + ticks[k].timer + " at " +
                           at(static_cast<double>(ticks[k].due) / 1000) + " ms and one of " +
                           ticks[n].timer + " at " + at(static_cast<double>(ticks[n].due) / 1000) +
                           " ms: under " + at(kKeyFromTick) + " ms apart");
                }
            }
        }
    }

    void broke(const ScriptEvent& e, const std::string& why) {
        broken("line " + std::to_string(e.line) + " (" + at(e.ms) + " ms) " + why);
    }
    void broken(const std::string& why) { result_.broken.push_back(why); }

    testing_support::TestGame game_{testing_support::TestGame::Start::Later};
    std::set<std::int16_t> held_;
    bool focused_ = true;
    std::vector<double> dismissals_;
    std::optional<double> lastCheck_;
    SimulatedPlay result_;
};

}  // namespace

SimulatedPlay simulate(const std::vector<ScriptEvent>& script) {
    return Player().play(script);
}

}  // namespace conformance
