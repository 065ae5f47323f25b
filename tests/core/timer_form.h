#pragma once
// A small form for the timers' rules and the frames they bring: timer A (every
// 100 ms), timer B (every 30 ms) and an array of two timers (every 50 ms), all off at
// the start, and an array of two boxes, the first shown. Every tick is written down
// as (timer and index, virtual ms), and `onTick` runs after it is.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/checked.h"
#include "runtime/sim/simulation.h"

namespace core_tests {

class TimerFormTest : public ::testing::Test {
  protected:
    TimerFormTest() {
        for (const char* name : {"tmrA", "tmrB", "tmrArr"}) {
            sim.runtime().onTimer(name, [this, name](runtime::Int16 index) {
                ticks.push_back({std::string(name) + std::to_string(index.value()), sim.nowMs()});
                if (onTick) {
                    onTick(name);
                }
            });
        }
    }

    static runtime::FormLayout smallForm() {
        runtime::FormLayout form;
        form.name = "probe";
        form.controls = {timerDesign("tmrA", -1, 100), timerDesign("tmrB", -1, 30),
                         timerDesign("tmrArr", 0, 50), timerDesign("tmrArr", 1, 50),
                         boxDesign(0, true),           boxDesign(1, false)};
        return form;
    }

    runtime::ControlRef timer(const char* name) { return sim.controls().control(name); }
    std::vector<double> tickTimes(const std::string& which) const {
        std::vector<double> out;
        for (const auto& [name, ms] : ticks) {
            if (name == which) {
                out.push_back(ms);
            }
        }
        return out;
    }

    runtime::FormLayout layout = smallForm();
    runtime::Simulation sim{layout};
    std::vector<std::pair<std::string, double>> ticks;
    std::function<void(const char*)> onTick;

  private:
    static runtime::ControlDesign timerDesign(const char* name, int index, std::int32_t interval) {
        runtime::ControlDesign c;
        c.kind = runtime::ControlKind::Timer;
        c.name = name;
        c.index = index;
        c.interval = interval;
        c.enabled = false;
        return c;
    }
    static runtime::ControlDesign boxDesign(int index, bool visible) {
        runtime::ControlDesign c;
        c.kind = runtime::ControlKind::Shape;
        c.name = "shpbox";
        c.index = index;
        c.width = 60;
        c.height = 60;
        c.visible = visible;
        return c;
    }
};

}  // namespace core_tests
