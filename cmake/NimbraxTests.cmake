# How tests are registered, in one place.

# Exit status of tests/lan/testbed.sh when it cannot make a network test bed without root:
# ctest shows such a test as skipped, with testbed.sh's reason in its output.
set(NIMBRAX_TESTBED ${PROJECT_SOURCE_DIR}/tests/lan/testbed.sh)
set(NIMBRAX_TESTBED_SKIP 77)

# A test executable that uses Qt: built with moc, run offscreen, labelled ui.
#   nimbrax_add_qt_test(<name> SOURCES <files...> LIBRARIES <libs...>
#                       [EXECUTABLE <target>]  run this target instead of building <name>
#                       [GTEST]                one ctest entry per Google Test case
#                       [LAN]                  run in a network test bed of its own
#                       [LAUNCHER <cmd...>]    run through this command (e.g. xvfb-run)
#                       [ARGS <args...>]       arguments after the executable
#                       [ENVIRONMENT <vars...>] instead of QT_QPA_PLATFORM=offscreen
#                       [LABELS <labels...>]   instead of ui
#                       [TIMEOUT <seconds>]
#                       [COST <seconds>])       a long test, started first by a parallel ctest
function(nimbrax_add_qt_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;LAN" "TIMEOUT;COST;EXECUTABLE"
                        "SOURCES;LIBRARIES;LAUNCHER;ARGS;ENVIRONMENT;LABELS")
  set(target ${arg_EXECUTABLE})
  if(NOT target)
    set(target ${name})
    add_executable(${target} ${arg_SOURCES})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
  endif()

  set(environment QT_QPA_PLATFORM=offscreen)
  if(arg_ENVIRONMENT)
    set(environment ${arg_ENVIRONMENT})
  endif()
  set(labels ui)
  if(arg_LABELS)
    set(labels ${arg_LABELS})
  endif()
  set(launcher ${arg_LAUNCHER})
  set(extra)
  if(arg_LAN)
    list(APPEND labels lan)
    list(PREPEND launcher ${NIMBRAX_TESTBED})
    list(APPEND extra SKIP_RETURN_CODE ${NIMBRAX_TESTBED_SKIP})
  endif()
  if(arg_TIMEOUT)
    list(APPEND extra TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_COST)
    list(APPEND extra COST ${arg_COST})
  endif()

  if(arg_GTEST)
    # One label and one variable at most here: gtest_discover_tests flattens lists.
    if(launcher)
      set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                         PROPERTIES LABELS ${labels} ENVIRONMENT ${environment} ${extra})
  else()
    add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${target}> ${arg_ARGS})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}"
                                            ${extra})
  endif()
endfunction()

# A Google Test executable whose every test runs in a network test bed of its own.
#   nimbrax_add_lan_tests(<target> [<test properties...>])   e.g. RUN_SERIAL TRUE
function(nimbrax_add_lan_tests target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${NIMBRAX_TESTBED})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS lan TIMEOUT 300 SKIP_RETURN_CODE ${NIMBRAX_TESTBED_SKIP}
                                  ${ARGN})
endfunction()
