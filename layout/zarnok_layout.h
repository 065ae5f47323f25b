#pragma once
#include "runtime/core/form_layout.h"

namespace layout {

// The window and the 56 controls of the form as they stand at start-up.
runtime::FormLayout zarnokLayout();

}  // namespace layout
