# Sanitizer and fuzzing builds. Both apply to everything built here: library, program, tests,
# tools, benchmarks and fuzz targets.
#   -DZS_SANITIZE=ON  AddressSanitizer (with leak checking) and UndefinedBehaviorSanitizer; the
#                     first report ends the program with a failure.
#   -DZS_FUZZ=ON      libFuzzer targets under tests/fuzz (needs clang; implies ZS_SANITIZE).
option(ZS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZS_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(ZS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZS_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(ZS_SANITIZE ON CACHE BOOL "" FORCE)
endif()

set(ZS_SANITIZER_ENV "")
if(ZS_SANITIZE)
  set(ZS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                         -fno-omit-frame-pointer)
  add_compile_options(${ZS_SANITIZER_FLAGS})
  add_link_options(${ZS_SANITIZER_FLAGS})
  # The program's own allocation operators step aside for the sanitizers' checks.
  add_compile_definitions(ZS_SANITIZED_BUILD)
  if(ZS_FUZZ)
    # Coverage for the fuzzers in all code; only the fuzz targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  # Any report ends the program with a failure; leaks that belong to system libraries are
  # listed, each with its reason, in the suppression file. CTest gives these to every test.
  set(ZS_SANITIZER_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizer/lsan.supp)
  cmake_path(NORMAL_PATH ZS_SANITIZER_SUPPRESSIONS)
  set(ZS_ASAN_OPTIONS "halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1")
  set(ZS_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1")
  set(ZS_LSAN_OPTIONS "suppressions=${ZS_SANITIZER_SUPPRESSIONS}:print_suppressions=0")
  set(ZS_SANITIZER_ENV
      "ASAN_OPTIONS=${ZS_ASAN_OPTIONS}"
      "UBSAN_OPTIONS=${ZS_UBSAN_OPTIONS}"
      "LSAN_OPTIONS=${ZS_LSAN_OPTIONS}")
endif()

# What the sanitizer suite needs, built lean: the target "sanitizer_suite" builds only the test
# programs, the fuzz targets and what the tests run or name (the program, which the desktop's
# file associations must find, and the opcode-table maker), not the benchmarks or other tools,
# and each of the library's and the tests' sources starts from a precompiled header of Qt (and
# GoogleTest), which the sanitizer build would otherwise parse again for every file. Set up
# once every target is defined.
function(zs_sanitizer_targets)
  get_property(root_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  set(fuzz_targets "")
  if(ZS_FUZZ)
    get_property(fuzz_targets DIRECTORY ${CMAKE_SOURCE_DIR}/tests/fuzz
                 PROPERTY BUILDSYSTEM_TARGETS)
  endif()
  add_custom_target(sanitizer_suite)
  add_dependencies(sanitizer_suite ZolvaneStudio make_opcode_table)
  target_precompile_headers(zolvane PRIVATE <QtWidgets> <Qsci/qsciscintilla.h>)
  foreach(t ${root_targets} ${fuzz_targets})
    if(t MATCHES "^(test_|fuzz_)")
      add_dependencies(sanitizer_suite ${t})
    endif()
    if(t MATCHES "^test_" OR t STREQUAL "zs_test_main")
      target_precompile_headers(${t} PRIVATE <QtWidgets> <Qsci/qsciscintilla.h>
                                <gtest/gtest.h>)
    endif()
  endforeach()
endfunction()
if(ZS_SANITIZE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zs_sanitizer_targets)
endif()
