# Install rules of the game and the match server, and the packages made from them (cpack -G DEB).
#
# `cmake --install <build> --prefix P` gives P/games/pegora with its assets in P/share/pegora (the
# program finds them from its own folder), the desktop entry, icons, AppStream data and manual
# pages; P/bin/pegora-server with its unit, defaults file and sample nginx site. Two components,
# `game` and `server`, one per package.
include(GNUInstallDirs)

set(PEGORA_INSTALL_GAMESDIR games CACHE STRING "Folder of the game's program, relative to the prefix")
set(PEGORA_APP_ID com.pegora.game)
set(PEGORA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# The game: program and assets (board and par files, sprites, sounds, font).
install(TARGETS pegora RUNTIME DESTINATION ${PEGORA_INSTALL_GAMESDIR} COMPONENT game)
install(DIRECTORY ${PEGORA_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pegora COMPONENT game
        PATTERN "*.md" EXCLUDE)
# The font: into the system prefix /usr (a package) as relative links to the system's DejaVu
# files, whose package is then a dependency; under any other prefix as copies.
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  install(CODE "set(fonts \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/pegora/fonts\")
file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts}\")
if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
  file(RELATIVE_PATH target \"\${fonts}\" \"${PEGORA_FONT_SOURCE_DIR}/${font}\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${fonts}/${font} -> \${target}\")
  file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${fonts}/${font}\" SYMBOLIC)
else()
  file(INSTALL DESTINATION \"\${fonts}\" TYPE FILE FILES \"${PEGORA_FONT_SOURCE_DIR}/${font}\")
endif()"
          COMPONENT game)
endforeach()

# The match server.
install(TARGETS pegora-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)

# The desktop icons, drawn by the art tool from the app icon's drawing: PNG 16-512 px and SVG.
set(PEGORA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(PEGORA_ICON_STAMP ${PEGORA_ICON_DIR}/hicolor/scalable/apps/${PEGORA_APP_ID}.svg)
add_custom_command(OUTPUT ${PEGORA_ICON_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PEGORA_ICON_DIR}
  COMMAND pegora-art --icons ${PEGORA_ICON_DIR} ${PEGORA_APP_ID}
  DEPENDS pegora-art
  COMMENT "Drawing the desktop icons into ${PEGORA_ICON_DIR}"
  VERBATIM)
add_custom_target(pegora_icons ALL DEPENDS ${PEGORA_ICON_STAMP})
install(DIRECTORY ${PEGORA_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)

# Desktop entry, AppStream data (screenshots from PEGORA_SCREENSHOT_BASE_URL) and manual page.
set(PEGORA_SCREENSHOT_BASE_URL "https://pegora.example/screenshots/" CACHE STRING
    "Where the AppStream data's screenshots (docs/screenshots) are published, ending in /")
set(PEGORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PEGORA_PACKAGING_DIR}/${PEGORA_APP_ID}.metainfo.xml.in
               ${PEGORA_GENERATED_DIR}/${PEGORA_APP_ID}.metainfo.xml @ONLY)
foreach(page pegora.6 pegora-server.8)
  configure_file(${PEGORA_PACKAGING_DIR}/${page} ${PEGORA_GENERATED_DIR}/${page} @ONLY)
  # Manual pages go in compressed (gzip -9n: no name or time stamp, so the packages repeat).
  add_custom_command(OUTPUT ${PEGORA_GENERATED_DIR}/${page}.gz
    COMMAND gzip -9nc ${PEGORA_GENERATED_DIR}/${page} > ${PEGORA_GENERATED_DIR}/${page}.gz
    DEPENDS ${PEGORA_GENERATED_DIR}/${page}
    VERBATIM)
endforeach()
add_custom_target(pegora_manual_pages ALL
  DEPENDS ${PEGORA_GENERATED_DIR}/pegora.6.gz ${PEGORA_GENERATED_DIR}/pegora-server.8.gz)
install(FILES ${PEGORA_PACKAGING_DIR}/${PEGORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES ${PEGORA_GENERATED_DIR}/${PEGORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)
install(FILES ${PEGORA_GENERATED_DIR}/pegora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${PEGORA_GENERATED_DIR}/pegora-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)

# The service: unit, defaults file, sample nginx site. /etc and /lib/systemd are the system's own
# when the prefix is /usr (a package), else folders under the prefix; decided at install time,
# because the prefix may be given only then (cmake --install --prefix).
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(PEGORA_INSTALL_ETC "/etc")
    set(PEGORA_INSTALL_UNITS "/lib/systemd/system")
  else()
    set(PEGORA_INSTALL_ETC "${CMAKE_INSTALL_PREFIX}/etc")
    set(PEGORA_INSTALL_UNITS "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
  endif()
  set(PEGORA_SERVER_PROGRAM "${CMAKE_INSTALL_PREFIX}/bin/pegora-server")
]] COMPONENT server)
install(CODE "
  configure_file(\"${PEGORA_PACKAGING_DIR}/pegora-server.service.in\"
                 \"${PEGORA_GENERATED_DIR}/install/pegora-server.service\" @ONLY)
  file(INSTALL DESTINATION \"\${PEGORA_INSTALL_UNITS}\" TYPE FILE
       FILES \"${PEGORA_GENERATED_DIR}/install/pegora-server.service\")
  file(INSTALL DESTINATION \"\${PEGORA_INSTALL_ETC}/default\" TYPE FILE
       RENAME pegora-server FILES \"${PEGORA_PACKAGING_DIR}/pegora-server.default\")
" COMPONENT server)
install(FILES ${PEGORA_PACKAGING_DIR}/nginx-pegora.conf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pegora-server/examples COMPONENT server)

include(${CMAKE_CURRENT_LIST_DIR}/PegoraPackage.cmake)
