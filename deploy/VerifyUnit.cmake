# Installs the build into a staging folder under the prefix given, as an
# operator or the package would, and checks the unit that install wrote: it
# starts the program installed with it, and systemd-analyze verify accepts an
# instance of it once it starts the staged copy of that program. Warnings
# count as failures: systemd ignores a misspelt hardening option with no more
# than a warning.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install --prefix ${PREFIX} failed (${result}):\n${output}")
endif()

set(unit ${WORK}${PREFIX}/lib/systemd/system/zentrel-monitor@.service)
set(program ${PREFIX}/bin/ZentrelPC)
file(READ ${unit} text)
string(FIND "${text}" "\nExecStart=${program} " start)
if(start EQUAL -1 OR NOT EXISTS ${WORK}${program})
  message(FATAL_ERROR "the unit installed under ${PREFIX} does not start ${program}:\n${text}")
endif()

string(REPLACE "\nExecStart=${program} " "\nExecStart=${WORK}${program} " text "${text}")
file(WRITE ${WORK}/verify/zentrel-monitor@.service "${text}")
execute_process(COMMAND ${ANALYZE} verify ${WORK}/verify/zentrel-monitor@site-a.service
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "zentrel-monitor@")
  message(FATAL_ERROR "systemd-analyze verify failed (${result}):\n${output}")
endif()
