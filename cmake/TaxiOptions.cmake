# Compile options shared by every taxi target.
add_library(taxi_options INTERFACE)
target_compile_options(taxi_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(TAXI_WERROR)
  target_compile_options(taxi_options INTERFACE -Werror)
  # GCC 12 at -O2 reports impossible sizes and overlaps inside libstdc++'s
  # own string and vector code once it is inlined (known false positives):
  # still shown, never fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(taxi_options INTERFACE -Wno-error=restrict -Wno-error=stringop-overread)
  endif()
endif()
if(TAXI_SANITIZE)
  target_compile_options(taxi_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(taxi_options INTERFACE -fsanitize=address,undefined)
endif()

# taxi_module(NAME name SOURCES ... DEPS ... [PRIVATE_HEADERS ...]): one
# static library per module, with a taxi::name alias.
#
# The build keeps the layers: a module sees only its own folder and the public
# headers of the modules it depends on, directly or through them. Each module
# gets two views under <build>/layers/<name>/, made of links into src/:
#   own/     its whole folder, for its own sources;
#   public/  its headers but the PRIVATE_HEADERS, for the modules above it.
# An include of a module not below it, or of another module's private header,
# does not compile. A dependency must be built before the module that uses it
# (the order of TAXI_MODULES), so the list is the order of the layers.
function(taxi_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;PRIVATE_HEADERS" ${ARGN})
  foreach(dep IN LISTS M_DEPS)
    if(dep MATCHES "^taxi::" AND NOT TARGET ${dep})
      message(FATAL_ERROR "module ${M_NAME} uses ${dep}, which is not built before it (TAXI_MODULES order)")
    endif()
  endforeach()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(view ${CMAKE_BINARY_DIR}/layers/${M_NAME})
  file(REMOVE_RECURSE ${view})
  get_filename_component(parent ${view}/own/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent} ${view}/public/${folder})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${view}/own/${folder} SYMBOLIC)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    if(NOT name IN_LIST M_PRIVATE_HEADERS)
      file(CREATE_LINK ${header} ${view}/public/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()

  add_library(taxi_${M_NAME} STATIC ${M_SOURCES})
  add_library(taxi::${M_NAME} ALIAS taxi_${M_NAME})
  target_include_directories(taxi_${M_NAME} PRIVATE ${view}/own PUBLIC ${view}/public)
  target_link_libraries(taxi_${M_NAME} PUBLIC taxi_options ${M_DEPS})
endfunction()
