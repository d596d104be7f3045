# The browser build (emscripten): the libraries the desktop build finds with
# pkg-config come from TAXI_WEB_DEPS (made by scripts/web-deps from Debian's
# sources); OpenAL, the GL bindings and fetch are emscripten's own. The
# header-only libraries (glm, stb) and GL's core header are the machine's,
# seen through a folder of links so that nothing else of /usr/include is.
set(TAXI_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser (scripts/web-deps)")
if(NOT EXISTS "${TAXI_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "TAXI_WEB_DEPS must name the prefix scripts/web-deps printed")
endif()
set(TAXI_SERVICES OFF CACHE BOOL "" FORCE)
set(TAXI_TESTS OFF CACHE BOOL "" FORCE)
set(TAXI_BENCH OFF CACHE BOOL "" FORCE)

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers}/GL)
foreach(link glm stb GL/glcorearb.h)
  if(NOT EXISTS ${host_headers}/${link})
    file(CREATE_LINK /usr/include/${link} ${host_headers}/${link} SYMBOLIC)
  endif()
endforeach()

# An interface library under the name the desktop's find modules give.
function(taxi_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  string(MAKE_C_IDENTIFIER "web_${name}" target)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${L_INCLUDES})
  target_link_libraries(${target} INTERFACE ${L_LIBS})
  target_link_options(${target} INTERFACE ${L_OPTIONS})
  if(NOT name STREQUAL target)
    add_library(${name} ALIAS ${target})
  endif()
endfunction()

taxi_web_library(PkgConfig::SDL2 INCLUDES ${host_headers}
  LIBS ${TAXI_WEB_DEPS}/lib/libSDL2.a OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# Not a system folder: emscripten puts its own SDL 1 headers on the system
# path, and <SDL.h> must find SDL2's first.
target_include_directories(web_PkgConfig__SDL2 BEFORE INTERFACE ${TAXI_WEB_DEPS}/include/SDL2)
taxi_web_library(PkgConfig::BULLET INCLUDES ${TAXI_WEB_DEPS}/include/bullet
  LIBS ${TAXI_WEB_DEPS}/lib/libBulletDynamics.a ${TAXI_WEB_DEPS}/lib/libBulletCollision.a
       ${TAXI_WEB_DEPS}/lib/libLinearMath.a)
taxi_web_library(PkgConfig::OPENAL OPTIONS -lopenal)
taxi_web_library(SQLite::SQLite3 INCLUDES ${TAXI_WEB_DEPS}/include LIBS ${TAXI_WEB_DEPS}/lib/libsqlite3.a
  OPTIONS -lidbfs.js)
taxi_web_library(CURL::libcurl OPTIONS -sFETCH=1)
taxi_web_library(Threads::Threads)
taxi_web_library(taxi_stb_headers INCLUDES ${host_headers}/stb)
target_include_directories(taxi_options SYSTEM INTERFACE ${host_headers})
# emscripten 3.1.6's C++ library keeps coroutines under std::experimental.
target_include_directories(taxi_options SYSTEM BEFORE INTERFACE ${PROJECT_SOURCE_DIR}/web/compat)
# Symmetric transfer between coroutines needs wasm tail calls (browsers have them).
target_compile_options(taxi_options INTERFACE -Wno-deprecated-experimental-coroutine -mtail-call)
target_link_options(taxi_options INTERFACE -mtail-call)
