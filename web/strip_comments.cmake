# Copies one of the page's own scripts or its style sheet into the site without its
# comments, which are for who reads the source and not worth a player's download: the
# lines of a script that are only a comment, the comments of a style sheet.
# Usage: cmake -DIN=<file> -DOUT=<file> -P strip_comments.cmake
foreach(var IN ITEMS IN OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "strip_comments.cmake needs -D${var}=...")
    endif()
endforeach()
file(READ "${IN}" text)
if(IN MATCHES "\\.css$")
    string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/\n?" "" text "${text}")
else()
    string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "^\n" "" text "${text}")
endif()
file(WRITE "${OUT}" "${text}")
