# bytepack_add_listing(), for a project that uses bytepack: included by the
# installed CMake package (bytepack-config.cmake, beside this file) and by
# bytepack's own CMakeLists.txt when a project takes it from its source, so
# that the two are one. It runs bytepack::listing, a program for the build
# host, which each of them defines.
include_guard(GLOBAL)

# The rules the program shares, read by each function into its own
# scope: the functions run in their callers' folders, which see none of
# this file's variables. A function called by one that has read them sees
# them already (reading them is most of what a plain listing costs to
# configure).
set_property(GLOBAL PROPERTY _bytepack_rules "${CMAKE_CURRENT_LIST_DIR}/bytepack-rules.cmake")
macro(_bytepack_read_rules)
  if(NOT _bytepack_rules_read)
    get_property(_bytepack_rules_file GLOBAL PROPERTY _bytepack_rules)
    include("${_bytepack_rules_file}")
    set(_bytepack_rules_read TRUE)
  endif()
endmacro()

# The name of the pending file that bytepack-listing makes beside an output
# whose last part is <last>, by the program's own rule (bytepack-rules.cmake),
# for clean: "." + <last> + the suffix where that is shorter than the
# longest folder entry, else exactly that long: the start of <last> cut at
# a character's first byte, "~" as often as fills it, and the first
# hexadecimal digits of the SHA-256 of the whole <last>.
function(_bytepack_pending_name out last)
  _bytepack_read_rules()
  string(LENGTH "${last}" length)
  string(LENGTH "${BYTEPACK_PENDING_SUFFIX}" suffix)
  math(EXPR short_name "1 + ${length} + ${suffix}")
  if(short_name LESS BYTEPACK_NAME_MAX)
    set(${out} ".${last}${BYTEPACK_PENDING_SUFFIX}" PARENT_SCOPE)
    return()
  endif()
  string(SHA256 hash "${last}")
  string(SUBSTRING "${hash}" 0 ${BYTEPACK_PENDING_HASH_DIGITS} hash)
  # The room left for the start of <last>; a byte 10xxxxxx continues a
  # character, and the cut is filled with "~".
  math(EXPR room "${BYTEPACK_NAME_MAX} - 1 - ${BYTEPACK_PENDING_HASH_DIGITS} - ${suffix}")
  string(HEX "${last}" hex)
  math(EXPR keep "${room} - 1")
  while(keep GREATER 0)
    math(EXPR digit "${keep} * 2")
    string(SUBSTRING "${hex}" ${digit} 2 byte)
    math(EXPR top "0x${byte} & 0xc0")
    if(NOT top EQUAL 128)
      break()
    endif()
    math(EXPR keep "${keep} - 1")
  endwhile()
  string(SUBSTRING "${last}" 0 ${keep} start)
  math(EXPR fill "${room} - ${keep}")
  string(REPEAT "~" ${fill} tildes)
  set(${out} ".${start}${tildes}${hash}${BYTEPACK_PENDING_SUFFIX}" PARENT_SCOPE)
endfunction()

# Why <declaration> cannot stand before " = {" on a line of its own, by the
# program's own rules (bytepack-rules.cmake), tried in the program's
# order; "" when it can.
function(_bytepack_declaration_fault out declaration)
  _bytepack_read_rules()
  string(HEX "${declaration}" hex)
  string(LENGTH "${hex}" digits)
  set(at 0)
  set(codes "")
  while(at LESS digits)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR byte "0x${byte}")
    math(EXPR at "${at} + 2")
    if(byte EQUAL 10 OR byte EQUAL 13)
      set(${out} "${BYTEPACK_DECLARATION_LINE_ENDS}" PARENT_SCOPE)
      return()
    elseif((byte LESS 32 AND NOT byte EQUAL 9) OR byte EQUAL 127)
      set(${out} "${BYTEPACK_DECLARATION_CONTROL}" PARENT_SCOPE)
      return()
    elseif(byte GREATER 127)
      set(${out} "${BYTEPACK_DECLARATION_NOT_ASCII}" PARENT_SCOPE)
      return()
    endif()
    list(APPEND codes ${byte})
  endwhile()
  string(LENGTH "${BYTEPACK_DECLARATION_REFUSED}" refused)
  math(EXPR last "${refused} - 1")
  foreach(i RANGE ${last})
    string(SUBSTRING "${BYTEPACK_DECLARATION_REFUSED}" ${i} 1 character)
    string(FIND "${declaration}" "${character}" found)
    if(found GREATER -1)
      set(${out} "${BYTEPACK_DECLARATION_REFUSED_WORDS}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  string(FIND "${declaration}" "\\" backslash)
  string(FIND "${declaration}" "//" line_comment)
  string(FIND "${declaration}" "/*" comment)
  if(backslash GREATER -1)
    set(${out} "${BYTEPACK_DECLARATION_BACKSLASH}" PARENT_SCOPE)
    return()
  elseif(line_comment GREATER -1 OR comment GREATER -1)
    set(${out} "${BYTEPACK_DECLARATION_COMMENT}" PARENT_SCOPE)
    return()
  elseif(NOT declaration MATCHES "[^ \t]")
    set(${out} "${BYTEPACK_DECLARATION_BLANK}" PARENT_SCOPE)
    return()
  elseif(declaration MATCHES "^[ \t]*#")
    set(${out} "${BYTEPACK_DECLARATION_DIRECTIVE}" PARENT_SCOPE)
    return()
  endif()
  # The literals as compilers read them, one character at a time (the
  # rules' file tells how): the state is 0 outside them, 1 in a name, 2 in
  # a number, or the code of the quote of the literal it is in, 34 or 39.
  # The characters after one are looked at where they matter, blanks past
  # the end, as the line goes on; with no quote and no character of a
  # digraph, there is nothing to read.
  set(scan "")
  if(declaration MATCHES "[\"'<%:]")
    set(scan ${codes})
  endif()
  list(APPEND codes 32 32 32)
  set(previous 32)
  set(previous_name_character FALSE)
  set(state 0)
  set(separator FALSE)
  set(digraph_outside FALSE)
  set(digraph_inside FALSE)
  set(at 0)
  foreach(c IN LISTS scan)
    math(EXPR after "${at} + 1")
    # A digraph: <% %> %: <: :>, but for '<::' followed by neither ':'
    # nor '>'.
    if(c EQUAL 60 OR c EQUAL 37 OR c EQUAL 58)
      list(GET codes ${after} next)
      set(digraph FALSE)
      if((c EQUAL 60 AND next EQUAL 37) OR (c EQUAL 37 AND (next EQUAL 62 OR next EQUAL 58)) OR
          (c EQUAL 58 AND next EQUAL 62))
        set(digraph TRUE)
      elseif(c EQUAL 60 AND next EQUAL 58)
        math(EXPR third "${at} + 2")
        math(EXPR fourth "${at} + 3")
        list(GET codes ${third} ${fourth} following)
        list(GET following 0 third)
        list(GET following 1 fourth)
        if(NOT third EQUAL 58 OR fourth EQUAL 58 OR fourth EQUAL 62)
          set(digraph TRUE)
        endif()
      endif()
      if(digraph AND state GREATER 2)
        set(digraph_inside TRUE)
      elseif(digraph)
        set(digraph_outside TRUE)
      endif()
    endif()
    if(state GREATER 2)
      if(c EQUAL state)
        if(state EQUAL 34 AND raw)
          # A raw string holds d(...)d between its quotes.
          math(EXPR length "${at} - ${opened} - 1")
          math(EXPR from "${opened} + 1")
          string(SUBSTRING "${declaration}" ${from} ${length} text)
          string(FIND "${text}" "(" open)
          set(shaped FALSE)
          if(open GREATER -1 AND open LESS 17)
            string(SUBSTRING "${text}" 0 ${open} delimiter)
            math(EXPR least "2 * ${open} + 2")
            if(NOT delimiter MATCHES "[ \t()]" AND NOT length LESS least)
              math(EXPR from "${length} - ${open} - 1")
              string(SUBSTRING "${text}" ${from} -1 end)
              string(COMPARE EQUAL "${end}" ")${delimiter}" shaped)
            endif()
          endif()
          if(NOT shaped)
            set(${out} "${BYTEPACK_DECLARATION_OPEN_STRING}" PARENT_SCOPE)
            return()
          endif()
        endif()
        set(state 0)
      endif()
    else()
      # Letters, digits, '_' and '$'.
      if((c GREATER 96 AND c LESS 123) OR (c GREATER 64 AND c LESS 91) OR (c GREATER 47 AND c LESS 58) OR
          c EQUAL 95 OR c EQUAL 36)
        set(name_character TRUE)
      else()
        set(name_character FALSE)
      endif()
      if(state EQUAL 2)
        # A number's digits, letters and dots, an exponent's sign, and a
        # "'" between two of its characters.
        if(name_character OR c EQUAL 46)
        elseif((c EQUAL 43 OR c EQUAL 45) AND
            (previous EQUAL 101 OR previous EQUAL 69 OR previous EQUAL 112 OR previous EQUAL 80))
        elseif(c EQUAL 39 AND previous_name_character)
          list(GET codes ${after} next)
          if((next GREATER 96 AND next LESS 123) OR (next GREATER 64 AND next LESS 91) OR
              (next GREATER 47 AND next LESS 58) OR next EQUAL 95 OR next EQUAL 36)
            set(separator TRUE)
          else()
            set(state 0)
          endif()
        else()
          set(state 0)
        endif()
      elseif(state EQUAL 1 AND NOT name_character)
        set(state 0)
      endif()
      if(state EQUAL 0)
        if(c EQUAL 34 OR c EQUAL 39)
          set(state ${c})
          set(opened ${at})
          # Raw when the name just before it is R, LR, uR, UR or u8R.
          set(raw FALSE)
          set(from ${at})
          while(from GREATER 0)
            math(EXPR before "${from} - 1")
            list(GET codes ${before} b)
            if(NOT ((b GREATER 96 AND b LESS 123) OR (b GREATER 64 AND b LESS 91) OR (b GREATER 47 AND b LESS 58)
                OR b EQUAL 95))
              break()
            endif()
            set(from ${before})
          endwhile()
          math(EXPR length "${at} - ${from}")
          string(SUBSTRING "${declaration}" ${from} ${length} prefix)
          if(c EQUAL 34 AND prefix MATCHES "^(R|LR|uR|UR|u8R)$")
            set(raw TRUE)
          endif()
        elseif(c GREATER 47 AND c LESS 58)
          set(state 2)
        elseif(c EQUAL 46)
          list(GET codes ${after} next)
          if(next GREATER 47 AND next LESS 58)
            set(state 2)
          endif()
        elseif(name_character)
          set(state 1)
        endif()
      endif()
    endif()
    set(previous ${c})
    set(previous_name_character ${name_character})
    set(at ${after})
  endforeach()
  string(FIND "${declaration}" "??" trigraph)
  if(state EQUAL 34)
    set(${out} "${BYTEPACK_DECLARATION_OPEN_STRING}" PARENT_SCOPE)
  elseif(state EQUAL 39)
    set(${out} "${BYTEPACK_DECLARATION_OPEN_CHARACTER}" PARENT_SCOPE)
  elseif(trigraph GREATER -1)
    set(${out} "${BYTEPACK_DECLARATION_TRIGRAPH}" PARENT_SCOPE)
  elseif(digraph_outside OR (separator AND digraph_inside))
    set(${out} "${BYTEPACK_DECLARATION_DIGRAPH}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Why <value> is no number of words from 1 to BYTEPACK_DEPTH_MAX, in the
# program's words; "" when it is one. Decimal, or hexadecimal after 0x or
# 0X, leading zeros taken: if() compares numbers as doubles and math()
# takes 64 signed bits at most, so a hexadecimal number is made decimal
# only where it fits, and the decimal digits are compared as text, by
# their length, then in order.
function(_bytepack_depth_fault out value)
  _bytepack_read_rules()
  set(${out} "${BYTEPACK_DEPTH_RANGE} ${BYTEPACK_DEPTH_MAX}" PARENT_SCOPE)
  if(value MATCHES "^0[xX]0*([0-9a-fA-F]*)$")
    set(digits "${CMAKE_MATCH_1}")
    string(LENGTH "${digits}" length)
    if(length GREATER 16 OR (length EQUAL 16 AND digits MATCHES "^[89a-fA-F]"))
      return()
    elseif(length GREATER 0)
      math(EXPR digits "0x${digits}" OUTPUT_FORMAT DECIMAL)
    endif()
  elseif(value MATCHES "^0*([0-9]*)$")
    set(digits "${CMAKE_MATCH_1}")
  else()
    return()
  endif()
  string(LENGTH "${digits}" length)
  string(LENGTH "${BYTEPACK_DEPTH_MAX}" most)
  if(length EQUAL 0 OR length GREATER most OR (length EQUAL most AND digits STRGREATER BYTEPACK_DEPTH_MAX))
    return()
  endif()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Why <name> breaks a naming rule of the rules file, in its words; "" when
# it does not: <name> must match <pattern> (else <shape_words>) and be
# none of the words <reserved> (else <reserved_words>), compared in lower
# case where <fold> is set, as VHDL's names know no case.
function(_bytepack_name_rule_fault out name pattern shape_words reserved reserved_words fold)
  set(compared "${name}")
  if(fold)
    string(TOLOWER "${name}" compared)
  endif()
  if(NOT name MATCHES "${pattern}")
    set(${out} "${shape_words}" PARENT_SCOPE)
  elseif(compared IN_LIST reserved)
    set(${out} "${reserved_words}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Why HEADER cannot declare the DECLARE table <declaration> to other
# files, in the program's words after "with HEADER "; "" when it can: the
# word static outside its literals, then no name just before the first
# open bound [] outside them and past the attributes ([[...]], in whose
# brackets [] is no bound), as the program finds the declarator's.
function(_bytepack_header_fault out declaration)
  _bytepack_read_rules()
  # Its literals out of the way, each one character that is no name's,
  # no blank and no bracket: a checked declaration closes each one.
  string(REGEX REPLACE "\"[^\"]*\"|'[^']*'" "@" bare "${declaration}")
  # Names as GCC and Clang take them, '$' among their characters.
  if(bare MATCHES "(^|[^A-Za-z0-9_$])static([^A-Za-z0-9_$]|$)")
    set(${out} "${BYTEPACK_HEADER_STATIC}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "\\[\\[([^][]|\\[[^][]*\\])*\\]\\]" "@" bare "${bare}")
  set(name "")
  string(REGEX MATCH "\\[[ \t]*\\]" bound "${bare}")
  if(bound)
    string(FIND "${bare}" "${bound}" at)
    string(SUBSTRING "${bare}" 0 ${at} before)
    string(REGEX MATCH "[A-Za-z0-9_$]+[ \t]*$" name "${before}")
  endif()
  if(name STREQUAL "" OR name MATCHES "^[0-9]")
    set(${out} "${BYTEPACK_HEADER_BOUND}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Why the value keyword <keyword> cannot take <value>, in the program's
# words; "" when it can. A keyword with no rule of its own here takes any
# value but an empty one, or one that CMake cannot pass whole.
function(_bytepack_value_fault out keyword value)
  _bytepack_read_rules()
  if(keyword STREQUAL "DEPTH")
    _bytepack_depth_fault(fault "${value}")
  elseif(keyword STREQUAL "DECLARE")
    _bytepack_declaration_fault(fault "${value}")
  elseif(keyword STREQUAL "VHDL")
    # A VHDL package's constant, by the program's rule.
    _bytepack_name_rule_fault(fault "${value}" "${BYTEPACK_VHDL_NAME_PATTERN}" "${BYTEPACK_VHDL_NAME_WORDS}"
      "${BYTEPACK_VHDL_RESERVED}" "${BYTEPACK_VHDL_RESERVED_WORDS}" TRUE)
  elseif(keyword STREQUAL "ASM")
    # An assembler table's symbol: a C identifier that no keyword of C or
    # C++ is.
    _bytepack_name_rule_fault(fault "${value}" "${BYTEPACK_NAME_PATTERN}" "${BYTEPACK_NAME_NOT_IDENTIFIER}"
      "${BYTEPACK_NAME_KEYWORDS}" "${BYTEPACK_NAME_KEYWORD}" FALSE)
  elseif(keyword STREQUAL "HEADER" AND value STREQUAL "-")
    set(fault "${BYTEPACK_HEADER_NOT_A_FILE}")
  elseif(value STREQUAL "")
    set(fault "${BYTEPACK_EMPTY_VALUE}")
  elseif(value MATCHES ";")
    # The program's command is a list of CMake's.
    set(fault "CMake cannot take ';' in a value, which it would split in two")
  else()
    set(fault "")
  endif()
  set(${out} "${fault}" PARENT_SCOPE)
endfunction()

# <keyword> as the usage shows it: a value keyword with its placeholder in
# lower case, "DECLARE <decl>".
function(_bytepack_keyword_usage out keyword)
  _bytepack_read_rules()
  list(FIND BYTEPACK_VALUE_KEYWORDS "${keyword}" at)
  if(at EQUAL -1)
    set(${out} "${keyword}" PARENT_SCOPE)
  else()
    list(GET BYTEPACK_VALUE_PLACEHOLDERS ${at} placeholder)
    string(TOLOWER "${placeholder}" placeholder)
    set(${out} "${keyword} <${placeholder}>" PARENT_SCOPE)
  endif()
endfunction()

# Why the keywords <given> cannot be given together, in the program's
# order and words; "" when they can: two forms (of which at most one, the
# first two named in the rules' order), then what a keyword needs given
# with it (one of those after its ':').
function(_bytepack_combination_fault out given)
  _bytepack_read_rules()
  set(${out} "" PARENT_SCOPE)
  set(forms "")
  foreach(form IN LISTS BYTEPACK_FORM_KEYWORDS)
    if(form IN_LIST given)
      list(APPEND forms "${form}")
    endif()
  endforeach()
  list(LENGTH forms form_count)
  if(form_count GREATER 1)
    list(GET forms 0 first)
    list(GET forms 1 second)
    set(${out} "${first} and ${second} ${BYTEPACK_GIVEN_TOGETHER}" PARENT_SCOPE)
    return()
  endif()
  foreach(need IN LISTS BYTEPACK_KEYWORD_NEEDS)
    string(REPLACE ":" ";" need "${need}")
    list(POP_FRONT need keyword)
    string(REPLACE "," ";" others "${need}")
    if(NOT keyword IN_LIST given)
      continue()
    endif()
    set(shown "")
    set(met FALSE)
    foreach(other IN LISTS others)
      if(other IN_LIST given)
        set(met TRUE)
      endif()
      _bytepack_keyword_usage(other_usage "${other}")
      list(APPEND shown "${other_usage}")
    endforeach()
    if(NOT met)
      list(JOIN shown " or " shown)
      set(${out} "${keyword} ${BYTEPACK_NEEDS_WITH} ${shown}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Why no listing can be given to <target>, with what works instead; ""
# when it can be: an executable or a library of any kind, or a custom
# target, that the project builds.
function(_bytepack_target_fault out target)
  set(fault "")
  if(NOT TARGET "${target}")
    string(CONCAT fault "there is no target ${target}: define it first (add_executable, add_library or "
      "add_custom_target), then give it its listings")
  else()
    get_target_property(aliased "${target}" ALIASED_TARGET)
    get_target_property(imported "${target}" IMPORTED)
    if(aliased)
      set(fault "${target} is an ALIAS of ${aliased}: name ${aliased} itself")
    elseif(imported)
      string(CONCAT fault "${target} is an IMPORTED target, which this project does not build: give the "
        "listing to a target of the project's own that uses it (an executable, a library, an INTERFACE "
        "library or a custom target)")
    endif()
  endif()
  set(${out} "${fault}" PARENT_SCOPE)
endfunction()

# bytepack_add_listing(<target> <input> <output> [BIG_ENDIAN] [EVEN] [LF]
#                      [BARE | DECLARE <decl> [STRING] | MIF | COE | IHEX
#                       | VHDL <name> | ASM <name>]
#                      [DEPTH <words>] [HEADER <file>])
# Makes the listing <output> of the binary file <input> at build time,
# again whenever the input, the program or the options change. A compiled
# <target> (an executable, a static, shared, module or object library) is
# built after it and has the folder of <output> on its include path; an
# INTERFACE library makes it when it is built, gives that folder to its
# users as an INTERFACE include directory, and what links it is built
# after it; a custom target (an FPGA build's, which compiles nothing)
# makes it when it is built, before its own commands.
# <input> is relative to the current source folder, <output> to the
# current binary folder, or either absolute; any length, blanks allowed.
# The keywords are bytepack-listing's options, by the rules both read
# (bytepack-rules.cmake): --big-endian, --even, --lf, --bare,
# --declare <decl>, --string, --mif, --coe, --ihex, --vhdl <name>,
# --asm <name>, --depth <words> and --header <file>, refused where the
# program would refuse them, in its order and its words. With ASM,
# <output> is an assembler source (.S), which a compiled target assembles
# (the project must enable ASM) and an INTERFACE library gives to its
# users; the same rule makes <output>.swapped beside it and the header,
# whose folder joins the include path (<file> is relative to the current
# binary folder). An <output> made for one target may be given to others
# with the same <input> and options.
function(bytepack_add_listing target input output)
  _bytepack_read_rules()
  _bytepack_target_fault(fault "${target}")
  if(fault)
    message(FATAL_ERROR "bytepack_add_listing: ${fault}")
  endif()
  # The keywords read as the program reads its options, left to right:
  # ARGV itself, not cmake_parse_arguments, which takes a keyword for the
  # end of a value (DEPTH MIF) and, before CMake 3.31, an empty value for
  # none. Each value is checked as it is met.
  set(given "")
  set(at 3)
  while(at LESS ARGC)
    set(keyword "${ARGV${at}}")
    math(EXPR at "${at} + 1")
    if(keyword IN_LIST BYTEPACK_FLAG_KEYWORDS)
      list(APPEND given "${keyword}")
      continue()
    endif()
    list(FIND BYTEPACK_VALUE_KEYWORDS "${keyword}" value_at)
    if(value_at EQUAL -1)
      set(usage "")
      foreach(known IN LISTS BYTEPACK_FLAG_KEYWORDS BYTEPACK_VALUE_KEYWORDS)
        _bytepack_keyword_usage(shown "${known}")
        list(APPEND usage "${shown}")
      endforeach()
      list(POP_BACK usage last)
      list(JOIN usage ", " usage)
      if(keyword STREQUAL "")
        set(keyword "\"\"")
      endif()
      message(FATAL_ERROR "bytepack_add_listing: unknown keyword ${keyword}; it takes ${usage} and ${last} "
        "after <target> <input> <output>")
    endif()
    if(NOT at LESS ARGC)
      list(GET BYTEPACK_VALUE_WORDS ${value_at} words)
      message(FATAL_ERROR "bytepack_add_listing: ${keyword} ${BYTEPACK_NEEDS_A_VALUE} ${words}")
    endif()
    if(keyword IN_LIST given)
      message(FATAL_ERROR "bytepack_add_listing: ${keyword} ${BYTEPACK_GIVEN_TWICE}")
    endif()
    set(value "${ARGV${at}}")
    math(EXPR at "${at} + 1")
    _bytepack_value_fault(fault "${keyword}" "${value}")
    if(fault)
      message(FATAL_ERROR "bytepack_add_listing: ${keyword} \"${value}\": ${fault}")
    endif()
    list(APPEND given "${keyword}")
    set("value_${keyword}" "${value}")
  endwhile()
  # Then the forms and the needs; the program's options from the same
  # lists, each once, in the rules' order, so that the same keywords in
  # another order are the same rule. (A plain listing has none.)
  set(options "")
  if(NOT given STREQUAL "")
    _bytepack_combination_fault(fault "${given}")
    if(fault)
      message(FATAL_ERROR "bytepack_add_listing: ${fault}")
    endif()
    if("HEADER" IN_LIST given AND "DECLARE" IN_LIST given)
      _bytepack_header_fault(fault "${value_DECLARE}")
      if(fault)
        message(FATAL_ERROR "bytepack_add_listing: DECLARE \"${value_DECLARE}\": with HEADER ${fault}")
      endif()
    endif()
    # The header is named as the output is, from the binary folder.
    if("HEADER" IN_LIST given)
      get_filename_component(value_HEADER "${value_HEADER}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    foreach(keyword IN LISTS BYTEPACK_FLAG_KEYWORDS BYTEPACK_VALUE_KEYWORDS)
      if(keyword IN_LIST given)
        string(TOLOWER "--${keyword}" option)
        string(REPLACE "_" "-" option "${option}")
        list(APPEND options "${option}")
        if(keyword IN_LIST BYTEPACK_VALUE_KEYWORDS)
          list(APPEND options "${value_${keyword}}")
        endif()
      endif()
    endforeach()
  endif()
  get_filename_component(input "${input}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_folder "${output}" DIRECTORY)
  get_filename_component(output_name "${output}" NAME)
  # The files the rule makes beside the output: ASM's swapped words, the
  # header.
  set(outputs "${output}")
  if("ASM" IN_LIST given)
    list(APPEND outputs "${output}${BYTEPACK_SWAPPED_SUFFIX}")
  endif()
  if("HEADER" IN_LIST given)
    list(APPEND outputs "${value_HEADER}")
  endif()
  # The same file by another way (a link) bytepack-listing refuses when the
  # build runs; the same path is plain now.
  foreach(path IN LISTS outputs)
    if(input STREQUAL path)
      message(FATAL_ERROR "bytepack_add_listing: ${input} is both the input and the output")
    endif()
  endforeach()
  # A ';' would split a path into two of CMake's list, and CMake takes no
  # '#' in a rule's output, whatever the generator; make expands $ and %
  # in a rule's names, which would list another file or none at all: these
  # paths only with Ninja.
  foreach(path IN ITEMS "${input}" "${output}" "${value_HEADER}")
    if(path MATCHES ";")
      message(FATAL_ERROR "bytepack_add_listing: CMake cannot take ';' in a path, as in ${path}: rename it")
    endif()
  endforeach()
  foreach(path IN LISTS outputs)
    if(path MATCHES "#")
      message(FATAL_ERROR "bytepack_add_listing: CMake cannot take '#' in an output's path, as in ${path}: "
        "rename it")
    endif()
  endforeach()
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    foreach(path IN ITEMS "${input}" ${outputs})
      if(path MATCHES "[$%]")
        message(FATAL_ERROR "bytepack_add_listing: the Makefile generators cannot take '$' or '%' "
          "in a path, as in ${path}: rename it, or use the Ninja generator")
      endif()
    endforeach()
  endif()

  # One rule for each listing, in the folder of its first call; the rules
  # of one target's listings in one folder belong to one custom target,
  # which the target waits for: a thousand listings cost the Makefile
  # generators one target to visit, not a thousand. Another target given
  # the same output waits for that custom target too, so that its rule
  # never runs twice at once.
  string(SHA1 key "${output}")
  get_property(made GLOBAL PROPERTY "bytepack_listing_${key}")
  if(made)
    list(GET made 0 listing_target)
    list(GET made 1 made_from)
    if(NOT made_from STREQUAL input)
      message(FATAL_ERROR "bytepack_add_listing: ${output} is made from ${made_from} already, "
        "not from ${input}")
    endif()
    get_property(made_with GLOBAL PROPERTY "bytepack_listing_${key}_options")
    if(NOT made_with STREQUAL options)
      message(FATAL_ERROR "bytepack_add_listing: ${output} is made with other options already")
    endif()
  else()
    # Named after the target, cut short (its own folder must stay far
    # below the 255 bytes of a folder entry), and a hash of the target and
    # the folder, which tells such names apart.
    string(SHA1 group "${target}|${CMAKE_CURRENT_BINARY_DIR}")
    string(MAKE_C_IDENTIFIER "${target}" name)
    string(SUBSTRING "${name}" 0 40 name)
    string(SUBSTRING "${group}" 0 8 group_start)
    set(listing_target "bytepack_listings_${name}_${group_start}")
    # bytepack-listing writes the listing beside the output and renames it
    # onto it once whole: the output is the new listing or the one before,
    # whose age makes the next build try again.
    # The Makefile generators leave the output's folder to the rule, and
    # the folders of what it makes beside it.
    foreach(path IN LISTS outputs)
      get_filename_component(folder "${path}" DIRECTORY)
      file(MAKE_DIRECTORY "${folder}")
    endforeach()
    # A changed option changes the rule: Ninja makes the listing again for
    # its new command, the Makefile generators remove the old listing when
    # the project is configured again.
    # An assembler source names its input as the program is given it:
    # here from the source's own folder, where the program runs, resolved
    # as the system resolves it (a folder reached through a link), so that
    # no path of this machine stands in the source; the folder is on the
    # include path of what assembles it, whichever folder the generator
    # assembles from.
    set(named "${input}")
    set(runs_in "")
    if("ASM" IN_LIST given)
      get_filename_component(input_folder "${input}" DIRECTORY)
      get_filename_component(input_name "${input}" NAME)
      file(REAL_PATH "${input_folder}" input_folder)
      file(REAL_PATH "${output_folder}" source_folder)
      file(RELATIVE_PATH named "${source_folder}" "${input_folder}/${input_name}")
      set(runs_in WORKING_DIRECTORY "${source_folder}")
    endif()
    add_custom_command(OUTPUT ${outputs}
      COMMAND bytepack::listing ${options} -- "${named}" "${output}"
      DEPENDS "${input}" "$<TARGET_FILE:bytepack::listing>"
      ${runs_in}
      COMMENT "Listing ${input} as 16-bit words"
      VERBATIM)
    if(NOT TARGET "${listing_target}")
      add_custom_target("${listing_target}")
      # Where the build makes the host's program itself (a cross build
      # from source), the listings wait for it.
      get_property(made_by GLOBAL PROPERTY bytepack_listing_program_target)
      if(made_by)
        add_dependencies("${listing_target}" ${made_by})
      endif()
    endif()
    target_sources("${listing_target}" PRIVATE "${output}")
    # What a killed run leaves beside the output goes with the next run
    # into that output, and with clean.
    foreach(path IN LISTS outputs)
      get_filename_component(folder "${path}" DIRECTORY)
      get_filename_component(name "${path}" NAME)
      _bytepack_pending_name(pending "${name}")
      set_property(DIRECTORY APPEND PROPERTY ADDITIONAL_CLEAN_FILES "${folder}/${pending}")
    endforeach()
    set_property(GLOBAL PROPERTY "bytepack_listing_${key}" "${listing_target}" "${input}")
    set_property(GLOBAL PROPERTY "bytepack_listing_${key}_options" "${options}")
  endif()
  get_property(waits_for TARGET "${target}" PROPERTY MANUALLY_ADDED_DEPENDENCIES)
  if(NOT listing_target IN_LIST waits_for)
    add_dependencies("${target}" "${listing_target}")
  endif()
  # A custom target has no include path. An INTERFACE library gives its
  # users the folder, in the build tree alone (so that the library can be
  # exported), and, with the listing among its sources, is a target of
  # the build itself, made by ALL and by its name; what links it waits for
  # the custom target above all the same.
  get_target_property(type "${target}" TYPE)
  # An assembler source is one of the target's sources, or, for an
  # INTERFACE library, of each target that links it; a custom target only
  # makes it. The header's folder joins the output's on the include path.
  if("ASM" IN_LIST given AND NOT type STREQUAL "UTILITY")
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    if(NOT "ASM" IN_LIST languages)
      message(FATAL_ERROR "bytepack_add_listing: ASM makes an assembler source for ${target}, and this project "
        "assembles none: enable the assembler of GCC or Clang with project(<name> C ASM), or "
        "enable_language(ASM), before this call")
    endif()
    if(NOT output MATCHES "\\.S$")
      message(FATAL_ERROR "bytepack_add_listing: ASM's output ${output} must end in .S, which GCC and Clang "
        "preprocess, as the source needs")
    endif()
    set_source_files_properties("${output}" TARGET_DIRECTORY "${target}" PROPERTIES GENERATED TRUE LANGUAGE ASM)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_property(sources TARGET "${target}" PROPERTY INTERFACE_SOURCES)
      if(NOT "$<BUILD_INTERFACE:${output}>" IN_LIST sources)
        target_sources("${target}" INTERFACE "$<BUILD_INTERFACE:${output}>")
      endif()
    else()
      get_property(sources TARGET "${target}" PROPERTY SOURCES)
      if(NOT output IN_LIST sources)
        target_sources("${target}" PRIVATE "${output}")
      endif()
    endif()
  endif()
  if("HEADER" IN_LIST given AND NOT type STREQUAL "UTILITY")
    get_filename_component(header_folder "${value_HEADER}" DIRECTORY)
    if(type STREQUAL "INTERFACE_LIBRARY")
      string(REPLACE ">" "$<ANGLE-R>" folder "${header_folder}")
      target_include_directories("${target}" INTERFACE "$<BUILD_INTERFACE:${folder}>")
    else()
      target_include_directories("${target}" PRIVATE "${header_folder}")
    endif()
  endif()
  if(type STREQUAL "UTILITY")
    return()
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    get_property(sources TARGET "${target}" PROPERTY SOURCES)
    if(NOT output IN_LIST sources)
      target_sources("${target}" PRIVATE "${output}")
      # Its folder may be another than the rule's.
      set_source_files_properties("${output}" TARGET_DIRECTORY "${target}" PROPERTIES GENERATED TRUE)
    endif()
    string(REPLACE ">" "$<ANGLE-R>" folder "${output_folder}")
    set(folder "$<BUILD_INTERFACE:${folder}>")
    get_property(includes TARGET "${target}" PROPERTY INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT folder IN_LIST includes)
      target_include_directories("${target}" INTERFACE "${folder}")
    endif()
    return()
  endif()
  get_property(includes TARGET "${target}" PROPERTY INCLUDE_DIRECTORIES)
  if(NOT output_folder IN_LIST includes)
    target_include_directories("${target}" PRIVATE "${output_folder}")
  endif()
endfunction()
