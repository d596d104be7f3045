# taxi_live_services(target): the test runs the built taxi-services, whose
# path it gets as TAXI_SERVICES_EXE; empty (the live tests skip) when the
# services are not built (TAXI_SERVICES off).
function(taxi_live_services target)
  if(TARGET taxi-services)
    target_compile_definitions(${target} PRIVATE TAXI_SERVICES_EXE="$<TARGET_FILE:taxi-services>")
    add_dependencies(${target} taxi-services)
  else()
    target_compile_definitions(${target} PRIVATE TAXI_SERVICES_EXE="")
  endif()
endfunction()
