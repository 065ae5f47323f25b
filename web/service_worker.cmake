# Writes the page's service worker into the site folder: its template with the list of
# the page's files and a name for this build's cache, made from what the files hold, so
# that a build that changes any of them is a new worker to the browser.
# FILES are those it keeps at its install, LATER the game's other files, kept when
# first used; the bytes of both and of index.html name the build. The worker answers
# from its cache for these files and the page alone.
# Usage: cmake -DSITE=<folder> -DTEMPLATE=<service-worker.js.in> -DFILES=<a;b;...>
#        [-DLATER=<a;b;...>] -P service_worker.cmake
foreach(var SITE TEMPLATE FILES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "service_worker.cmake needs -D${var}=...")
    endif()
endforeach()
set(digests "")
foreach(name index.html ${FILES} ${LATER})
    file(SHA256 "${SITE}/${name}" digest)
    string(APPEND digests "${name} ${digest}\n")
endforeach()
set(quoted "\"./\"")
foreach(name IN LISTS FILES)
    string(APPEND quoted ", \"${name}\"")
endforeach()
set(later "")
foreach(name IN LISTS LATER)
    if(later)
        string(APPEND later ", ")
    endif()
    string(APPEND later "\"${name}\"")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 BUILD)
set(FILES "${quoted}")
set(LATER "${later}")
configure_file("${TEMPLATE}" "${SITE}/service-worker.js" @ONLY)
