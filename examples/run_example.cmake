# Runs zelkrun in a fresh install folder: first on a to-do file that builds
# the configuration, then on meeting.todo, which starts the demo client.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/wait_for_lines.cmake)

file(REMOVE_RECURSE ${OUT_DIR})
set(install ${OUT_DIR}/install)
file(MAKE_DIRECTORY ${install})
get_filename_component(zelkrun_name ${ZELKRUN} NAME)
get_filename_component(client_name ${CLIENT} NAME)
file(COPY ${ZELKRUN} ${CLIENT} DESTINATION ${install})
set(CLIENT ${install}/${client_name})
configure_file(${SOURCE_DIR}/setup.todo.in ${OUT_DIR}/setup.todo @ONLY)

execute_process(COMMAND ${install}/${zelkrun_name} ${OUT_DIR}/setup.todo
  WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zelkrun setup.todo ended with status ${status}")
endif()
execute_process(COMMAND ${install}/${zelkrun_name} ${SOURCE_DIR}/meeting.todo
  WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zelkrun meeting.todo ended with status ${status}")
endif()

# zelkrun does not wait for the clients it starts.
set(output ${install}/demo-client.txt)
wait_for_lines(${output} 2)

file(READ ${output} started)
message("The demo client recorded:\n${started}")
message("Decoded configuration: ${install}/zelkconfDECOD.txt")
message("Debug log of the run:  ${install}/zelklog.txt")
