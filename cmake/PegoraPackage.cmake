# The two Debian packages, made from an already built tree: cpack -G DEB (scripts/package.sh).
# pegora (component game) and pegora-server (component server); run-time dependencies from
# dpkg-shlibdeps plus those it cannot see.

set(PEGORA_PACKAGE_MAINTAINER "Pegora maintainers <maintainers@pegora.example>" CACHE STRING
    "Maintainer field of the packages")

# Every package carries its copyright file and changelog in /usr/share/doc/<package>.
set(deb_dir ${PEGORA_GENERATED_DIR}/deb)
configure_file(${PEGORA_PACKAGING_DIR}/debian/changelog.in ${deb_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${deb_dir}/changelog.gz
  COMMAND gzip -9nc ${deb_dir}/changelog > ${deb_dir}/changelog.gz
  DEPENDS ${deb_dir}/changelog
  VERBATIM)
add_custom_target(pegora_package_docs ALL DEPENDS ${deb_dir}/changelog.gz)
foreach(pair "game;pegora" "server;pegora-server")
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${PEGORA_PACKAGING_DIR}/debian/copyright ${deb_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# The server's maintainer scripts and conffiles, under the names dpkg gives them.
set(server_control)
foreach(name postinst prerm postrm conffiles)
  configure_file(${PEGORA_PACKAGING_DIR}/debian/pegora-server.${name} ${deb_dir}/server/${name} COPYONLY
                 USE_SOURCE_PERMISSIONS)
  list(APPEND server_control ${deb_dir}/server/${name})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pegora)
set(CPACK_PACKAGE_VENDOR "The Pegora developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PEGORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# Installed as into / with the prefix /usr, so the install rules see the package's own prefix
# (/etc and /lib/systemd as on the system, font links relative to /usr/share).
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME pegora)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# libcurl is opened at run time (two-player play), so dpkg-shlibdeps cannot see it; the font is
# linked, not copied.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libcurl4 | libcurl3-gnutls, fonts-dejavu-core")
set(CPACK_COMPONENT_GAME_DESCRIPTION "code-breaking puzzle game with coloured pins
Pegora hides a row of coloured pins; you guess round after round and get
black and white hint pins, on numbered boards of four levels (EASY, MEDIUM,
HARD, INSANE) or in online two-player matches through a match server
(package pegora-server). Progress is kept per board, so a board can be left
and resumed. In English, Spanish and Portuguese.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME pegora-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)  # a service in /usr/bin; games is for /usr/games
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "init-system-helpers (>= 1.54~)")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA "${server_control}")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "match server of the Pegora code-breaking game
pegora-server pairs players of the Pegora game (package pegora) for online
two-player matches and runs them in timed turns, over JSON on HTTP. Players
and matches live in the process or in Redis, so that several nodes act as
one server. Comes with a hardened systemd service, its settings in
/etc/default/pegora-server, and a sample nginx site.")

include(CPack)
