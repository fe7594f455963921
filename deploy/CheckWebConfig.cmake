# promtool check web-config on the example web configuration, copied next
# to a certificate and key made for the run (no key lives in the sources).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${OPENSSL} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1
                        -subj /CN=localhost -keyout zentrel.key -out zentrel.crt
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "openssl made no certificate (${result}):\n${output}")
endif()
file(COPY ${EXAMPLE} DESTINATION ${WORK})
get_filename_component(name ${EXAMPLE} NAME)
execute_process(COMMAND ${PROMTOOL} check web-config ${WORK}/${name}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "promtool check web-config failed (${result}):\n${output}")
endif()
message(STATUS "${output}")
