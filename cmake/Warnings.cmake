# Every target of ours compiles with the same warning set; warnings are errors in CI builds.
add_compile_options(-Wall -Wextra)
option(ASN1BER_WERROR "Treat warnings as errors" OFF)
if(ASN1BER_WERROR)
  add_compile_options(-Werror)
endif()
