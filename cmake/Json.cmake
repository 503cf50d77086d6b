# mtc_json: nlohmann/json, header-only, for every build. Linux builds use the
# system package. The MinGW builds get a folder of the build tree that holds
# nothing but a copy of that library's headers: the Linux system include
# folder on their path would hand the Windows compilers glibc's headers.
set(MTC_JSON_HEADERS /usr/include/nlohmann CACHE PATH
    "The nlohmann/json header folder (Debian: nlohmann-json3-dev)")

add_library(mtc_json INTERFACE)
if(WIN32)
  if(NOT EXISTS ${MTC_JSON_HEADERS}/json.hpp)
    message(FATAL_ERROR "nlohmann/json not found in ${MTC_JSON_HEADERS}: install nlohmann-json3-dev")
  endif()
  set(_json_include ${CMAKE_BINARY_DIR}/json-include)
  file(REMOVE_RECURSE ${_json_include})
  file(COPY ${MTC_JSON_HEADERS}/ DESTINATION ${_json_include}/nlohmann)
  target_include_directories(mtc_json SYSTEM INTERFACE ${_json_include})
else()
  find_package(nlohmann_json 3.10 REQUIRED)
  target_link_libraries(mtc_json INTERFACE nlohmann_json::nlohmann_json)
endif()
