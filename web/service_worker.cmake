# Writes the page's service worker into the site folder: its template with the list of
# the page's files and a name for this build's cache, made from what the files hold, so
# that a build that changes any of them is a new worker to the browser.
# FILES are those it keeps at its install; NAMED (FILES unless given) those whose bytes
# name the build.
# Usage: cmake -DSITE=<folder> -DTEMPLATE=<service-worker.js.in> -DFILES=<a;b;...>
#        [-DNAMED=<a;b;...>] -P service_worker.cmake
foreach(var SITE TEMPLATE FILES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "service_worker.cmake needs -D${var}=...")
    endif()
endforeach()
if(NOT DEFINED NAMED)
    set(NAMED ${FILES})
endif()
set(digests "")
set(quoted "\"./\"")
foreach(name IN LISTS NAMED)
    file(SHA256 "${SITE}/${name}" digest)
    string(APPEND digests "${name} ${digest}\n")
endforeach()
foreach(name IN LISTS FILES)
    string(APPEND quoted ", \"${name}\"")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 BUILD)
set(FILES "${quoted}")
configure_file("${TEMPLATE}" "${SITE}/service-worker.js" @ONLY)
