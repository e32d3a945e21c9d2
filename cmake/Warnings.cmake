# Every target of ours compiles with the same warning set. Warnings are shown but not fatal
# unless ASN1BER_WERROR is on: CI turns it on, so that a user's build with another compiler
# or optimisation level never fails on a warning that compiler adds.
add_compile_options(-Wall -Wextra)
option(ASN1BER_WERROR "Treat warnings as errors" OFF)
if(ASN1BER_WERROR)
  add_compile_options(-Werror)
endif()
