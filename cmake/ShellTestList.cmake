# Registers a test program's tests with CTest, run after the program is built:
#
#   cmake -DPROGRAM=<test program> -DOUT=<ctest file> -DDIR=<working dir>
#         -DALONE=<regex> -DTIMEOUT=<s> [-DTMPDIR=<dir>] -P ShellTestList.cmake
#
# A test suite is one CTest entry, run as one process with a filter for the
# suite. Starting a test program maps and binds a hundred-odd shared objects
# (about 50 ms of CPU), more than most tests take; a process per test spent
# more of the run starting processes than testing. The suites whose names
# match ALONE (the kill proofs and the boots, each case a real process's life)
# keep one entry per test, so CTest runs their cases side by side. Every
# entry runs with TMPDIR as its temporary folder, when given.
#
# The file is written only when the list changed, so that an unchanged build
# leaves it alone.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${DIR}" TIMEOUT 60
                RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${rc}):\n${listing}${errors}")
endif()

# "Suite.  # TypeParam = ..." then "  Case  # GetParam() = ..." per case; the
# comments may hold any text, so they go before the listing becomes a list.
string(REGEX REPLACE "  +#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" "")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(properties "PROPERTIES WORKING_DIRECTORY [==[${DIR}]==] SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] TIMEOUT ${TIMEOUT}")
if(NOT TMPDIR STREQUAL "")
  string(APPEND properties " ENVIRONMENT [==[TMPDIR=${TMPDIR}]==]")
endif()
set(text "")
macro(entry name filter)
  string(APPEND text "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n")
  string(APPEND text "set_tests_properties([==[${name}]==] ${properties})\n")
endmacro()
foreach(suite IN LISTS suites)
  if(NOT ALONE STREQUAL "" AND suite MATCHES "${ALONE}")
    foreach(case IN LISTS "cases_${suite}")
      entry("${suite}.${case}" "${suite}.${case}")
    endforeach()
  else()
    entry("${suite}" "${suite}.*")
  endif()
endforeach()

file(CONFIGURE OUTPUT "${OUT}" CONTENT "${text}" @ONLY)
