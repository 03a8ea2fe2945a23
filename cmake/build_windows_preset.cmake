# Run by the test windows.build (cmake -P): configures and builds the
# windows-x86 preset in SOURCE_DIR, with -DBYTEPACK_WERROR=ON when WERROR
# is on.
function(run_cmake)
  execute_process(COMMAND "${CMAKE_COMMAND}" ${ARGN}
    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmake ${ARGN} failed: ${failed}")
  endif()
endfunction()

if(WERROR)
  run_cmake(--preset windows-x86 -DBYTEPACK_WERROR=ON)
else()
  run_cmake(--preset windows-x86)
endif()
run_cmake(--build --preset windows-x86)
