# Configures and builds the Windows program as `make windows` does, with the windows
# preset of CMakePresets.json, into BINARY_DIR.
# Usage: cmake -DSOURCE_DIR=<repository> -DBINARY_DIR=<build> -P cross_build.cmake
foreach(step configure build)
    if(step STREQUAL configure)
        set(command ${CMAKE_COMMAND} --preset windows -B ${BINARY_DIR})
    else()
        # A few jobs: the machine runs the other tests meanwhile.
        set(command ${CMAKE_COMMAND} --build ${BINARY_DIR} -j 4)
    endif()
    execute_process(COMMAND ${command} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the Windows build failed at its ${step} step (${status})")
    endif()
endforeach()
