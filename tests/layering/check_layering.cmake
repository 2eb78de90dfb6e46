# cmake -DSOURCE_DIR=<tree> [-DEXTRA_FILE=<file> -DEXTRA_MODULE=<module>] -P check_layering.cmake
#
# Fails when a source file includes a header of a module its own module may not use (the table of
# cmake/R13Modules.cmake), or a private header (_p.h) of another module. Tests and benchmarks may
# include any module's public headers, and the private ones of the module their folder tests and of
# the modules that one uses. EXTRA_FILE checks one more file as if it lay in EXTRA_MODULE (the test
# of this check).
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/R13Modules.cmake)

set(faults "")

# check_file(<file> <module> <kind>): kind is "module" for a module's own source, "test" for a test
# or benchmark of the module.
function(check_file file module kind)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/[^\"]*\"")
  set(allowed ${module} ${R13_MODULE_USES_${module}})
  list(JOIN R13_MODULE_USES_${module} ", " uses)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    string(REGEX REPLACE "/.*" "" used "${header}")
    if(NOT used IN_LIST R13_MODULES)
      continue() # tests/..., a build's generated header
    endif()
    file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
    if(kind STREQUAL "module" AND NOT used IN_LIST allowed)
      list(APPEND faults "${where}: module ${module} includes \"${header}\" of module ${used}, which comes after it (${module} may use: ${uses})")
    elseif(header MATCHES "_p\\.h$" AND NOT used STREQUAL module AND (kind STREQUAL "module" OR NOT used IN_LIST allowed))
      list(APPEND faults "${where}: \"${header}\" is private to module ${used}")
    endif()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

foreach(module IN LISTS R13_MODULES)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${module}/*.h ${SOURCE_DIR}/${module}/*.cpp ${SOURCE_DIR}/${module}/*.c)
  foreach(file IN LISTS sources)
    check_file(${file} ${module} module)
  endforeach()
endforeach()
foreach(kit tests bench)
  file(GLOB folders RELATIVE ${SOURCE_DIR}/${kit} ${SOURCE_DIR}/${kit}/*)
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${kit}/${folder}/*.h ${SOURCE_DIR}/${kit}/${folder}/*.cpp)
    # r13sql tests the report's statements.
    set(module ${folder})
    if(folder STREQUAL "r13sql")
      set(module reports)
    endif()
    foreach(file IN LISTS sources)
      check_file(${file} ${module} test)
    endforeach()
  endforeach()
endforeach()
if(EXTRA_FILE)
  check_file(${EXTRA_FILE} ${EXTRA_MODULE} module)
endif()

if(faults)
  foreach(fault IN LISTS faults)
    message("${fault}") # one line each, as written
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} include(s) against the order of the modules (cmake/R13Modules.cmake).")
endif()
message(STATUS "Every include follows the order of the modules.")
