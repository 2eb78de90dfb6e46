# r13_pin_test_environment(<test>...): the tests run in the environment they were written for,
# whatever the developer's shell holds: headless (offscreen, no display), the Brazilian locale, and
# none of the variables that would change what a program under test reads (database passwords and
# users, the PostgreSQL client's connection settings, the library's configuration file, the
# locale's categories). A test that needs one of them sets it itself (as tst_testkit sets LC_ALL).
set(R13_TEST_CLEARED_VARIABLES
  R13_DB_PASSWORD R13_DB_USER R13_CONFIG
  PGPASSWORD PGPASSFILE PGHOST PGHOSTADDR PGPORT PGUSER PGDATABASE PGSERVICE PGSERVICEFILE PGOPTIONS
  LANGUAGE LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LC_PAPER LC_NAME
  LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION
  DISPLAY WAYLAND_DISPLAY)
function(r13_pin_test_environment)
  set(modifications "QT_QPA_PLATFORM=set:offscreen" "LANG=set:pt_BR.UTF-8")
  foreach(variable IN LISTS R13_TEST_CLEARED_VARIABLES)
    list(APPEND modifications "${variable}=unset:")
  endforeach()
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} PROPERTY ENVIRONMENT_MODIFICATION ${modifications})
  endforeach()
endfunction()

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
    ENVIRONMENT "R13_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}/tests;${R13_SANITIZER_ENVIRONMENT}")
  r13_pin_test_environment(${ARG_NAME})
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
  r13_pin_test_environment(${test}_server)
  r13_require_server(${test}_server)
endfunction()
