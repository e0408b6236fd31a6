# cmake -DFOLDER=<src/something> -P check_includes_stay_inside.cmake
# Fails, naming each file and line, when a source under FOLDER includes a
# project header ("dir/file.h", relative to src/) from outside FOLDER.
get_filename_component(root ${FOLDER} DIRECTORY)
file(RELATIVE_PATH inside ${root} ${FOLDER})
file(GLOB_RECURSE sources ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(outside "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"${inside}/")
      file(RELATIVE_PATH name ${root} ${source})
      string(APPEND outside "\n  ${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(outside)
  message(FATAL_ERROR "${inside}/ includes from outside itself:${outside}")
endif()
