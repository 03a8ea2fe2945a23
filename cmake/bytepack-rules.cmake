# The rules that bytepack-listing and bytepack_add_listing() share, set
# down once: the program, its tests and the CMake package all read them
# from here (the program and the tests through the header that
# src/CMakeLists.txt makes of them, rules.h).

# The pending file's name (bytepack-listing/pending_name.h): "." + the
# output's last part + the suffix, where that is shorter than the longest
# folder entry; else exactly that long, with the first hexadecimal digits
# of the last part's SHA-256.
set(BYTEPACK_PENDING_SUFFIX ".bytepack-tmp")
set(BYTEPACK_NAME_MAX 255)
set(BYTEPACK_PENDING_HASH_DIGITS 32)

# bytepack-listing's options and bytepack_add_listing()'s keywords, one
# rule set, which both apply in the same order: each keyword is its
# option's name in capitals, '_' for '-' (--big-endian: BIG_ENDIAN).
# The arguments are read in their order: an unknown one, a value option
# given last or given twice is refused as it is met, and so is a value
# it cannot take (an empty one among them); flags may be given again.
# Then the forms, of which at most one is given, the first two named;
# then what each option needs given with it.
set(BYTEPACK_FLAG_KEYWORDS BIG_ENDIAN EVEN LF BARE STRING MIF COE IHEX)
# Each value option, the placeholder of its value in the usage and its
# words in "needs a declaration".
set(BYTEPACK_VALUE_KEYWORDS DECLARE DEPTH VHDL)
set(BYTEPACK_VALUE_PLACEHOLDERS DECL WORDS NAME)
set(BYTEPACK_VALUE_WORDS "a declaration" "a number of words" "a name")
# The forms of a table, the plain listing apart: what each is is
# format/frame.h's (the program's table follows this order).
set(BYTEPACK_FORM_KEYWORDS BARE DECLARE MIF COE IHEX VHDL)
# What an option needs given with it, one of those after ':' (',' between
# them).
set(BYTEPACK_KEYWORD_NEEDS "STRING:DECLARE")
# The words of each refusal, with the options (keywords) they name:
# "option '--depth' needs a number of words" (DEPTH needs a number of
# words), "option '--depth' given twice", "--bare and --declare cannot be
# given together", "option '--string' needs --declare DECL".
set(BYTEPACK_NEEDS_A_VALUE "needs")
set(BYTEPACK_GIVEN_TWICE "given twice")
set(BYTEPACK_GIVEN_TOGETHER "cannot be given together")
set(BYTEPACK_NEEDS_WITH "needs")
# A value option with no rule of its own takes any value but an empty one
# (in CMake, an unset variable's), refused in these words.
set(BYTEPACK_EMPTY_VALUE "it must not be empty")

# --depth WORDS (DEPTH <words>): decimal, or hexadecimal after 0x or 0X,
# from 1 to the most words a file can hold at the longest line, 9 bytes a
# word, within 2^63 - 1 bytes; anything else refused in these words:
# "--depth '64k': it must be a number of words from 1 to ...".
set(BYTEPACK_DEPTH_MAX 1024819115206086200)
set(BYTEPACK_DEPTH_RANGE "it must be a number of words from 1 to")

# What --vhdl NAME (VHDL <name>) may be: the name of the constant that
# holds the words, in the package NAME_pkg, of the array type NAME_words.
# So a VHDL basic identifier of ASCII letters (this pattern, which the
# program checks by hand), and no reserved word of VHDL in any case,
# since VHDL's names know no case: those of VHDL-2008, PSL's among them,
# and the two VHDL-2019 adds. Each rule with the words that refuse it.
set(BYTEPACK_VHDL_NAME_PATTERN "^[A-Za-z](_?[A-Za-z0-9])*$")
set(BYTEPACK_VHDL_NAME_WORDS
  "it must be a VHDL name: an ASCII letter, then letters, digits and underscores, never two together nor one last")
set(BYTEPACK_VHDL_RESERVED
  abs access after alias all and architecture array assert assume assume_guarantee attribute
  begin block body buffer bus case component configuration constant context cover
  default disconnect downto else elsif end entity exit fairness file for force function
  generate generic group guarded if impure in inertial inout is label library linkage literal loop
  map mod nand new next nor not null of on open or others out
  package parameter port postponed private procedure process property protected pure
  range record register reject release rem report restrict restrict_guarantee return rol ror
  select sequence severity shared signal sla sll sra srl strong subtype then to transport type
  unaffected units until use variable view vmode vprop vunit wait when while with xnor xor)
set(BYTEPACK_VHDL_RESERVED_WORDS "it is a reserved word of VHDL")

# What --declare DECL (DECLARE <decl>) may be: DECL stands before " = {"
# on a line of its own, so it must be one line of printable ASCII text
# (tabs too), not blank, and leave that line whole: no brace or ';' of its
# own, no '\' (a line splice, or an escape outside a string), no comment,
# no preprocessor line ('#' first), no string or character literal left
# open, and none of these in another spelling: no trigraph (two '?' in a
# row: compilers replace a trigraph in a literal too), no digraph outside
# the literals ('<%' and '%>' are braces, '%:' a '#', '<:' and ':>' the
# brackets of a bound the string form would not see). The literals as
# compilers read them: a string from '"' to the next, a character literal
# from "'" to the next, a raw string R"d(...)d" whole, holding no '"' (at
# which a compiler without raw strings would end it); a "'" between two
# characters of a number is a digit separator (1'000), which compilers
# before C23 and C++14 read as a character literal's start: where one
# stands, a digraph is refused in the literals too. '<::' followed by
# neither ':' nor '>' is no digraph: C++ reads '<' and '::'. Each rule
# with the words that refuse it, in the order they are tried.
set(BYTEPACK_DECLARATION_LINE_ENDS "it must be one line")
set(BYTEPACK_DECLARATION_CONTROL "it must be text, without control characters")
set(BYTEPACK_DECLARATION_NOT_ASCII "it must be ASCII text")
set(BYTEPACK_DECLARATION_REFUSED "{};")
set(BYTEPACK_DECLARATION_REFUSED_WORDS "it must hold no '{', '}' or ';'")
set(BYTEPACK_DECLARATION_BACKSLASH "it must hold no '\\'")
set(BYTEPACK_DECLARATION_COMMENT "it must hold no comment ('//' or '/*')")
set(BYTEPACK_DECLARATION_BLANK "it must not be empty")
set(BYTEPACK_DECLARATION_DIRECTIVE "it must be no preprocessor line ('#' first)")
set(BYTEPACK_DECLARATION_OPEN_STRING "it must close every string it opens")
set(BYTEPACK_DECLARATION_OPEN_CHARACTER "it must close every character literal it opens")
set(BYTEPACK_DECLARATION_TRIGRAPH "it must hold no trigraph (two '?' in a row)")
set(BYTEPACK_DECLARATION_DIGRAPH "it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')")

# --asm NAME (ASM <name>): the table as an assembler source that GCC and
# Clang assemble, defining NAME, the table's symbol; --header FILE
# (HEADER <file>): a C and C++ header that declares the table of --asm or
# of --declare to other files, with its number of words. The form and
# both value options join the lists above, in their order.
list(APPEND BYTEPACK_VALUE_KEYWORDS ASM HEADER)
list(APPEND BYTEPACK_VALUE_PLACEHOLDERS NAME FILE)
list(APPEND BYTEPACK_VALUE_WORDS "a name" "a file name")
list(APPEND BYTEPACK_FORM_KEYWORDS ASM)
list(APPEND BYTEPACK_KEYWORD_NEEDS "HEADER:ASM,DECLARE")
# NAME is a C identifier (a letter or '_', then letters, digits and '_':
# this pattern, which the program checks by hand) that no keyword of C or
# C++ is, since the header's declaration names it in both; each rule with
# the words that refuse it, in the order they are tried.
set(BYTEPACK_NAME_PATTERN "^[A-Za-z_][A-Za-z0-9_]*$")
set(BYTEPACK_NAME_NOT_IDENTIFIER "it must be a C identifier: a letter or '_', then letters, digits or '_'")
set(BYTEPACK_NAME_KEYWORD "it must be no keyword of C or C++")
set(BYTEPACK_NAME_KEYWORDS
  _Alignas _Alignof _Atomic _BitInt _Bool _Complex _Decimal128 _Decimal32 _Decimal64 _Generic _Imaginary
  _Noreturn _Static_assert _Thread_local alignas alignof and and_eq asm auto bitand bitor bool break case
  catch char char16_t char32_t char8_t class co_await co_return co_yield compl concept const const_cast
  consteval constexpr constinit continue decltype default delete do double dynamic_cast else enum explicit
  export extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
  nullptr operator or or_eq private protected public register reinterpret_cast requires restrict return
  short signed sizeof static static_assert static_cast struct switch template this thread_local throw true
  try typedef typeid typename typeof typeof_unqual union unsigned using virtual void volatile wchar_t while
  xor xor_eq)
# What --asm writes beside OUTPUT: its words with the bytes of each pair
# swapped, for the targets whose byte order is not the input's.
set(BYTEPACK_SWAPPED_SUFFIX ".swapped")
# The header's number of words: a macro, NAME and this.
set(BYTEPACK_WORDS_SUFFIX "_WORDS")
# FILE names a file: not '-', standard output. With --declare, the header
# repeats DECL with the number of its words for its bound, so DECL must
# be of external linkage, its bound [] and its name just before it.
set(BYTEPACK_HEADER_NOT_A_FILE "it must name a file, not standard output")
# Refused in these words, after "with --header " (with HEADER).
set(BYTEPACK_HEADER_STATIC "it must not be static, since the header declares it to other files")
set(BYTEPACK_HEADER_BOUND "its bound must be [] after its name, which the header fills with the number of the words")
