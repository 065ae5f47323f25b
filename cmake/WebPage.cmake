# The build of the page under Emscripten, included by the top CMakeLists.txt in place
# of the desktop's. The form's End and the run-time error are exceptions, so they are
# caught in the browser as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Built for size, across its files: the program is what a first visit waits for.
add_compile_options("$<$<CONFIG:Release>:-Oz;-flto>")
set(BRELLIX_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page's files go")

add_subdirectory(assets)
add_subdirectory(runtime)
add_subdirectory(layout)
add_subdirectory(game)
add_subdirectory(web)
