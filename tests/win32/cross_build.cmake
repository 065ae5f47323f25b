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

# The tests' own Windows files, beside the build rather than in it: they never go out
# with the program. The scripted pads' XInput of the gamepad tests; the stranger's DLL
# of the test of where the program takes its DLLs from, and that test's control.
foreach(file test-pads/xinput1_4.dll:scripted_xinput test-dlls/marker.dll:marker_dll
             test-dlls/search_order_probe.exe:search_order_probe)
    string(REPLACE ":" ";" parts ${file})
    list(GET parts 0 output)
    list(GET parts 1 source)
    get_filename_component(folder ${BINARY_DIR}/${output} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    set(kind)
    if(output MATCHES "[.]dll$")
        set(kind -shared)
    endif()
    execute_process(
        COMMAND x86_64-w64-mingw32-gcc-posix -std=c11 -O2 -Wall -Wextra -Werror ${kind}
                -o ${BINARY_DIR}/${output} ${SOURCE_DIR}/tests/win32/${source}.c -static-libgcc
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the test's ${output} failed to build (${status})")
    endif()
endforeach()
