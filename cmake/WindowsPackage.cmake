# The Windows zip (CPack, ZIP): kelvoran.exe, kelvoran-headless.exe, our game's
# ROM set beside them (so that a double-click starts the game) and a README
# for Windows players. The ROM set is made by the Linux build:
#   scripts/package-windows.sh
set(KELVORAN_GAME_ROMS "" CACHE PATH "Folder of the game's ROM set, made by the Linux build (build/game/roms)")

install(TARGETS kelvoran RUNTIME DESTINATION .)
if(TARGET kelvoran-headless)
  install(TARGETS kelvoran-headless RUNTIME DESTINATION .)
endif()
if(KELVORAN_GAME_ROMS)
  install(DIRECTORY ${KELVORAN_GAME_ROMS}/ DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README-Windows.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kelvoran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kelvoran-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Without the debugging information of the RelWithDebInfo build.
set(CPACK_STRIP_FILES ON)
include(CPack)
