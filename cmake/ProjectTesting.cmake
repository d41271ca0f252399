# pm_add_gtest(<target> SOURCES ... [LIBS ...] LABELS <module> [integration] [GUI]
#              [PROGRAM] [OPTIMISED] [TIMEOUT seconds] [ENVIRONMENT VAR=VALUE ...])
#
# Builds a GoogleTest executable and registers its tests with ctest: one ctest test per
# test suite (a large suite split into parts), and one per test for tests labelled
# integration.
# Every test carries the module label (and "integration" where it starts real
# peers); GUI tests run on Qt's offscreen platform. PROGRAM marks a test that
# starts the whole program (or another program of ours that runs Qt's GUI).
# OPTIMISED keeps the build's optimisation for the test's own sources (test
# code that computes much, such as reference conversions of whole frames);
# other test code builds lightly optimised (pm_test_sources_lightly_optimised).
#
# In the sanitizer build, GUI and PROGRAM tests (and any test with the widget
# test main or the program runner of the gallery tests) check leaks with the full unwinder: what Qt's platform plug-in
# and D-Bus thread keep until exit is told from our own leaks only by whole
# stacks (scripts/lsan.supp), and the fast unwinder stops at the first system
# library, which has no frame pointers. The frames those entries name lie
# within six frames of the allocation; stacks are kept 16 frames deep (30 by
# default), which halves the unwinding cost of every allocation in these
# tests. The setting reaches the programs such a test starts.
set(PM_GTEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestGroups.cmake)
# Every test program prints Qt's strings as text in its failures: GoogleTest
# includes its local printers (gtest/internal/custom/gtest-printers.h) from the
# include path, where this folder comes before the system's empty header.
set_property(TARGET GTest::gtest APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
             ${CMAKE_CURRENT_LIST_DIR}/gtest-printers)
# LSAN_OPTIONS of a test, and of a test that runs the program or its
# windows (the full unwinder, see above); a test added with add_test that
# starts the program sets the latter itself.
set(PM_LSAN_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
set(PM_LSAN_PROGRAM_OPTIONS "${PM_LSAN_OPTIONS}:fast_unwind_on_malloc=0:malloc_context_size=16")

# pm_test_sources_lightly_optimised(<target> ...)
# Compiles the target's sources that lie in a tests/ folder at PM_TEST_OPT:
# -O1 in the normal build, -O0 in the sanitizer builds. Test code spends its
# time waiting on the code under test, not in its own loops, while -O2 doubles
# the compile time of a large test source (CI's build time is mostly test
# sources). Under the sanitizers -O0 compiles most test sources in two thirds
# of the time -O1 takes, and the checks are the same (nothing is optimised
# away); in the normal build -O0 saves nothing. Product sources that a test
# target compiles in keep the build's optimisation.
if(PM_SANITIZE OR PM_TSAN)
  set(PM_TEST_OPT -O0)
else()
  set(PM_TEST_OPT -O1)
endif()
function(pm_test_sources_lightly_optimised)
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(src IN LISTS sources)
      if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(c|cc|cpp|cxx)$")
        continue()
      endif()
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
      if(NOT rel MATCHES "(^|/)tests/" OR rel MATCHES "^\\.\\./")
        continue()
      endif()
      get_property(options SOURCE ${abs} TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
      if(NOT "${PM_TEST_OPT}" IN_LIST options)
        set_property(SOURCE ${abs} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${PM_TEST_OPT})
      endif()
    endforeach()
  endforeach()
endfunction()

# Precompiled headers for the test programs. Most of a test source's compile
# time goes to parsing Qt's and GoogleTest's headers, so every test target that
# uses Qt reuses one precompiled header, made once per build (pm_test_pch).
# GCC uses a precompiled header only where every macro defined when it was made
# is defined alike (it says so under -Winvalid-pch, which CMake adds): these
# targets all link pm_test_qt, the same Qt modules and so the same Qt
# definitions, and the header's own target has no other definitions. Loading
# the header takes a few seconds of its own, so it goes only where it saves
# more: to the sources that define tests, in targets that use Qt's
# widgets, GUI or test library, not to plain Qt Core or Qt-free tests.
#
# PM_TEST_PCH=OFF builds without it: loading the 170 MB header costs a couple
# of seconds of page faults in each source, which on some machines takes back
# most of what it saves in parsing.
option(PM_TEST_PCH "One precompiled header for the test programs that use Qt" ON)
add_library(pm_test_qt INTERFACE)
target_link_libraries(pm_test_qt INTERFACE GTest::gtest Threads::Threads
  Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Test)
# What the DNS-SD library's flags add to most of them (glibc's features.h
# tests it).
target_compile_definitions(pm_test_qt INTERFACE _REENTRANT)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pm_test_pch.cpp
     CONTENT "// Makes the test programs' precompiled header.\n")
add_library(pm_test_pch OBJECT ${PROJECT_BINARY_DIR}/pm_test_pch.cpp)
target_link_libraries(pm_test_pch PRIVATE pm_test_qt)
set_target_properties(pm_test_pch PROPERTIES AUTOMOC OFF)
# Made at the test sources' optimisation: -O0 leaves __OPTIMIZE__ undefined,
# and a header made with it defined would be refused.
target_compile_options(pm_test_pch PRIVATE ${PM_TEST_OPT})
target_precompile_headers(pm_test_pch PRIVATE
  <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <functional>
  <map> <memory> <mutex> <random> <set> <string> <thread> <vector>
  <gtest/gtest.h>
  <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash>
  <QList> <QMap> <QMetaType> <QObject> <QPointer> <QProcess> <QSet> <QString>
  <QStringList> <QTemporaryDir> <QThread> <QTimer> <QVariant> <QVector>
  <QColor> <QFont> <QFontMetrics> <QImage> <QPainter> <QPixmap>
  <QAbstractButton> <QApplication> <QBoxLayout> <QButtonGroup> <QCheckBox> <QComboBox>
  <QFrame> <QLabel> <QLineEdit> <QProgressBar> <QPushButton> <QStackedWidget> <QWidget>
  <QHostAddress>
  <QSignalSpy> <QTest>)
if(PM_FUZZ OR NOT PM_TEST_PCH)
  set_target_properties(pm_test_pch PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

# Sets <out> to TRUE when the libraries (or what they pass on) include the
# headers of Qt's widgets, GUI or test library.
function(pm_libraries_use_qt_gui out)
  set(queue ${ARGN})
  set(seen)
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "^Qt5::(Widgets|Gui|Test)$")
      set(found TRUE)
      break()
    endif()
    if(TARGET ${lib})
      get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
      if(links)
        list(APPEND queue ${links})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(pm_add_gtest target)
  cmake_parse_arguments(A "GUI;PROGRAM;OPTIMISED" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT A_LABELS)
    message(FATAL_ERROR "pm_add_gtest(${target}): LABELS is required")
  endif()
  # GUI and PROGRAM are flags: a word after them belongs to no list and
  # would be lost (a label written after GUI once left a test out of its run).
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pm_add_gtest(${target}): unexpected arguments ${A_UNPARSED_ARGUMENTS} (write GUI, PROGRAM and OPTIMISED after the lists)")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${target} ${A_SOURCES})
  # Test programs compile source by source: their test sources are left out
  # of unity batches anyway, and the product sources some compile in would be
  # batched with the precompiled header, which GCC 12 does not always survive.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads ${A_LIBS})
  if(NOT A_OPTIMISED)
    pm_test_sources_lightly_optimised(${target})
  endif()
  pm_libraries_use_qt_gui(uses_qt ${A_LIBS})
  # An OPTIMISED target's sources keep the build's optimisation, which the
  # header matches only where both optimise.
  if(uses_qt AND PM_TEST_PCH AND NOT (A_OPTIMISED AND PM_TEST_OPT STREQUAL "-O0"))
    target_link_libraries(${target} PRIVATE pm_test_qt)
    target_precompile_headers(${target} REUSE_FROM pm_test_pch)
    foreach(src IN LISTS A_SOURCES)
      get_filename_component(abs ${src} ABSOLUTE)
      if(abs MATCHES "\\.(cc|cpp|cxx)$")
        file(STRINGS ${abs} defines_tests LIMIT_COUNT 1 REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
        if(NOT defines_tests)
          set_source_files_properties(${abs} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endif()
    endforeach()
    # The moc outputs of most test targets are empty: loading the header
    # would be all their compile time.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set(env ${A_ENVIRONMENT})
  set(lsan "${PM_LSAN_OPTIONS}")
  if(A_GUI OR A_PROGRAM OR "tessaly_test_gui_main" IN_LIST A_LIBS OR "host_gallery_test_support" IN_LIST A_LIBS)
    set(lsan "${PM_LSAN_PROGRAM_OPTIONS}")
  endif()
  list(APPEND env "LSAN_OPTIONS=${lsan}")
  if(A_GUI)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  if("integration" IN_LIST A_LABELS)
    # Tests with real peers take seconds each: one ctest test per test keeps their
    # timeouts and lets ctest spread them over the cores.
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
  else()
    # Other tests: one ctest test per test suite (cmake/GTestGroups.cmake), listed when
    # ctest starts and listed again only after the executable changed.
    set(groups ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
set(groups [==[${groups}]==])
set(script [==[${PM_GTEST_GROUPS_SCRIPT}]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"\${groups}\" OR NOT \"\${groups}\" IS_NEWER_THAN \"\${exe}\" OR
     NOT \"\${groups}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"\${groups}\" IS_NEWER_THAN \"\${script}\")
    include(\"\${script}\")
    pm_write_gtest_groups(EXECUTABLE \"\${exe}\" OUTPUT \"\${groups}\" TARGET ${target}
      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] TIMEOUT ${A_TIMEOUT}
      LABELS [==[${A_LABELS}]==] ENVIRONMENT [==[${env}]==])
  endif()
  include(\"\${groups}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endif()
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
