# The package tests, run by ctest from the build folder BINARY_DIR:
# - MODE tgz: makes the TGZ, unpacks it into a fresh prefix and runs the
#   shipped examples with the shipped zelkrun from the unpacked folder;
# - MODE deb: makes the DEB, checks what `dpkg-deb -c` lists and, when
#   LINTIAN names it, that lintian reports no error; then unpacks it with
#   `dpkg-deb -x` (nothing is installed) and runs the shipped examples with
#   ZELKRUN_HOME set;
# - MODE zip (the Windows build): makes the ZIP, unpacks it and runs the
#   shipped examples with the shipped zelkrun.exe under WINE.
include(${CMAKE_CURRENT_LIST_DIR}/wait_for_lines.cmake)

set(work ${BINARY_DIR}/package-test-${MODE})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} ended with status ${status}:\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(make_package generator)
  run_checked(${CPACK} --config ${BINARY_DIR}/CPackConfig.cmake -G ${generator} -B ${work}/out)
  file(GLOB made ${work}/out/zelkrun*${ARGV1})
  list(LENGTH made count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G ${generator} made '${made}'")
  endif()
  set(package ${made} PARENT_SCOPE)
endfunction()

function(expect_file path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "the package lacks ${path}")
  endif()
endfunction()

# Runs the shipped examples as the README says, in folder, with the shipped
# zelkrun, and ZELKRUN_HOME set to home (empty: unset); checks that
# /bin/echo, the program of the shipped setup.todo, printed both parameter
# strings of meeting.todo, and that the folder files holds zelkrun's files.
function(run_examples zelkrun examples folder home files)
  if(home)
    set(environment ZELKRUN_HOME=${home})
  else()
    set(environment --unset=ZELKRUN_HOME)
  endif()
  set(printed "")
  foreach(todo setup.todo meeting.todo)
    run_checked(${CMAKE_COMMAND} -E env ${environment} ${zelkrun} ${examples}/${todo}
      WORKING_DIRECTORY ${folder})
    string(APPEND printed "${out}")
  endforeach()
  # zelkrun does not wait for the programs it starts; the pipe does.
  foreach(line "-s 2 -r 30\n" "--size=2 30\n")
    string(FIND "${printed}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the examples printed:\n${printed}\nwithout ${line}")
    endif()
  endforeach()
  foreach(name zelkconf.txt zelkconfDECOD.txt zelklog.txt)
    expect_file(${files}/${name})
  endforeach()
endfunction()

if(MODE STREQUAL "tgz")
  make_package(TGZ .tar.gz)
  file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${work}/prefix)
  file(GLOB top ${work}/prefix/zelkrun-*)
  set(zelkrun ${top}/bin/zelkrun)
  set(examples ${top}/share/doc/zelkrun/examples)
  foreach(path ${zelkrun} ${top}/share/man/man1/zelkrun.1.gz ${top}/share/doc/zelkrun/formats.md
      ${top}/share/doc/zelkrun/README.md ${examples}/meeting.todo ${examples}/setup.todo
      ${examples}/formats/video.todo)
    expect_file(${path})
  endforeach()
  # As the README says: from the unpacked folder, the files beside bin/zelkrun.
  run_examples(bin/zelkrun share/doc/zelkrun/examples ${top} "" ${top}/bin)
elseif(MODE STREQUAL "deb")
  make_package(DEB .deb)
  run_checked(dpkg-deb -c ${package})
  foreach(path ./usr/bin/zelkrun ./usr/share/man/man1/zelkrun.1.gz
      ./usr/share/doc/zelkrun/formats.md ./usr/share/doc/zelkrun/README.md
      ./usr/share/doc/zelkrun/copyright ./usr/share/doc/zelkrun/changelog.gz
      ./usr/share/doc/zelkrun/examples/meeting.todo
      ./usr/share/doc/zelkrun/examples/setup.todo
      ./usr/share/doc/zelkrun/examples/formats/video.todo)
    string(FIND "${out}" " ${path}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "dpkg-deb -c does not list ${path}:\n${out}")
    endif()
  endforeach()
  if(LINTIAN)
    execute_process(COMMAND ${LINTIAN} ${package} OUTPUT_VARIABLE report ERROR_VARIABLE ignored)
    if(report MATCHES "(^|\n)E: ")
      message(FATAL_ERROR "lintian reports errors:\n${report}")
    endif()
  endif()
  # Unpacked, not installed: the machine's /usr stays as it is. As the README
  # says for a package install: ZELKRUN_HOME names a folder of one's own.
  run_checked(dpkg-deb -x ${package} ${work}/root)
  file(MAKE_DIRECTORY ${work}/home ${work}/cwd)
  run_examples(${work}/root/usr/bin/zelkrun ${work}/root/usr/share/doc/zelkrun/examples
    ${work}/cwd ${work}/home ${work}/home)
  file(GLOB written ${work}/root/usr/bin/* ${work}/cwd/*)
  if(NOT written STREQUAL "${work}/root/usr/bin/zelkrun")
    message(FATAL_ERROR "the run wrote outside ZELKRUN_HOME: ${written}")
  endif()
elseif(MODE STREQUAL "zip")
  make_package(ZIP .zip)
  file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${work}/unpacked)
  file(GLOB top ${work}/unpacked/zelkrun-*)
  foreach(path zelkrun.exe zelk_demo_client.exe docs/README.md docs/formats.md docs/zelkrun.1
      examples/setup.todo examples/meeting.todo)
    expect_file(${top}/${path})
  endforeach()
  # As the README says: in the unpacked folder, zelkrun.exe by its bare name;
  # the demo client, named bare by setup.todo, is found there and records there.
  foreach(todo setup.todo meeting.todo)
    run_checked(${CMAKE_COMMAND} -E env --unset=ZELKRUN_HOME ${WINE} zelkrun.exe
      examples\\${todo} WORKING_DIRECTORY ${top})
  endforeach()
  set(record ${top}/demo-client.txt)
  wait_for_lines(${record} 2)
  file(STRINGS ${record} started)
  list(TRANSFORM started REPLACE "^started in .* with arguments: " "")
  list(SORT started)
  if(NOT started STREQUAL "[--size=2] [30];[-s] [2] [-r] [30]")
    message(FATAL_ERROR "the demo client recorded: ${started}")
  endif()
  foreach(name zelkconf.txt zelkconfDECOD.txt zelklog.txt)
    expect_file(${top}/${name})
  endforeach()
else()
  message(FATAL_ERROR "MODE is tgz, deb or zip")
endif()
file(REMOVE_RECURSE ${work})
