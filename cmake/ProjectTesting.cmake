# pm_add_gtest(<target> SOURCES ... [LIBS ...] LABELS <module> [integration] [GUI]
#              [TIMEOUT seconds] [ENVIRONMENT VAR=VALUE ...])
#
# Builds a GoogleTest executable and registers each of its tests with ctest.
# Every test carries the module label (and "integration" where it starts real
# peers); GUI tests run on Qt's offscreen platform.
function(pm_add_gtest target)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT A_LABELS)
    message(FATAL_ERROR "pm_add_gtest(${target}): LABELS is required")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads ${A_LIBS})
  set(env ${A_ENVIRONMENT})
  list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  if(A_GUI)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_LIST ${target}_TESTS
    PROPERTIES TIMEOUT ${A_TIMEOUT})
  # gtest_discover_tests splits list-valued properties, so labels and the
  # environment are set by a script that ctest runs after discovery.
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${props}
    "foreach(t IN LISTS ${target}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${A_LABELS}\" ENVIRONMENT \"${env}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()

# pm_add_fuzzer(<target> SOURCES ... [LIBS ...] CORPUS <dir>)
# Only built with PM_FUZZ=ON; scripts/fuzz-smoke.sh runs every harness listed
# in the build's fuzzers/ folder on its seed corpus.
function(pm_add_fuzzer target)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers/${target}.txt
       CONTENT "$<TARGET_FILE:${target}> ${A_CORPUS}\n")
endfunction()
