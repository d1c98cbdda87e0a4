# Runs SCRIPT with PYTHON and LIBRARY as its argument; prints TONALIX-SKIP
# (which the test treats as skipped) when the interpreter is missing.
if(NOT EXISTS "${PYTHON}")
  message(STATUS "TONALIX-SKIP: ${PYTHON} not found")
  return()
endif()
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${LIBRARY} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${status})")
endif()
