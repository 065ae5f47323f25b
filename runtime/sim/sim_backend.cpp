#include "runtime/sim/sim_backend.h"

#include <algorithm>

namespace runtime {

void SimBackend::wait(std::optional<Micros> deadline, std::vector<InputEvent>& events) {
    if (!pending_.empty()) {
        events.insert(events.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return;
    }
    const Micros until = deadline ? std::min(*deadline, horizon_) : horizon_;
    now_ = std::max(now_, until);
}

void SimBackend::present(const ControlStore& /*scene*/, const SceneChanges& changes) {
    lastChanges_ = changes;
    ++frames_;
}

}  // namespace runtime
