# Every target links nimbrax_options: warnings, safety defines and sanitizers in one place.
add_library(nimbrax_options INTERFACE)
target_compile_options(nimbrax_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-sign-conversion)
target_compile_definitions(nimbrax_options INTERFACE _GLIBCXX_ASSERTIONS)
if(NIMBRAX_WERROR)
  target_compile_options(nimbrax_options INTERFACE -Werror)
  # GCC 12 at -O3 (Release) takes "text" + std::string for an overlapping copy (fixed in
  # GCC 13): shown, but not fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(nimbrax_options INTERFACE $<$<CONFIG:Release>:-Wno-error=restrict>)
  endif()
endif()

if(NIMBRAX_FUZZ)
  # The fuzz targets add -fsanitize=fuzzer themselves; the code they test gets the coverage
  # instrumentation and the memory checks.
  target_compile_options(nimbrax_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(nimbrax_options INTERFACE -fsanitize=address,undefined)
elseif(NIMBRAX_SANITIZE STREQUAL "address")
  set(nimbrax_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(NIMBRAX_SANITIZE STREQUAL "thread")
  set(nimbrax_sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT NIMBRAX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "NIMBRAX_SANITIZE must be empty, 'address' or 'thread'")
endif()
if(nimbrax_sanitizer_flags)
  target_compile_options(nimbrax_options INTERFACE ${nimbrax_sanitizer_flags})
  target_link_options(nimbrax_options INTERFACE ${nimbrax_sanitizer_flags})
endif()
