# Renders the man page PAGE with GROFF and fails on any warning: groff ends
# with status 0 after most of them, so what it writes counts too.
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT "${output}${errors}" STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} ended with status ${status}:\n${output}${errors}")
endif()
