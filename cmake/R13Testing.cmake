# r13_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# Builds a QtTest executable and registers it with ctest. Every test runs headless with the
# Brazilian number and date settings pinned (the kit's start-up function), as the plant runs it.
function(r13_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE Qt::Test r13_test_startup ${ARG_LIBS})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=pt_BR.UTF-8;R13_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}/tests;${R13_SANITIZER_ENVIRONMENT}")
endfunction()

# r13_add_subdirectories(<dir>): add every sub-folder of <dir> that has a CMakeLists.txt.
function(r13_add_subdirectories dir)
  file(GLOB children RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Throwaway PostgreSQL clusters of the tests live under one folder of the build (tests/fixtures).
set(R13_PG_BASE ${CMAKE_BINARY_DIR}/pgclusters CACHE INTERNAL "")

# r13_require_server(<test>): the test starts clusters of its own under the shared folder.
function(r13_require_server test)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED pgserver)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "R13_PG_BASE=${R13_PG_BASE}")
endfunction()

# r13_add_server_run(<test> [<test function>...]): the test program again as <test>_server, its
# cases (the named ones, else all) on a throwaway PostgreSQL server of its own
# (R13_TEST_DATABASE=server).
function(r13_add_server_run test)
  add_test(NAME ${test}_server COMMAND ${test} ${ARGN})
  get_test_property(${test} ENVIRONMENT environment)
  set_tests_properties(${test}_server PROPERTIES TIMEOUT 600 ENVIRONMENT "${environment};R13_TEST_DATABASE=server")
  r13_require_server(${test}_server)
endfunction()
