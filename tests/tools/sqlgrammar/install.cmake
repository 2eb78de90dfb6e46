# cmake -DSOURCE=<folder of package.json and package-lock.json> -DDESTINATION=<folder> -P install.cmake
#
# Installs the packages of the lock file into DESTINATION/node_modules with `npm ci`, unless the
# packages installed there came from this very lock file. Fails, with npm's output, when npm is
# missing or the install fails: the grammar check never runs on packages it did not pin.
find_program(NPM npm)
if(NOT NPM)
  message(FATAL_ERROR "npm não encontrado: instale Node.js e npm (scripts/install-deps.sh).")
endif()
file(MAKE_DIRECTORY ${DESTINATION})
set(stamp ${DESTINATION}/node_modules/.r13-installed-lock.json)
if(EXISTS ${stamp})
  file(SHA256 ${SOURCE}/package-lock.json wanted)
  file(SHA256 ${stamp} installed)
  if(wanted STREQUAL installed)
    message(STATUS "Pacotes do verificador de gramática já instalados em ${DESTINATION}.")
    return()
  endif()
endif()
foreach(file package.json package-lock.json)
  configure_file(${SOURCE}/${file} ${DESTINATION}/${file} COPYONLY)
endforeach()
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --prefer-offline
                WORKING_DIRECTORY ${DESTINATION}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm ci falhou (${result}) em ${DESTINATION}: os pacotes do verificador de gramática não "
                      "foram instalados.")
endif()
configure_file(${SOURCE}/package-lock.json ${stamp} COPYONLY)
