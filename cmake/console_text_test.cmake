# What a person at a Windows console sees of zelkrun's messages, under Wine:
# WINE runs ZELKRUN once with its standard streams on a pseudo-terminal,
# which Wine turns into a console (through SCRIPT, util-linux's script), and
# once with them on a pipe and a file. A name beyond ASCII, in a message on
# standard error and in a dry run's trace on standard output, must read as it
# is on the console, and as its UTF-8 bytes in the pipe and the file. WORK
# is a scratch folder.
cmake_minimum_required(VERSION 3.25)
set(name "Жé€.todo")
string(ASCII 27 esc)
string(ASCII 7 bel)
set(line "zelkrun: opening the to-do file: '${name}': No such file or directory")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# The dry run's trace names the configuration file of this to-do file.
set(dryName "Жé€-dry.todo")
file(WRITE ${WORK}/${dryName} "configfile,Жé€.cfg\n")
set(dryLine " Config File = 'Жé€.cfg'")

# The console: Wine writes it to the terminal in the locale's character set,
# with cursor controls between the characters.
foreach(run "${name}" "-n ${dryName}")
  if(run MATCHES "^-n ")
    set(expected "${dryLine}")
  else()
    set(expected "${line}")
  endif()
  string(REPLACE " " "' '" quoted "${run}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
      ${SCRIPT} -qec "'${WINE}' '${ZELKRUN}' '${quoted}'" /dev/null
    WORKING_DIRECTORY ${WORK} TIMEOUT 60
    RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE errors)
  # Moves of the cursor to the right stand for blanks; other controls go.
  while(shown MATCHES "${esc}\\[([0-9]+)C")
    string(REPEAT " " ${CMAKE_MATCH_1} blanks)
    string(REPLACE "${esc}[${CMAKE_MATCH_1}C" "${blanks}" shown "${shown}")
  endwhile()
  string(REGEX REPLACE "${esc}\\[[0-9;?]*[A-Za-z]" "" shown "${shown}")
  string(REGEX REPLACE "${esc}\\][^${bel}]*${bel}" "" shown "${shown}")
  string(REPLACE "\r" "" shown "${shown}")
  string(FIND "${shown}" "${expected}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "zelkrun ${run} on the console (status ${status}) showed:\n"
      "${shown}${errors}\nwhere this line was expected:\n${expected}")
  endif()
endforeach()

# Standard output into a pipe, standard error into a file: the UTF-8 bytes,
# with the text mode's CR LF.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${WINE} ${ZELKRUN} ${name}
  COMMAND cat
  WORKING_DIRECTORY ${WORK} TIMEOUT 60
  RESULT_VARIABLE status OUTPUT_FILE ${WORK}/out.bin ERROR_FILE ${WORK}/err.bin)
file(READ ${WORK}/out.bin out HEX)
file(READ ${WORK}/err.bin err HEX)
string(HEX "${line}\r\n" expectedErr)
string(HEX " Cannot open file in Open2DoFile.\r\n" expectedOut)
if(NOT err STREQUAL expectedErr OR NOT out STREQUAL expectedOut)
  message(FATAL_ERROR "zelkrun on a pipe and a file (status ${status}) wrote, in hex,\n"
    "stdout: ${out}\nexpected ${expectedOut}\nstderr: ${err}\nexpected ${expectedErr}")
endif()
file(REMOVE_RECURSE ${WORK})
