# Run by the tests windows-x86.build and windows-x64.build (cmake -P):
# configures the preset PRESET of SOURCE_DIR in BINARY_DIR, a folder of
# the build tree that runs the tests, and builds it there, with
# -DBYTEPACK_WERROR=ON when WERROR is on.
function(run_cmake)
  execute_process(COMMAND "${CMAKE_COMMAND}" ${ARGN}
    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmake ${ARGN} failed: ${failed}")
  endif()
endfunction()

if(WERROR)
  run_cmake(--preset ${PRESET} -B "${BINARY_DIR}" -DBYTEPACK_WERROR=ON)
else()
  run_cmake(--preset ${PRESET} -B "${BINARY_DIR}")
endif()
run_cmake(--build "${BINARY_DIR}")
