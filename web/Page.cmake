# The browser build's program (src/app/web_main.cpp) and its page: taxi.js
# and taxi.wasm beside our own index.html, all in ${CMAKE_BINARY_DIR}/play,
# the folder taxi-services serves at /play/. The fonts the UI draws with are
# packed into taxi.data at the paths the desktop reads them from.
add_executable(taxi ${PROJECT_SOURCE_DIR}/src/app/web_main.cpp)
target_link_libraries(taxi PRIVATE taxi::app)
set(play ${CMAKE_BINARY_DIR}/play)
set_target_properties(taxi PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${play} SUFFIX ".js")
set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(font_files)
foreach(font IN LISTS fonts)
  list(APPEND font_files "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(taxi PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain]"
  -sFORCE_FILESYSTEM=1
  # emscripten 3.1.6 asks its socket glue for these without linking them.
  "-sEXPORTED_FUNCTIONS=[_main,_htons,_ntohs]"
  ${font_files})
set_property(TARGET taxi APPEND PROPERTY LINK_DEPENDS ${fonts})

set(page_files index.html play.js play.css)
foreach(file IN LISTS page_files)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${play}/${file} COPYONLY)
endforeach()
