# The Wine tests' own builds of the game, cross-built beside zarnok.exe when the test's
# cross build asks for them (tests/win32/cross_build.cmake). Never installed, so never
# packed: the zip holds the program alone.
add_executable(zarnok_losing WIN32 ${CMAKE_CURRENT_LIST_DIR}/losing_game.cpp
               ${PROJECT_SOURCE_DIR}/runtime/win32/manifest.rc)
target_link_libraries(zarnok_losing PRIVATE brellix_game brellix_layout brellix_win32)
target_link_options(zarnok_losing PRIVATE -static)
target_link_libraries(zarnok_losing PRIVATE ssp)
target_compile_definitions(zarnok_losing PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_include_directories(zarnok_losing PRIVATE
    $<$<COMPILE_LANGUAGE:RC>:${PROJECT_BINARY_DIR};${PROJECT_SOURCE_DIR}>)
set_source_files_properties(${PROJECT_SOURCE_DIR}/runtime/win32/manifest.rc PROPERTIES
    OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/runtime/win32/zarnok.manifest)
brellix_target_defaults(zarnok_losing)
set_target_properties(zarnok_losing PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
