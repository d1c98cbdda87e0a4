# Fails unless the dynamic symbol table of LIBRARY defines exactly adjust_sh
# and blur32. Run with -DNM=<nm> -DLIBRARY=<path>.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; version definitions (type A) are not symbols of ours.
  if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ ]+)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND names "${CMAKE_MATCH_2}")
    endif()
  endif()
endforeach()
list(SORT names)
if(NOT names STREQUAL "adjust_sh;blur32")
  message(FATAL_ERROR "Exported symbols are '${names}', expected 'adjust_sh;blur32'.\n${listing}")
endif()
message(STATUS "Exports: ${names}")
