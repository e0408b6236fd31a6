# What `cmake --install` puts where (GNUInstallDirs), and the Debian package
# CPack makes of it. Linux only.
include(GNUInstallDirs)
# Installing (and CPack) takes what the build made and builds nothing more: the
# tests and benchmarks are not part of it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(KELVORAN_GAME_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/kelvoran/deep-lantern)
# RetroArch's default libretro_directory and libretro_info_path on Debian
# (/usr/lib/<multiarch>/libretro, /usr/share/libretro/info) under /usr.
set(KELVORAN_LIBRETRO_CORE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/libretro)
set(KELVORAN_LIBRETRO_INFO_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/libretro/info)

if(TARGET kelvoran)
  install(TARGETS kelvoran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The program finds the installed game from its own folder, so an
  # installation under any prefix (or unpacked anywhere) still finds it.
  file(RELATIVE_PATH game_from_program ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${KELVORAN_GAME_INSTALL_DIR})
  target_compile_definitions(kelvoran PRIVATE KELVORAN_INSTALLED_GAME="${game_from_program}")
endif()
install(TARGETS kelvoran-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The ROM-set maker, for authors of games for the board.
install(TARGETS kelvoran-romset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Our game's ROM set, the program's default when no set is named or found.
set(game_rom_files zentomax.6e zentomax.6f zentomax.6h zentomax.6j 82s126.1m zentomax.5e zentomax.5f
    82s123.7f 82s126.4a)
list(TRANSFORM game_rom_files PREPEND ${KELVORAN_GAME_ROM_DIR}/)
install(FILES ${game_rom_files} DESTINATION ${KELVORAN_GAME_INSTALL_DIR})

# Our game's high-score entry, where the installed program looks for the
# shipped entries (the build's program finds it beside itself instead).
set(KELVORAN_HIGHSCORE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/kelvoran/highscore)
install(FILES ${KELVORAN_HIGHSCORE_DIR}/deep-lantern.ini DESTINATION ${KELVORAN_HIGHSCORE_INSTALL_DIR})
if(TARGET kelvoran_app)
  file(RELATIVE_PATH highscore_from_program ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${KELVORAN_HIGHSCORE_INSTALL_DIR})
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/app/high_score_keeping.cpp TARGET_DIRECTORY kelvoran_app
               APPEND PROPERTY COMPILE_DEFINITIONS KELVORAN_INSTALLED_HIGHSCORE="${highscore_from_program}")
endif()

# The C kit's example game, built with sdcc, as a ROM set of its own (its
# sources are installed with the kit below).
if(KELVORAN_KIT_AVAILABLE)
  set(lamplighter_rom_files zentomax.6e zentomax.6f zentomax.6h zentomax.6j 82s126.1m zentomax.5e zentomax.5f
      82s123.7f 82s126.4a)
  list(TRANSFORM lamplighter_rom_files PREPEND ${KELVORAN_KIT_LAMPLIGHTER_DIR}/build/lamplighter/)
  install(FILES ${lamplighter_rom_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvoran/lamplighter)
endif()

# The kit for writing the board's games in C: header, library sources,
# start-up code and the template project, built by the author's own make.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kit/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvoran/kit
        PATTERN CMakeLists.txt EXCLUDE PATTERN build EXCLUDE)

if(TARGET kelvoran_libretro)
  install(TARGETS kelvoran_libretro LIBRARY DESTINATION ${KELVORAN_LIBRETRO_CORE_INSTALL_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/src/libretro/kelvoran_libretro.info
          DESTINATION ${KELVORAN_LIBRETRO_INFO_INSTALL_DIR})
endif()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/org.kelvoran.Kelvoran.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/org.kelvoran.Kelvoran.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/org.kelvoran.Kelvoran.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The man pages compressed, as Debian keeps them.
# The games' pages in section 6, the tool's in section 1.
set(man_pages)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
foreach(page kelvoran.6 kelvoran-headless.6 kelvoran-romset.1)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND sh -c "gzip -9 -n -c \"$1\" >\"$2\"" sh ${packaging}/${page} ${compressed}
                     DEPENDS ${packaging}/${page} VERBATIM)
  list(APPEND man_pages ${compressed})
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(kelvoran-man-pages ALL DEPENDS ${man_pages})

# The Debian package: scripts/package.sh runs CPack on a build configured
# with CMAKE_INSTALL_PREFIX=/usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvoran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvoran developers <kelvoran@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emulator of one arcade game board, with a game of its own")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvoran emulates one arcade game board: a Z80 CPU at 3.072 MHz, a 224 x 288 portrait screen of tiles and sprites and a three-voice waveform sound generator, at the board's own 60 frames per second with the keyboard, gamepads and sound (SDL2).\nIt comes with Deep Lantern, a game written for the board (a diver's lantern in a dark sea), which starts from the desktop's menu. The package also holds the headless runner for scripted runs, kelvoran-romset to make ROM sets of new games for the board, a kit for writing them in C with sdcc, and the libretro core, with its info file, where RetroArch looks for them (save states, rewind and run-ahead).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages as dpkg-shlibdeps finds them from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# sdcc and make build games with the C kit.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "retroarch, sdcc, make")
set(CPACK_STRIP_FILES ON)
include(CPack)
