# Every target of ours compiles with the same warning set; warnings are errors unless
# ASN1BER_WERROR is turned off (for a newer compiler with new warnings, say).
add_compile_options(-Wall -Wextra)
option(ASN1BER_WERROR "Treat warnings as errors" ON)
if(ASN1BER_WERROR)
  add_compile_options(-Werror)
endif()
