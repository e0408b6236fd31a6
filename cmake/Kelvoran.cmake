# Small helpers shared by the project's CMake files.

# The nine files of a ROM set, in the order the board reads them
# (kRomSetFileNames in src/board/board.cpp).
set(KELVORAN_ROM_FILE_NAMES zentomax.6e zentomax.6f zentomax.6h zentomax.6j 82s126.1m zentomax.5e zentomax.5f
    82s123.7f 82s126.4a)

# kelvoran_library(<name> [LINK <targets>...])
# A static library from every .cpp file in the calling directory (an interface
# library while the directory has none), with src/ as its include root.
function(kelvoran_library name)
  cmake_parse_arguments(ARG "" "" "LINK;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# kelvoran_test(<name> SOURCES <files>... [LINK <targets>...] [NOT_ON_WEB <tests>...])
# A GoogleTest program whose tests are registered with CTest one by one.
# NOT_ON_WEB names tests (Suite.Name) that need what Node cannot give a
# WebAssembly program (FIFOs, child processes, threads).
function(kelvoran_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;NOT_ON_WEB" ${ARGN})
  if(EMSCRIPTEN)
    # The web build has only the emulation libraries: a test needing anything
    # else is left out there.
    foreach(library IN LISTS ARG_LINK)
      if(NOT TARGET ${library})
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  if(EMSCRIPTEN)
    # Run under Node, on the machine's own files (test programs, ROM sets).
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Listing the tests would run the program at build time: one CTest test
    # per program instead, run through CMAKE_CROSSCOMPILING_EMULATOR.
    set(filter)
    if(EMSCRIPTEN AND ARG_NOT_ON_WEB)
      list(JOIN ARG_NOT_ON_WEB ":" skipped)
      set(filter --gtest_filter=-${skipped})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${filter})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# kelvoran_benchmark(<name> SOURCES <files>... [LINK <targets>...])
function(kelvoran_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every immediate subdirectory of the calling directory that has a CMakeLists.txt.
function(kelvoran_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
