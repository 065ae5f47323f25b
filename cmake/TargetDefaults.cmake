# What every target of our own is built with. Included by the root and by the standalone
# build of tools/, so that the list is written once.
include_guard(GLOBAL)

# Our own code is held to warnings-as-errors; third-party headers come in as SYSTEM.
set(BRELLIX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Werror)

# brellix_target_defaults(<target>): our warnings on a target of ours, after its
# add_library or add_executable.
function(brellix_target_defaults target)
    target_compile_options(${target} PRIVATE ${BRELLIX_WARNINGS})
endfunction()
