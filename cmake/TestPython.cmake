# The interpreter of the Python tests and drivers, found once for every test folder: the
# system's own, which sees Debian's python3-xlib, else the first python3 on the path.
find_program(BRELLIX_TEST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT BRELLIX_TEST_PYTHON)
    find_program(BRELLIX_TEST_PYTHON NAMES python3 REQUIRED)
endif()

# Where the scripts find the shared test package, brellix_testing (the X server, the game
# driver, the scene's pictures, Wine, the packaging's environment), and what every script
# runs with: no bytecode written into the source tree.
set(BRELLIX_TEST_PYTHONPATH ${PROJECT_SOURCE_DIR}/tests/support)
set(BRELLIX_PYTHON_ENVIRONMENT PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=${BRELLIX_TEST_PYTHONPATH})

# A Python test script run by ctest with that environment and the test's own:
#   brellix_python_test(NAME <test> SCRIPT <script.py> [ARGS <argument>...]
#                       [ENVIRONMENT <VAR=value>...] [TIMEOUT <seconds>] [LABELS <label>...]
#                       [FIXTURES_SETUP <fixture>...] [FIXTURES_REQUIRED <fixture>...]
#                       [RESOURCE_LOCK <resource>...])
function(brellix_python_test)
    set(lists ARGS ENVIRONMENT LABELS FIXTURES_SETUP FIXTURES_REQUIRED RESOURCE_LOCK)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCRIPT;TIMEOUT" "${lists}")
    if(NOT arg_NAME OR NOT arg_SCRIPT OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "brellix_python_test: NAME and SCRIPT, and no other words: "
                            "${arg_UNPARSED_ARGUMENTS}")
    endif()
    add_test(NAME ${arg_NAME} COMMAND ${BRELLIX_TEST_PYTHON} ${arg_SCRIPT} ${arg_ARGS})
    set(environment ${BRELLIX_PYTHON_ENVIRONMENT} ${arg_ENVIRONMENT})
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${environment}")
    foreach(property TIMEOUT LABELS FIXTURES_SETUP FIXTURES_REQUIRED RESOURCE_LOCK)
        if(DEFINED arg_${property})
            set_tests_properties(${arg_NAME} PROPERTIES ${property} "${arg_${property}}")
        endif()
    endforeach()
endfunction()
