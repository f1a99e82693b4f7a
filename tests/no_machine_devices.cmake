# Fails when a test names one of the machine's own /dev entries as a string:
# tests make the devices they need (tests/support/test_devices.h), so that no
# regression of the program under test can replace the machine's.
#
#   cmake -D SOURCE_DIR=<repository> -P tests/no_machine_devices.cmake
file(GLOB_RECURSE sources ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/src/*_test.cpp)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "\"/dev/")
  foreach(line IN LISTS lines)
    string(APPEND found "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "tests name the machine's own devices:${found}")
endif()
