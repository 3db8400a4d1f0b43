# Install rules of the game and the match server, and the packages made from them (cpack -G DEB).
#
# `cmake --install <build> --prefix P` gives P/games/pegora with its assets in P/share/pegora (the
# program finds them from its own folder), the desktop entry, icons, AppStream data and manual
# pages; P/bin/pegora-server with its unit, defaults file and sample nginx site. Two components,
# `game` and `server`, one per package.
include(GNUInstallDirs)

set(PEGORA_INSTALL_GAMESDIR games CACHE STRING "Folder of the game's program, relative to the prefix")
option(PEGORA_LINK_SYSTEM_FONT
       "Install the font as links to the system's DejaVu files instead of copies (packages: the font package is a dependency)"
       OFF)
set(PEGORA_APP_ID com.pegora.game)
set(PEGORA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# The game: program and assets (board and par files, sprites, sounds, font).
install(TARGETS pegora RUNTIME DESTINATION ${PEGORA_INSTALL_GAMESDIR} COMPONENT game)
install(DIRECTORY ${PEGORA_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pegora COMPONENT game
        PATTERN "*.md" EXCLUDE)
if(PEGORA_LINK_SYSTEM_FONT)
  # Relative links (computed at install time, so any prefix gets the right number of "..").
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    install(CODE "set(fonts \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/pegora/fonts\")
file(RELATIVE_PATH target \"\${fonts}\" \"${PEGORA_FONT_SOURCE_DIR}/${font}\")
file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts}\")
message(STATUS \"Installing: \$ENV{DESTDIR}\${fonts}/${font} -> \${target}\")
file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${fonts}/${font}\" SYMBOLIC)"
            COMPONENT game)
  endforeach()
else()
  install(FILES ${PEGORA_FONT_SOURCE_DIR}/DejaVuSans.ttf ${PEGORA_FONT_SOURCE_DIR}/DejaVuSans-Bold.ttf
          DESTINATION ${CMAKE_INSTALL_DATADIR}/pegora/fonts COMPONENT game)
endif()

# The match server.
install(TARGETS pegora-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
