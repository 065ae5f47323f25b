/*
 * Plays the platform from memory: waiting and message boxes move a virtual clock, and queued input
 * is handed over in one batch. Frames and boxes are recorded for later inspection.
 */
#include "runtime/sim/sim_backend.h"

#include <algorithm>

namespace runtime {

void SimBackend::sleepUntil(std::optional<Micros> deadline) {
    // The clock stands still until takeInput has emptied the queue.
    if (!pending_.empty()) {
        return;
    }
    const Micros until = deadline ? std::min(*deadline, horizon_) : horizon_;
    // A deadline already past leaves the clock where it is.
    now_ = std::max(now_, until);
}

void SimBackend::takeInput(std::vector<InputEvent>& events) {
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void SimBackend::present(const Frame& frame) {
    lastChanges_ = *frame.changes;
    lastFrame_ = frame;
    // The copied pointer still names the caller's changes, so it is turned to the copy kept here.
    lastFrame_.changes = &lastChanges_;
    ++frames_;
}

BoxAnswer SimBackend::showBox(const std::string& title, const std::string& text, BoxFocus focus) {
    if (boxesFail_) {
        throw BoxUnavailable("there is no display to show it on");
    }
    boxes_.push_back(text);
    boxFocuses_.push_back(focus);
    boxTitles_.push_back(title);
    framesAtBoxes_.push_back(frames_);
    now_ += boxWait_;
    // From 100, with a wait of 50, an answer time of 400 and a lag of 30, the answer is stamped
    // 400 and the clock ends at 430.
    if (boxAnswer_) {
        now_ = std::max(now_, *boxAnswer_);
    }
    const BoxAnswer answer{now_, closeUnderNextBox_};
    closeUnderNextBox_ = false;
    now_ += boxHeardLag_;
    return answer;
}

void SimBackend::tickDispatched(const Control& timer, Micros due) {
    if (keepTicks_) {
        ticks_.push_back({timer.name, timer.index, due});
    }
}

}  // namespace runtime
