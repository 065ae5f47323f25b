# The interpreter of the Python tests and drivers, found once for every test folder: the
# system's own, which sees Debian's python3-xlib, else the first python3 on the path.
find_program(BRELLIX_TEST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT BRELLIX_TEST_PYTHON)
    find_program(BRELLIX_TEST_PYTHON NAMES python3 REQUIRED)
endif()
