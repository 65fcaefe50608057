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
  vexa_test_env(${T_NAME} env ${T_ENV})
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# vexa_test_env(name out-var [VAR=VALUE ...]): the environment every test
# program runs in, with a home and registry of its own.
function(vexa_test_env name out)
  # intercept_tls_get_addr=0: libraries opened at run time with thread-local
  # data of their own (libjpeg, behind Qt's JPEG plugin) make this leak
  # checker's exit scan read a garbage thread-local block and die now and then.
  # verify_asan_link_order=0: a library preloaded in front of a test (a fake
  # clock, a full disk) need not come after the sanitizer's runtime.
  set(env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0:verify_asan_link_order=0"
    "LSAN_OPTIONS=suppressions=${VEXA_LSAN_SUPPRESSIONS}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "VEXA_REGISTRY_DIR=${CMAKE_BINARY_DIR}/testhome/${name}/registry"
    "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/${name}/config"
    "HOME=${CMAKE_BINARY_DIR}/testhome/${name}"
    ${ARGN})
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

# vexa_fuzz_folder(PREFIX prefix FOLDER dir LIBS ... [QT])
#   One harness per dir/*.cpp (with the headers there), named prefix_<file>,
#   seeded from dir/corpus/<file>/.
# vexa_fuzz(NAME name SOURCES ... CORPUS dir [LIBS ...] [QT])
#   A fuzz harness: its sources define LLVMFuzzerTestOneInput, its seeds are
#   the files under CORPUS. With VEXA_FUZZ (clang) it
#   is a libFuzzer program that `./vexa fuzz` runs; otherwise a plain driver
#   feeds it each seed once, as a test, so every harness keeps building and
#   every kept input keeps passing.
option(VEXA_FUZZ "Build the fuzz harnesses with clang's libFuzzer" OFF)
if(VEXA_FUZZ)
  add_custom_target(vexa_fuzzers)
endif()

function(vexa_fuzz)
  cmake_parse_arguments(F "QT" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  set(corpus ${F_CORPUS})
  if(VEXA_FUZZ)
    add_executable(fuzz_${F_NAME} ${F_SOURCES})
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  elseif(VEXA_TESTS)
    add_executable(fuzz_${F_NAME} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/platform/base/testing/fuzz_main.cpp)
  else()
    return()
  endif()
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(fuzz_${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/platform)
  set_target_properties(fuzz_${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(VEXA_FUZZ)
    add_dependencies(vexa_fuzzers fuzz_${F_NAME})
    # `./vexa fuzz` finds each program's seeds here.
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/fuzz_${F_NAME}.seeds "${corpus}")
    return()
  endif()
  add_test(NAME fuzz_${F_NAME} COMMAND $<TARGET_FILE:fuzz_${F_NAME}> ${corpus})
  vexa_test_env(fuzz_${F_NAME} env)
  if(F_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(fuzz_${F_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()

function(vexa_fuzz_folder)
  cmake_parse_arguments(D "QT" "PREFIX;FOLDER" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${D_FOLDER}/*.cpp)
  set(qt)
  if(D_QT)
    set(qt QT)
  endif()
  foreach(src ${sources})
    get_filename_component(n ${src} NAME_WE)
    vexa_fuzz(NAME ${D_PREFIX}_${n} SOURCES ${src} CORPUS ${D_FOLDER}/corpus/${n} LIBS ${D_LIBS} ${qt})
  endforeach()
endfunction()
