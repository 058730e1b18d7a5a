# Writes the date the about box shows, in the compiler's __DATE__ form ("Nov  2 2022"), taken
# from the source and never from the clock, so that two builds of one source are identical:
# SOURCE_DATE_EPOCH when set (dpkg-buildpackage sets it from debian/changelog), else the last
# commit's date in a git checkout, else the date of debian/changelog's newest entry.
#   cmake -DSOURCE_DIR=DIR -DOUTPUT=FILE -P BuildDate.cmake
# FILE is rewritten only when the date changed, so a build recompiles only then.
cmake_minimum_required(VERSION 3.25)

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch STREQUAL "")
  # CMake would quietly take the clock for a value that is no number.
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '${epoch}'")
  endif()
  set(origin "SOURCE_DATE_EPOCH")
endif()

if(epoch STREQUAL "")
  find_program(git_program git)
  if(git_program)
    # Only the checkout this source is the top of: an unpacked source inside another
    # repository must not take that repository's date.
    execute_process(COMMAND ${git_program} -C ${SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status
                    ERROR_QUIET)
    if(status EQUAL 0)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${SOURCE_DIR}" source)
    endif()
    if(status EQUAL 0 AND top STREQUAL source)
      execute_process(COMMAND ${git_program} -C ${SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE status ERROR_QUIET)
      if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
        set(origin "the last commit")
      else()
        set(epoch "")
      endif()
    endif()
  endif()
endif()

if(NOT epoch STREQUAL "")
  # string(TIMESTAMP) reads SOURCE_DATE_EPOCH in place of the clock.
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP year "%Y" UTC)
  string(TIMESTAMP month "%m" UTC)
  string(TIMESTAMP day "%d" UTC)
  math(EXPR month_index "${month} - 1")
  math(EXPR day "${day}")
else()
  # The trailer line of the newest entry: " -- Name <mail>  Tue, 15 Dec 2026 09:00:00 +0000".
  file(STRINGS ${SOURCE_DIR}/debian/changelog trailers REGEX "^ -- ")
  list(GET trailers 0 trailer)
  if(NOT trailer MATCHES ", +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "No SOURCE_DATE_EPOCH, no git checkout, and no date in "
                        "${SOURCE_DIR}/debian/changelog: the build date is unknown")
  endif()
  math(EXPR day "${CMAKE_MATCH_1}")
  set(month_name "${CMAKE_MATCH_2}")
  set(year "${CMAKE_MATCH_3}")
  set(origin "debian/changelog")
endif()

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(DEFINED month_index)
  list(GET months ${month_index} month_name)
endif()
if(day LESS 10)
  set(day " ${day}")
endif()
set(date "${month_name} ${day} ${year}")

file(WRITE ${OUTPUT}.new "#pragma once\n\n// Written by cmake/BuildDate.cmake from ${origin}.\n"
                         "namespace nimbrax::app {\n"
                         "inline constexpr const char* kSourceDate = \"${date}\";\n"
                         "} // namespace nimbrax::app\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
