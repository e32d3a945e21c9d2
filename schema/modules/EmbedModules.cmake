# Writes OUT, a C++ source holding the texts of the .asn files in DIR, by name, as raw
# string literals. A text is cut into pieces well below the compilers' limit on one literal;
# consecutive pieces of one file are joined again at run time.
cmake_minimum_required(VERSION 3.16)
set(piece_size 12000)
set(delimiter "asn1")
set(body "")
# The most used families first: a type name defined in several modules (Version, Attribute,
# EncryptedData, ...) is found by its bare name in the first of them. Files not listed follow
# in name order.
set(order algorithms x509 cms pkcs8 pkcs10 pkcs12 ocsp tsp crmf cmp snmp ldap kerberos)
file(GLOB found ${DIR}/*.asn)
list(SORT found)
set(MODULES "")
foreach(name IN LISTS order)
  if(EXISTS ${DIR}/${name}.asn)
    list(APPEND MODULES ${DIR}/${name}.asn)
  endif()
endforeach()
foreach(path IN LISTS found)
  if(NOT path IN_LIST MODULES)
    list(APPEND MODULES ${path})
  endif()
endforeach()
foreach(path IN LISTS MODULES)
  get_filename_component(name ${path} NAME)
  file(READ ${path} text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name} holds the literal's closing sequence")
  endif()
  string(LENGTH "${text}" length)
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${text}" ${at} ${piece_size} piece)
    string(APPEND body "    {\"${name}\", R\"${delimiter}(${piece})${delimiter}\"},\n")
    math(EXPR at "${at} + ${piece_size}")
  endwhile()
endforeach()
file(WRITE ${OUT}.tmp
  "// Generated from schema/modules/*.asn by EmbedModules.cmake; do not edit.\n"
  "#include \"modules/BuiltinPieces.h\"\n\n"
  "namespace Asn1Schema::Builtin {\n\n"
  "const Piece Pieces[] = {\n${body}};\n"
  "const size_t PieceCount = sizeof(Pieces) / sizeof(Pieces[0]);\n\n"
  "} // namespace Asn1Schema::Builtin\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
