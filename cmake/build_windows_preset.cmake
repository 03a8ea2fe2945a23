# Run by the tests windows-x86.build and windows-x64.build (cmake -P):
# configures and builds the preset PRESET in SOURCE_DIR, with
# -DBYTEPACK_WERROR=ON when WERROR is on.
function(run_cmake)
  execute_process(COMMAND "${CMAKE_COMMAND}" ${ARGN}
    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmake ${ARGN} failed: ${failed}")
  endif()
endfunction()

if(WERROR)
  run_cmake(--preset ${PRESET} -DBYTEPACK_WERROR=ON)
else()
  run_cmake(--preset ${PRESET})
endif()
run_cmake(--build --preset ${PRESET})
