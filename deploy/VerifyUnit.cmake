# systemd-analyze verify on an instance of the monitor's unit, with the
# program it starts taken from the build tree. Warnings count as failures:
# systemd ignores a misspelt hardening option with no more than a warning.
file(READ ${UNIT} text)
string(REPLACE "/usr/bin/ZentrelPC" "${PROGRAM}" text "${text}")
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/zentrel-monitor@.service "${text}")
execute_process(COMMAND ${ANALYZE} verify ${WORK}/zentrel-monitor@site-a.service
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "zentrel-monitor@")
  message(FATAL_ERROR "systemd-analyze verify failed (${result}):\n${output}")
endif()
