# vt_add_test(<name> [HEADLESS] SOURCES ... LIBS ...)
# One GoogleTest binary; each test case becomes a CTest test. Widget tests run offscreen; HEADLESS
# tests link no widgets and run with a core application object only, without a display.
function(vt_add_test name)
  cmake_parse_arguments(T "HEADLESS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_HEADLESS)
    target_link_libraries(${name} PRIVATE ${T_LIBS} vt_testsupport vt_testmain_headless GTest::gtest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} vt_testsupport vt_testmain GTest::gtest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
