# Run by CPack once the packages exist (CPACK_POST_BUILD_SCRIPTS): mends the -dbgsym package.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.ddeb$")
    execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/repair_dbgsym.sh ${package}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
