# libFuzzer targets (fuzz/): a build of their own, with clang, in a separate build folder:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTARLIN_FUZZ=ON
#   cmake --build build-fuzz --target fuzzers
# Every object of that build is instrumented for the fuzzer and checked by AddressSanitizer (with
# LeakSanitizer) and UndefinedBehaviorSanitizer, which stops at the first fault it finds.
option(TARLIN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(TARLIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARLIN_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
