# One static library per layer folder. The sources are globbed so that a new
# unit is a new file pair and nothing else; a backend folder (win32, standin,
# headless) is compiled only for the builds that use it. EXCLUDE names units
# of the folder that a library of their own compiles.
function(mtc_layer target folder)
  cmake_parse_arguments(ARG "" "BACKEND" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  foreach(_excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM _sources ${folder}/${_excluded})
  endforeach()
  if(ARG_BACKEND)
    file(GLOB _backend CONFIGURE_DEPENDS ${folder}/${ARG_BACKEND}/*.cpp)
    list(APPEND _sources ${_backend})
  endif()
  if(_sources)
    add_library(${target} STATIC ${_sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()
