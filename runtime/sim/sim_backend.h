#pragma once
#include <deque>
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
    void wait(std::optional<Micros> deadline, std::vector<InputEvent>& events) override;
    Micros refreshPeriod() const override { return kRefreshPeriod; }
    void present(const ControlStore& scene, const SceneChanges& changes) override;
    void messageBox(const std::string& text) override { boxes_.push_back(text); }
    void reportError(const RunError& error) override { errors_.push_back(error.reportLine()); }

    // The clock never passes this while waiting: the limit of the current advance.
    void setHorizon(Micros horizon) { horizon_ = horizon; }
    void jumpTo(Micros t) { now_ = t; }
    void queue(InputEvent event) { pending_.push_back(event); }

    bool shown() const { return shown_; }
    const std::vector<std::string>& boxes() const { return boxes_; }
    const std::vector<std::string>& errors() const { return errors_; }
    long framesPresented() const { return frames_; }
    // What the runtime handed the last frame as changed since the one before.
    const SceneChanges& lastChanges() const { return lastChanges_; }

    static constexpr Micros kRefreshPeriod = 16'667;

  private:
    Micros now_ = 0;
    Micros horizon_ = 0;
    std::deque<InputEvent> pending_;
    std::vector<std::string> boxes_;
    std::vector<std::string> errors_;
    long frames_ = 0;
    SceneChanges lastChanges_;
    bool shown_ = false;
};

}  // namespace runtime
