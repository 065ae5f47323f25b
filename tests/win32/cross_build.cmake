# Configures and builds the Windows program as `make windows` does, with the windows
# preset of CMakePresets.json, into BINARY_DIR, and the tests' own programs beside it
# (tests/win32/programs), which are never installed, nor packed into the zip.
# Usage: cmake -DSOURCE_DIR=<repository> -DBINARY_DIR=<build> -P cross_build.cmake
foreach(step configure build)
    if(step STREQUAL configure)
        set(command ${CMAKE_COMMAND} --preset windows -B ${BINARY_DIR}
                    -DBRELLIX_WINDOWS_TEST_PROGRAMS=ON)
    else()
        # A few jobs: the machine runs the other tests meanwhile.
        set(command ${CMAKE_COMMAND} --build ${BINARY_DIR} -j 4)
    endif()
    execute_process(COMMAND ${command} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the Windows build failed at its ${step} step (${status})")
    endif()
endforeach()

file(MAKE_DIRECTORY ${BINARY_DIR}/test-pads)
# The scripted pads' XInput DLL of the gamepad test, beside the build rather than in
# it: it is the test's, and never goes out with the program.
execute_process(
    COMMAND x86_64-w64-mingw32-gcc-posix -std=c11 -O2 -Wall -Wextra -Werror -shared
            -o ${BINARY_DIR}/test-pads/xinput1_4.dll
            ${SOURCE_DIR}/tests/win32/scripted_xinput.c -static-libgcc
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the scripted XInput DLL failed to build (${status})")
endif()
