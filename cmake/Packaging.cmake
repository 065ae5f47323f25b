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

if(TARGET zarnok)
    install(TARGETS zarnok RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    # The window's icon doubles as the program's icon in Explorer.
    if(WIN32)
        enable_language(RC)
        target_sources(zarnok PRIVATE ${packaging_dir}/windows/zarnok.rc)
        # The script names its icon from the repository's root.
        target_include_directories(zarnok PRIVATE $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}>)
    endif()
endif()

if(UNIX AND NOT APPLE)
    install(FILES ${packaging_dir}/linux/zarnok.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icon.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
            RENAME zarnok.png)
    # Where Debian looks for a package's licence.
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
            DESTINATION ${CMAKE_INSTALL_DOCDIR}
            RENAME copyright)
    configure_file(${packaging_dir}/linux/zarnok.metainfo.xml.in
                   ${PROJECT_BINARY_DIR}/packaging/zarnok.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/zarnok.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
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
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRELLIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the executable and names the packages of the SDL2 libraries it loads.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
