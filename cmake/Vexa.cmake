# Shared build helpers.
#
# vexa_test(NAME name SOURCES ... [LIBS ...] [QT] [XVFB] [ENV VAR=VALUE ...])
#   One GoogleTest program per module, registered with CTest.
#   QT   runs it on the offscreen platform.
#   XVFB runs it inside xvfb-run (window masks, OpenGL).
if(VEXA_TESTS)
  find_package(GTest REQUIRED)
endif()

set(VEXA_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/cmake/lsan.supp)

function(vexa_test)
  if(NOT VEXA_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT;XVFB" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    VEXA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VEXA_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VEXA_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(cmd $<TARGET_FILE:${T_NAME}>)
  if(T_XVFB)
    set(cmd xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_NAME}>)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${cmd})
  # intercept_tls_get_addr=0: libraries opened at run time with thread-local
  # data of their own (libjpeg, behind Qt's JPEG plugin) make this leak
  # checker's exit scan read a garbage thread-local block and die now and then.
  set(env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=suppressions=${VEXA_LSAN_SUPPRESSIONS}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "VEXA_REGISTRY_DIR=${CMAKE_BINARY_DIR}/testhome/${T_NAME}/registry"
    "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/${T_NAME}/config"
    "HOME=${CMAKE_BINARY_DIR}/testhome/${T_NAME}"
    ${T_ENV})
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()
