# The built-in modules: every .asn file of this folder compiled into asn1schema as text. The
# generated source is rebuilt when a module or the embedding script changes.
file(GLOB ASN1SCHEMA_MODULES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.asn)
list(SORT ASN1SCHEMA_MODULES)
set(ASN1SCHEMA_MODULE_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/BuiltinModuleTexts.cpp)
add_custom_command(
  OUTPUT ${ASN1SCHEMA_MODULE_TEXTS}
  COMMAND ${CMAKE_COMMAND} -DOUT=${ASN1SCHEMA_MODULE_TEXTS} -DDIR=${CMAKE_CURRENT_LIST_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/EmbedModules.cmake
  DEPENDS ${ASN1SCHEMA_MODULES} ${CMAKE_CURRENT_LIST_DIR}/EmbedModules.cmake
  COMMENT "Embedding the built-in ASN.1 modules"
  VERBATIM)
target_sources(asn1schema PRIVATE BuiltinModules.cpp ${ASN1SCHEMA_MODULE_TEXTS})
