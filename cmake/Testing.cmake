# How CTest runs the test programs. By default each test case is a CTest test of its own: a failure
# names its case and `ctest -R` picks cases. With VT_TEST_SHARDS on (the default of a sanitizer
# build, where starting an instrumented process costs more than most cases), a program's cases run
# in a few processes instead, one per test source (GoogleTest's sharding splits them evenly); a
# failing shard's output names its cases.
option(VT_TEST_SHARDS "Run each test program's cases in a few processes instead of one per case" ${VT_SANITIZE})

# vt_add_test(<name> [HEADLESS] SOURCES ... LIBS ...)
# One GoogleTest binary. Widget tests run offscreen; HEADLESS tests link no widgets and run with a
# core application object only, without a display.
function(vt_add_test name)
  cmake_parse_arguments(T "HEADLESS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # A test program's own code is assertions and set-up: optimising it costs most of its compile time
  # and gains nothing (the code under test keeps the build type's optimisation).
  target_compile_options(${name} PRIVATE -O0)
  if(T_HEADLESS)
    target_link_libraries(${name} PRIVATE ${T_LIBS} vt_testsupport vt_testmain_headless GTest::gtest)
    set(environment "")
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} vt_testsupport vt_testmain GTest::gtest)
    set(environment "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT VT_TEST_SHARDS)
    if(environment)
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "${environment}")
    else()
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
    endif()
    return()
  endif()
  set(sources ${T_SOURCES})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources shards)
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.shard${i} COMMAND ${name})
    set(shard_environment ${environment} GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${i})
    set_tests_properties(${name}.shard${i} PROPERTIES ENVIRONMENT "${shard_environment}")
  endforeach()
endfunction()
