# The package tests, run by ctest from the build folder BINARY_DIR:
# - MODE tgz: makes the TGZ, unpacks it into a fresh prefix and runs the
#   installed zelkrun on the installed example with the demo client CLIENT;
# - MODE deb: makes the DEB, checks what `dpkg-deb -c` lists and, when
#   LINTIAN names it, that lintian reports no error.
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

if(MODE STREQUAL "tgz")
  make_package(TGZ .tar.gz)
  file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${work}/prefix)
  file(GLOB top ${work}/prefix/zelkrun-*)
  set(zelkrun ${top}/bin/zelkrun)
  set(examples ${top}/share/doc/zelkrun/examples)
  foreach(path ${zelkrun} ${top}/share/man/man1/zelkrun.1.gz ${top}/share/doc/zelkrun/formats.md
      ${top}/share/doc/zelkrun/README.md ${examples}/meeting.todo ${examples}/formats/video.todo)
    expect_file(${path})
  endforeach()

  configure_file(${examples}/setup.todo.in ${work}/setup.todo @ONLY)
  run_checked(${zelkrun} ${work}/setup.todo WORKING_DIRECTORY ${work})
  run_checked(${zelkrun} ${examples}/meeting.todo WORKING_DIRECTORY ${work})
  # zelkrun does not wait for the clients it starts.
  set(record ${top}/bin/demo-client.txt)
  wait_for_lines(${record} 2)
  # The two clients run side by side, so either may record first.
  file(STRINGS ${record} started)
  list(SORT started)
  set(expected "started in ${top}/bin with arguments: [--size=2] [30]"
    "started in ${top}/bin with arguments: [-s] [2] [-r] [30]")
  if(NOT started STREQUAL expected)
    message(FATAL_ERROR "the demo client recorded:\n${started}\nexpected:\n${expected}")
  endif()
elseif(MODE STREQUAL "deb")
  make_package(DEB .deb)
  run_checked(dpkg-deb -c ${package})
  foreach(path ./usr/bin/zelkrun ./usr/share/man/man1/zelkrun.1.gz
      ./usr/share/doc/zelkrun/formats.md ./usr/share/doc/zelkrun/README.md
      ./usr/share/doc/zelkrun/copyright ./usr/share/doc/zelkrun/changelog.gz
      ./usr/share/doc/zelkrun/examples/meeting.todo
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
else()
  message(FATAL_ERROR "MODE is tgz or deb")
endif()
file(REMOVE_RECURSE ${work})
