# Builds files into the executable as byte arrays, so the game needs nothing beside it at run time.
#
# As a module:
#   brellix_embed_files(
#       OUTPUT    <generated .cpp>
#       HEADER    <header declaring the accessors, as written in #include "...">
#       NAMESPACE <namespace of the accessors>
#       FILES     <name> <file> [<name> <file> ...])
# writes a rule that regenerates OUTPUT whenever one of the files changes. OUTPUT defines
# `std::span<const unsigned char> <name>()` for each file, inside NAMESPACE.
#
# As a script (cmake -DEMBED_CONFIG=<file> -P EmbedFiles.cmake) it does the generating; the
# config file sets EMBED_OUTPUT, EMBED_HEADER, EMBED_NAMESPACE, EMBED_NAMES and EMBED_FILES.

if(CMAKE_SCRIPT_MODE_FILE)
    include("${EMBED_CONFIG}")

    set(source "// Generated from the asset files at build time; edit those, not this.\n")
    string(APPEND source "#include \"${EMBED_HEADER}\"\n\n#include <array>\n\n")
    string(APPEND source "namespace ${EMBED_NAMESPACE} {\nnamespace {\n")
    set(accessors "")
    foreach(name file IN ZIP_LISTS EMBED_NAMES EMBED_FILES)
        file(READ "${file}" hex HEX)
        string(LENGTH "${hex}" digits)
        math(EXPR size "${digits} / 2")
        if(size EQUAL 0)
            message(FATAL_ERROR "EmbedFiles: ${file} is empty")
        endif()
        # Sixteen bytes to a line keeps the generated file readable in a diff or debugger.
        string(REGEX REPLACE "(................................)" "\\1\n" bytes "${hex}")
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
        string(REPLACE "\n" "\n    " bytes "${bytes}")
        string(STRIP "${bytes}" bytes)
        string(APPEND source "constexpr std::array<unsigned char, ${size}> ${name}_bytes{\n    ${bytes}\n};\n")
        string(APPEND accessors
               "std::span<const unsigned char> ${name}() { return ${name}_bytes; }\n")
    endforeach()
    string(APPEND source "}  // namespace\n\n${accessors}\n}  // namespace ${EMBED_NAMESPACE}\n")

    file(WRITE "${EMBED_OUTPUT}" "${source}")
    return()
endif()

function(brellix_embed_files)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "" "OUTPUT;HEADER;NAMESPACE" "FILES")
    if(NOT ARG_OUTPUT OR NOT ARG_HEADER OR NOT ARG_NAMESPACE OR NOT ARG_FILES)
        message(FATAL_ERROR "brellix_embed_files needs OUTPUT, HEADER, NAMESPACE and FILES")
    endif()
    list(LENGTH ARG_FILES count)
    math(EXPR odd "${count} % 2")
    if(odd)
        message(FATAL_ERROR "brellix_embed_files: FILES takes pairs of <name> <file>")
    endif()

    set(names "")
    set(files "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET ARG_FILES ${i} name)
        list(GET ARG_FILES ${j} file)
        if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
            message(FATAL_ERROR "brellix_embed_files: '${name}' is not a C++ identifier")
        endif()
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND names "${name}")
        list(APPEND files "${file}")
    endforeach()

    # The lists travel through a file: semicolons do not survive a custom command's arguments.
    set(config "${ARG_OUTPUT}.config.cmake")
    file(CONFIGURE OUTPUT "${config}" CONTENT [==[
set(EMBED_OUTPUT [[@ARG_OUTPUT@]])
set(EMBED_HEADER [[@ARG_HEADER@]])
set(EMBED_NAMESPACE [[@ARG_NAMESPACE@]])
set(EMBED_NAMES [[@names@]])
set(EMBED_FILES [[@files@]])
]==] @ONLY)

    list(JOIN names ", " listed)
    add_custom_command(
        OUTPUT "${ARG_OUTPUT}"
        COMMAND "${CMAKE_COMMAND}" "-DEMBED_CONFIG=${config}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        DEPENDS ${files} "${config}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        COMMENT "Embedding ${listed}"
        VERBATIM)
endfunction()
