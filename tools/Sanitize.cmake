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
