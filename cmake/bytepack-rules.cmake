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

# What --declare DECL (DECLARE <decl>) may be: DECL stands before " = {"
# on a line of its own, so it must be one line of printable ASCII text
# (tabs too), not blank, and leave that line whole: no brace or ';' of its
# own, no '\' (a line splice, or an escape outside a string), no comment,
# no preprocessor line ('#' first), no string left open. Each rule with
# the words that refuse it, in the order they are tried.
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
