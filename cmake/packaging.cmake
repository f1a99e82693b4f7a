# Install rules and the release packages: a TGZ and a DEB for Linux, a ZIP for
# Windows. `cmake --workflow --preset package` (or `package-windows`) makes them.
include(GNUInstallDirs)

if(WIN32)
  # The ZIP unpacks into one folder: zelkrun.exe beside docs and examples.
  set(zelkrun_bin_dir .)
  set(zelkrun_doc_dir docs)
  set(zelkrun_example_dir examples)
else()
  set(zelkrun_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(zelkrun_doc_dir ${CMAKE_INSTALL_DOCDIR})
  set(zelkrun_example_dir ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

install(TARGETS zelkrun RUNTIME DESTINATION ${zelkrun_bin_dir})
install(FILES README.md docs/formats.md DESTINATION ${zelkrun_doc_dir})

# The setup example as shipped names a program that every system of the
# package has, so that setup.todo and then meeting.todo run as they are: on
# Linux /bin/echo, which prints the parameter strings; on Windows the demo
# client, shipped beside zelkrun.exe, where a bare name is looked for first.
function(zelkrun_shipped_setup CLIENT)
  set(newline LF)
  if(WIN32)
    set(newline CRLF)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/examples/setup.todo.in
    ${CMAKE_BINARY_DIR}/packaging/setup.todo @ONLY NEWLINE_STYLE ${newline})
endfunction()
if(WIN32)
  zelkrun_shipped_setup(zelk_demo_client.exe)
  install(TARGETS zelk_demo_client RUNTIME DESTINATION ${zelkrun_bin_dir})
else()
  zelkrun_shipped_setup(/bin/echo)
endif()
install(FILES examples/meeting.todo ${CMAKE_BINARY_DIR}/packaging/setup.todo
  examples/demo_client.cpp DESTINATION ${zelkrun_example_dir})
install(DIRECTORY examples/formats DESTINATION ${zelkrun_example_dir})

if(WIN32)
  install(FILES docs/zelkrun.1 DESTINATION ${zelkrun_doc_dir})
else()
  # Debian wants the man page and the changelog compressed, without a time
  # stamp, and a copyright file beside the documentation.
  set(zelkrun_gz_dir ${CMAKE_BINARY_DIR}/packaging)
  foreach(source docs/zelkrun.1 docs/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${zelkrun_gz_dir}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${zelkrun_gz_dir}
      COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/${source}
        -DOUT=${zelkrun_gz_dir}/${name}.gz -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      VERBATIM)
  endforeach()
  add_custom_target(zelkrun-compressed-docs ALL
    DEPENDS ${zelkrun_gz_dir}/zelkrun.1.gz ${zelkrun_gz_dir}/changelog.gz)
  install(FILES ${zelkrun_gz_dir}/zelkrun.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${zelkrun_gz_dir}/changelog.gz docs/copyright DESTINATION ${zelkrun_doc_dir})
endif()

set(CPACK_PACKAGE_NAME zelkrun)
set(CPACK_PACKAGE_VENDOR "The ZELK client team")
set(CPACK_PACKAGE_CONTACT "The ZELK client team <maintainers@users.noreply.c-seed-ef0842b6.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for the ZELK client applications")
set(CPACK_PACKAGE_DESCRIPTION
  "zelkrun starts the ZELK client applications that a to-do file asks for, with\n"
  "parameter strings assembled from a scrambled configuration file, and keeps\n"
  "that configuration from plain-text blocks of the to-do file.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES TRUE)
set(CPACK_SOURCE_GENERATOR "")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Files and folders of a Debian package belong to root.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
endif()
include(CPack)

# The packages as a user gets them (native Linux builds only).
if(ZELKRUN_TESTS AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  find_program(LINTIAN_EXECUTABLE lintian)
  get_filename_component(zelkrun_cmake_dir ${CMAKE_COMMAND} DIRECTORY)
  foreach(mode tgz deb)
    add_test(NAME Package.${mode}
      COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DBINARY_DIR=${CMAKE_BINARY_DIR}
        -DCPACK=${zelkrun_cmake_dir}/cpack
        -DLINTIAN=${LINTIAN_EXECUTABLE} -P ${PROJECT_SOURCE_DIR}/cmake/package_test.cmake)
    # Both run cpack in this build tree, which it cannot share.
    set_tests_properties(Package.${mode} PROPERTIES TIMEOUT 300 RESOURCE_LOCK zelkrun_cpack)
  endforeach()
endif()
# The ZIP as a user gets it, its examples run under the emulator (Wine).
if(ZELKRUN_TESTS AND WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  get_filename_component(zelkrun_cmake_dir ${CMAKE_COMMAND} DIRECTORY)
  add_test(NAME Package.zip
    COMMAND ${CMAKE_COMMAND} -DMODE=zip -DBINARY_DIR=${CMAKE_BINARY_DIR}
      -DCPACK=${zelkrun_cmake_dir}/cpack -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
      -P ${PROJECT_SOURCE_DIR}/cmake/package_test.cmake)
  set_tests_properties(Package.zip PROPERTIES TIMEOUT 300 RESOURCE_LOCK zelkrun_cpack)
endif()
