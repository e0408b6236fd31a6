# cmake -DROOT=<project> -DHEADER=<dir/file.h> -DOWNER=<src/dir> -P check_header_stays_private.cmake
# Fails, naming each file and line, when a source anywhere in the project
# outside OWNER includes HEADER (spelt as it is included, relative to src/).
file(GLOB_RECURSE sources ${ROOT}/*.h ${ROOT}/*.hpp ${ROOT}/*.inc ${ROOT}/*.c ${ROOT}/*.cc ${ROOT}/*.cpp)
set(outside "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name ${ROOT} ${source})
  if(name MATCHES "^(${OWNER}/|build[^/]*/|\\.)|/node_modules/")
    continue()
  endif()
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?${HEADER}[\">]")
  foreach(line IN LISTS includes)
    string(APPEND outside "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(outside)
  message(FATAL_ERROR "${HEADER} is for ${OWNER}/ only; included from:${outside}")
endif()
