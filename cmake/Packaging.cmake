# The Debian package, made by `cpack -G DEB` from a release build (scripts/package.sh).
set(TARNWICK_MAINTAINER "The Tarnwick developers <maintainers@tarnwick.dev>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarnwick developers")
set(CPACK_PACKAGE_CONTACT ${TARNWICK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description as Debian shows it: lines under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tarnwick shows every local server you run (every process of yours that\n"
    "listens on a TCP port) in a panel under its system tray icon: what it is,\n"
    "which project it belongs to, which command started it, its ports and its\n"
    "uptime. From the panel you open a server in the browser, copy its local or\n"
    "network address, open it on your phone through a QR code, stop it the way\n"
    "Ctrl+C would, and stop or restart the containers of Docker-API engines such\n"
    "as Podman.\n"
    "\n"
    "The tarnwick command gives the same list and actions in a terminal.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the programs link come from dpkg-shlibdeps. Qt loads its display plugins (xcb,
# wayland) at run time, which no linker records, so that package is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own texts (dialog buttons, a text field's menu) in the languages Tarnwick speaks; the
# user's own ssh for remote machines.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n, openssh-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS gnome-shell-extension-appindicator)

# The Debian copyright file, machine-readable, its notice and licence text taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence}")
set(TARNWICK_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission is hereby granted" licence_start)
string(SUBSTRING "${licence}" ${licence_start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(TARNWICK_LICENCE_TEXT " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)

# A packaged build is updated by the package manager: one made with an update feed is refused.
set(CPACK_TARNWICK_UPDATE_FEED_URL "${TARNWICK_UPDATE_FEED_URL}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageChecks.cmake)

include(CPack)
