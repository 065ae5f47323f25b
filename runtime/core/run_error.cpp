/*
 * Words the run-time errors: number and description join into one line, so raiseOverflow() is
 * reported as "Run-time error '6': Overflow".
 */
#include "runtime/core/run_error.h"

namespace runtime {

std::string RunError::reportLine() const {
    return "Run-time error '" + std::to_string(number_) + "': " + description();
}

void raiseOverflow() {
    throw RunError(kOverflowError, "Overflow");
}

void raiseNoSuchElement(int index) {
    throw RunError(kNoSuchElementError,
                   "Control array element '" + std::to_string(index) + "' doesn't exist");
}

}  // namespace runtime
