# The program's version: MTC_VERSION when given (scripts/release passes what
# `git describe` says), else `git describe` of the source tree at configure
# time, else "unbekannt". MTC_VERSION_NUMBERS are the four numbers of the
# Windows version resource: major, minor, patch of a tag "vX.Y.Z" (or
# "X.Y[.Z]") and the commits since it; 0,0,0,0 without such a tag.
if(NOT MTC_VERSION)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE MTC_VERSION
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT MTC_VERSION)
    set(MTC_VERSION "unbekannt")
  endif()
endif()

set(MTC_VERSION_NUMBERS "0,0,0,0")
if(MTC_VERSION MATCHES "^v?([0-9]+)\\.([0-9]+)(\\.([0-9]+))?(-([0-9]+)-g)?")
  set(_patch 0)
  set(_since 0)
  if(CMAKE_MATCH_4)
    set(_patch ${CMAKE_MATCH_4})
  endif()
  if(CMAKE_MATCH_6)
    set(_since ${CMAKE_MATCH_6})
  endif()
  set(MTC_VERSION_NUMBERS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${_patch},${_since}")
endif()
message(STATUS "mtc version ${MTC_VERSION} (${MTC_VERSION_NUMBERS})")
