# wait_for_lines(<file> <count>): waits up to ten seconds until file holds at
# least count lines, for the records of clients that zelkrun starts without
# waiting for them.
function(wait_for_lines file count)
  foreach(attempt RANGE 100)
    if(EXISTS ${file})
      file(STRINGS ${file} lines)
      list(LENGTH lines found)
      if(found GREATER_EQUAL count)
        return()
      endif()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  endforeach()
endfunction()
