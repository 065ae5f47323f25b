#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/backend.h"

namespace runtime {

// A back end without a window: a virtual clock that jumps straight to the next
// thing due, scripted input, and message boxes answered at once and kept in order.
class SimBackend : public Backend {
  public:
    Micros now() const override { return now_; }
    void show() override { shown_ = true; }
    void sleepUntil(std::optional<Micros> deadline) override;
    void takeInput(std::vector<InputEvent>& events) override;
    TwipMapping mapping() const override { return mapping_; }
    void present(const Frame& frame) override;
    BoxAnswer showBox(const std::string& title, const std::string& text, BoxFocus focus) override;
    void writeLog(const std::string& line) override { log_.push_back(line); }
    void runFailed() override { boxesWhenFailed_ = boxes_.size(); }
    void tickDispatched(const Control& timer, Micros due) override;

    // The clock never passes this while waiting: the limit of the current advance.
    void setHorizon(Micros horizon) { horizon_ = horizon; }
    void jumpTo(Micros t) { now_ = t; }
    // Input that comes now, or at its stamp if it has one.
    void queue(InputEvent event) { pending_.push_back(event); }
    // From now on every box fails to show, as on a platform that has none.
    void failBoxes() { boxesFail_ = true; }
    // The window is drawn at this scale from now on, as after a move to another screen.
    void drawAt(const TwipMapping& mapping) { mapping_ = mapping; }
    // How long the player takes to dismiss each box from now on.
    void answerBoxesAfter(Micros wait) { boxWait_ = wait; }
    // Each box from now on is dismissed at `t`, or at once when it comes later.
    void answerBoxesAt(Micros t) { boxAnswer_ = t; }
    // The program hears of each box's dismissal this long after it, as a page's worker
    // does: keys may come meanwhile, stamped after the dismissal.
    void hearBoxClosesAfter(Micros lag) { boxHeardLag_ = lag; }
    // The player asks for the window to close while the next box is up.
    void closeUnderNextBox() { closeUnderNextBox_ = true; }

    // A tick of a timer as the runtime dispatched it: which, and when it was due.
    struct Tick {
        std::string timer;
        int index = -1;
        Micros due = 0;
    };
    // From now on every tick is kept, for ticks().
    void keepTicks() { keepTicks_ = true; }
    const std::vector<Tick>& ticks() const { return ticks_; }

    bool shown() const { return shown_; }
    const std::vector<std::string>& boxes() const { return boxes_; }
    const std::vector<std::string>& boxTitles() const { return boxTitles_; }
    // Whether each box took the keyboard or waited for the player.
    const std::vector<BoxFocus>& boxFocuses() const { return boxFocuses_; }
    const std::vector<std::string>& log() const { return log_; }
    // How many boxes had been shown when the back end was told that the run failed;
    // none while it has not been.
    std::optional<std::size_t> boxesWhenFailed() const { return boxesWhenFailed_; }
    long framesPresented() const { return frames_; }
    // The frames presented when each box opened.
    const std::vector<long>& framesAtBoxes() const { return framesAtBoxes_; }
    // What the runtime handed the last frame as changed since the one before.
    const SceneChanges& lastChanges() const { return lastChanges_; }
    // The last frame presented, as the runtime made it.
    const Frame& lastFrame() const { return lastFrame_; }

  private:
    Micros now_ = 0;
    Micros horizon_ = 0;
    Micros boxWait_ = 0;
    std::optional<Micros> boxAnswer_;
    Micros boxHeardLag_ = 0;
    bool closeUnderNextBox_ = false;
    std::vector<Tick> ticks_;
    bool keepTicks_ = false;
    std::deque<InputEvent> pending_;
    std::vector<std::string> boxes_;
    std::vector<std::string> boxTitles_;
    std::vector<BoxFocus> boxFocuses_;
    std::vector<long> framesAtBoxes_;
    std::vector<std::string> log_;
    std::optional<std::size_t> boxesWhenFailed_;
    long frames_ = 0;
    SceneChanges lastChanges_;
    Frame lastFrame_;
    TwipMapping mapping_;
    bool shown_ = false;
    bool boxesFail_ = false;
};

}  // namespace runtime
