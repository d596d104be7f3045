# cmake --install BUILD --prefix DIR: the game and the services under bin/,
# the game's desktop entry and icons and the services' example unit under
# share/. The entry and the unit name the installed programs by their full
# path, so they are written at install time, when the prefix is known.
include(GNUInstallDirs)

install(TARGETS taxi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons DESTINATION ${CMAKE_INSTALL_DATADIR})

# Writes TEMPLATE to DATADIR/SUBDIR/NAME with @TAXI_BIN@ the installed bin folder.
function(taxi_install_template template subdir name)
  install(CODE "
    set(TAXI_BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(out \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/${subdir}/${name}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/${template}\" \"\${out}\" @ONLY)
    message(STATUS \"Installing: \${out}\")
  ")
endfunction()

taxi_install_template(packaging/taxi.desktop.in applications taxi.desktop)

if(TARGET taxi-services)
  install(TARGETS taxi-services RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  taxi_install_template(packaging/taxi-services.service.in taxi-services taxi-services.service)
  install(FILES server/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/taxi-services)
endif()
