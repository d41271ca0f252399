# Run by ctest (through the include file pm_add_gtest writes): lists the tests of a GoogleTest
# executable and registers one ctest test per test suite, named <target>:<suite>, a suite of
# more than PM_GTEST_GROUP_SIZE tests as several tests of at most that many
# (<target>:<suite>#<part>/<parts>). Starting a test process costs far more than most unit
# tests take (most of all under the sanitizers), so a process per suite keeps the run short;
# every test still runs, and ctest -R <suite> still selects. One test alone:
# <executable> --gtest_filter=<suite>.<test>.
#
# pm_write_gtest_groups(EXECUTABLE <path> WORKING_DIRECTORY <dir> OUTPUT <file> TARGET <name>
#                       TIMEOUT <seconds per test> LABELS <list> ENVIRONMENT <list>)
# writes <file>: the add_test and set_tests_properties calls, and <name>_TESTS, the list of
# the registered test names (for scripts that add properties after discovery).
set(PM_GTEST_GROUP_SIZE 40)

# gtest prints, at the end of a run in which every test skipped and none failed, the passed
# count 0 followed only by the list of skipped tests. Such a group is reported as skipped; a
# group in which anything failed, or anything ran, is reported by its exit code.
set(PM_GTEST_ALL_SKIPPED
    "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*(\n *YOU HAVE [^\n]*\n)?\n*$")

function(pm_write_gtest_groups)
  cmake_parse_arguments(A "" "EXECUTABLE;WORKING_DIRECTORY;OUTPUT;TARGET;TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
  execute_process(COMMAND "${A_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${A_WORKING_DIRECTORY}"
                  TIMEOUT 120
                  OUTPUT_VARIABLE output
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${A_EXECUTABLE} failed (${result}):\n${output}")
  endif()

  # Suites in the order gtest lists them, each with its tests.
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(tests_${suite})
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
      list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  # Bracket arguments below keep the lists' semicolons: each becomes one list-valued property.
  set(labels "${A_LABELS}")
  set(environment "${A_ENVIRONMENT}")
  set(script "")
  set(names)
  foreach(suite IN LISTS suites)
    set(enabled)
    foreach(test IN LISTS tests_${suite})
      if(NOT suite MATCHES "^DISABLED_" AND NOT test MATCHES "^DISABLED_")
        list(APPEND enabled "${test}")
      endif()
    endforeach()
    list(LENGTH enabled count)
    if(count EQUAL 0)
      # Only disabled tests: shown as disabled, as gtest shows them.
      set(name "${A_TARGET}:${suite}")
      list(APPEND names "${name}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${A_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
      continue()
    endif()
    math(EXPR parts "(${count} + ${PM_GTEST_GROUP_SIZE} - 1) / ${PM_GTEST_GROUP_SIZE}")
    foreach(part RANGE 1 ${parts})
      if(parts EQUAL 1)
        set(name "${A_TARGET}:${suite}")
        set(filter "${suite}.*")
        set(n ${count})
      else()
        set(name "${A_TARGET}:${suite}#${part}/${parts}")
        math(EXPR first "(${part} - 1) * ${PM_GTEST_GROUP_SIZE}")
        math(EXPR n "${count} - ${first}")
        if(n GREATER PM_GTEST_GROUP_SIZE)
          set(n ${PM_GTEST_GROUP_SIZE})
        endif()
        list(SUBLIST enabled ${first} ${n} chunk)
        list(TRANSFORM chunk PREPEND "${suite}.")
        string(JOIN ":" filter ${chunk})
      endif()
      # Each test keeps its own time budget.
      math(EXPR timeout "${A_TIMEOUT} * ${n}")
      list(APPEND names "${name}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${A_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES\n"
        "  WORKING_DIRECTORY [==[${A_WORKING_DIRECTORY}]==]\n"
        "  TIMEOUT ${timeout}\n"
        "  LABELS [==[${labels}]==]\n"
        "  ENVIRONMENT [==[${environment}]==]\n"
        "  SKIP_REGULAR_EXPRESSION [==[${PM_GTEST_ALL_SKIPPED}]==])\n")
    endforeach()
  endforeach()
  string(APPEND script "set(${A_TARGET}_TESTS [==[${names}]==])\n")
  file(WRITE "${A_OUTPUT}" "${script}")
endfunction()
