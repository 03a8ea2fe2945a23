# Makes one listing for bytepack_add_listing(), at build time:
#   cmake -Dprogram=<bytepack> -Dinput=<binary file> -Doutput=<listing> -P bytepack-listing.cmake
# The program asks for names of at most 63 bytes without blanks, so it
# runs in a fresh folder beside the output, on a link to the input (a copy
# where no link can be made) and an output of short names, with its
# answers read from a file: no shell, any path. The listing is renamed
# onto <output> only once the program has reported completion, and in the
# same folder, so <output> is either the whole listing or absent.
cmake_minimum_required(VERSION 3.20)

foreach(variable IN ITEMS program input output)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "bytepack-listing.cmake needs -D${variable}=...")
  endif()
endforeach()

get_filename_component(output_folder "${output}" DIRECTORY)
get_filename_component(output_name "${output}" NAME)
set(work "${output_folder}/.${output_name}.bytepack")
set(input_name in.bin)
set(listing_name out.txt)

function(fail why)
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "bytepack made no listing\n"
    "  of the input   ${input}\n"
    "  as the output  ${output}\n"
    "${why}")
endfunction()

# A listing from an earlier run goes first: after a failure none is left
# that the next build would take as up to date.
file(REMOVE "${output}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# A folder would be copied whole where no link can be made.
if(IS_DIRECTORY "${input}")
  fail("  The input is a folder.")
endif()
file(CREATE_LINK "${input}" "${work}/${input_name}" RESULT link_error COPY_ON_ERROR SYMBOLIC)
if(link_error)
  fail("  The input could not be linked or copied: ${link_error}")
endif()
file(WRITE "${work}/names.txt" "${input_name}\n${listing_name}\n")

execute_process(COMMAND "${program}"
  WORKING_DIRECTORY "${work}"
  INPUT_FILE "${work}/names.txt"
  OUTPUT_VARIABLE dialogue
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT dialogue MATCHES "Byte packing complete$"
    OR NOT EXISTS "${work}/${listing_name}")
  # The dialogue and the errors as the program wrote them, each line
  # indented so that CMake prints it as it is.
  foreach(text IN ITEMS dialogue errors)
    string(REPLACE "\r" "" ${text} "${${text}}")
    string(REGEX REPLACE "\n$" "" ${text} "${${text}}")
    string(REPLACE "\n" "\n    " ${text} "${${text}}")
    if(${text} STREQUAL "")
      set(${text} "(nothing)")
    endif()
  endforeach()
  if(status MATCHES "^[0-9]+$")
    set(status "ended with status ${status}")
  else()
    set(status "did not run: ${status}")
  endif()
  string(CONCAT why
    "  The program ${program}\n"
    "  ${status}, given the input as ${input_name} and the output as ${listing_name}.\n"
    "  Its dialogue on standard output:\n"
    "    ${dialogue}\n"
    "  Its standard error:\n"
    "    ${errors}")
  fail("${why}")
endif()

file(RENAME "${work}/${listing_name}" "${output}")
file(REMOVE_RECURSE "${work}")
