# Installation, the desktop entry, the Debian package and the Windows resources.
include(GNUInstallDirs)

include(${PROJECT_SOURCE_DIR}/packaging/release.cmake)

# The project has no public address yet. Both defaults use the reserved .invalid domain,
# so that no real host is named; a distributor sets the real ones when configuring.
set(BRELLIX_SOURCE_URL "https://brellix.invalid"
    CACHE STRING "https address of the published repository files; holds the AppStream screenshot")
set(BRELLIX_PACKAGE_MAINTAINER "The Brellix developers <developers@brellix.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# The version as the Windows version record gives it: its four numbers, and the text of
# the major number and the minor one in two digits ("1.00"). Made in every build, so that
# the host's tests read the same script the cross build compiles.
set(BRELLIX_VERSION_NUMBERS
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")
string(LENGTH "${PROJECT_VERSION_MINOR}" minor_digits)
if(minor_digits LESS 2)
    set(BRELLIX_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
    set(BRELLIX_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
set(windows_resources ${PROJECT_BINARY_DIR}/packaging/windows/zarnok.rc)
configure_file(${packaging_dir}/windows/zarnok.rc.in ${windows_resources} @ONLY)

# Debian and the FHS keep games apart from other programs: <prefix>/games, which is
# /usr/games in the package. A distributor who keeps games in bin/ sets this to bin.
set(BRELLIX_INSTALL_GAMESDIR "games"
    CACHE STRING "Folder under the install prefix that receives the program")
# On Windows the program stands at the top of its folder, beside its README.
if(WIN32)
    set(program_dir .)
else()
    set(program_dir ${BRELLIX_INSTALL_GAMESDIR})
endif()

if(TARGET zarnok)
    install(TARGETS zarnok RUNTIME DESTINATION ${program_dir})

    # The window's icon doubles as the program's icon in Explorer.
    if(WIN32)
        enable_language(RC)
        target_sources(zarnok PRIVATE ${windows_resources})
        # The script names its icon from the repository's root.
        target_include_directories(zarnok PRIVATE $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}>)
        # The resource compiler tells the build nothing of the files a script pulls in:
        # a redrawn icon would otherwise leave the program with the old one.
        set_source_files_properties(${windows_resources} TARGET_DIRECTORY zarnok PROPERTIES
            OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/assets/icon.ico)
    endif()
endif()

if(UNIX AND NOT APPLE)
    set(linux_dir ${packaging_dir}/linux)
    set(generated_dir ${PROJECT_BINARY_DIR}/packaging)

    # The menu starts the program by its full path, which only the install knows: CPack
    # installs with the package's own prefix, /usr, under a staging DESTDIR.
    set(installed_desktop_entry ${generated_dir}/install/zarnok.desktop)
    install(CODE "
        set(BRELLIX_PROGRAM_PATH \"\${CMAKE_INSTALL_PREFIX}/${BRELLIX_INSTALL_GAMESDIR}/zarnok\")
        set(PROJECT_DESCRIPTION [==[${PROJECT_DESCRIPTION}]==])
        configure_file([==[${linux_dir}/zarnok.desktop.in]==] [==[${installed_desktop_entry}]==] @ONLY)
    ")
    install(FILES ${installed_desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    # The same picture at every size the icon theme knows, and drawn as a vector.
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/hicolor/
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

    configure_file(${linux_dir}/zarnok.metainfo.xml.in ${generated_dir}/zarnok.metainfo.xml @ONLY)
    install(FILES ${generated_dir}/zarnok.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # Debian's machine-readable copyright file carries the licence's own text, indented,
    # with " ." for its blank lines; everything above the first paragraph is its title and
    # the copyright line, which the file gives in fields of its own.
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
    string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence_text "${licence_text}")
    string(STRIP "${licence_text}" licence_text)
    string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
    string(REGEX REPLACE "\n" "\n " BRELLIX_LICENSE_PARAGRAPHS " ${licence_text}")
    configure_file(${linux_dir}/copyright.in ${generated_dir}/copyright @ONLY)
    install(FILES ${generated_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # The changelog and the manual page go in compressed to the utmost, without a time
    # stamp in the gzip header, so that two builds give the same bytes.
    find_program(BRELLIX_GZIP gzip REQUIRED)
    configure_file(${linux_dir}/changelog.in ${generated_dir}/changelog @ONLY)
    add_custom_command(
        OUTPUT ${generated_dir}/changelog.gz
        COMMAND ${BRELLIX_GZIP} -9nfk ${generated_dir}/changelog
        DEPENDS ${generated_dir}/changelog ${linux_dir}/changelog.in
        VERBATIM)
    add_custom_command(
        OUTPUT ${generated_dir}/zarnok.6.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${linux_dir}/zarnok.6 ${generated_dir}/zarnok.6
        COMMAND ${BRELLIX_GZIP} -9nf ${generated_dir}/zarnok.6
        DEPENDS ${linux_dir}/zarnok.6
        VERBATIM)
    add_custom_target(brellix_compressed_docs ALL
        DEPENDS ${generated_dir}/changelog.gz ${generated_dir}/zarnok.6.gz)
    # A Debian package without an upstream source of its own keeps its changelog under
    # the plain name.
    install(FILES ${generated_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${generated_dir}/zarnok.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# What a Windows player downloads (make windows-zip, cpack -G ZIP): the program with a
# player's README and the licence, as text files that a double click opens, in a folder
# of the package's name.
if(WIN32)
    install(FILES ${packaging_dir}/windows/README.txt DESTINATION .)
    # In Windows line endings, as the README is: Notepad before Windows 10 1809 shows a
    # file of bare line feeds as one line.
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt
                   @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME brellix-${PROJECT_VERSION}-win64)
    # The release link strips it already, with the cross tools; the host's strip may
    # not read a Windows program.
    set(CPACK_STRIP_FILES OFF)
endif()

# CPack's own default would drop the fourth number of the version.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brellix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: shoot down the waves of enemies")
# Debian's control file wants the long description in lines of under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Brellix is a small arcade game in a single window. A ship along the bottom"
    "moves with the arrow keys and fires with the space bar, while forty-two"
    "enemies in four staggered rows step down towards it. Each cleared wave"
    "brings a faster one in another colour, over three levels.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT WIN32)
    set(CPACK_STRIP_FILES ON)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRELLIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the executable and names the packages of the SDL2 libraries it loads.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
