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

# taxi_module(NAME name SOURCES ... DEPS ...): one static library per module,
# with the src/ folder on the include path and a taxi::name alias.
function(taxi_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(taxi_${M_NAME} STATIC ${M_SOURCES})
  add_library(taxi::${M_NAME} ALIAS taxi_${M_NAME})
  target_include_directories(taxi_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(taxi_${M_NAME} PUBLIC taxi_options ${M_DEPS})
endfunction()
