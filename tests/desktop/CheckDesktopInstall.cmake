cmake_minimum_required(VERSION 3.25)
# Installs the desktop component into a scratch prefix and checks what a file manager and a
# menu read from it: the entry, the icons and the file types, registered by
# update-mime-database as a real installation would be.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component desktop
                        --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(share ${PREFIX}/share)
set(expected
  applications/asn1ber-gui.desktop
  mime/packages/asn1ber-gui.xml
  icons/hicolor/scalable/apps/asn1ber-gui.svg)
if(WITH_PNGS)
  foreach(size ${ICON_SIZES})
    list(APPEND expected icons/hicolor/${size}x${size}/apps/asn1ber-gui.png)
  endforeach()
endif()
foreach(file ${expected})
  if(NOT EXISTS ${share}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(READ ${share}/applications/asn1ber-gui.desktop entry)
foreach(line "Name=ASN.1 BER Decoder" "Exec=asn1ber-gui %f" "Icon=asn1ber-gui")
  string(FIND "\n${entry}" "\n${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the entry lacks '${line}'")
  endif()
endforeach()
string(REGEX MATCH "\nMimeType=([^\n]*)" _ "\n${entry}")
set(types ";${CMAKE_MATCH_1}")
foreach(type application/pkix-cert application/x-x509-ca-cert application/pkcs7-mime
             application/x-pem-file application/x-asn1-ber)
  string(FIND "${types}" ";${type};" at)
  if(at LESS 0)
    message(FATAL_ERROR "the entry does not open ${type}")
  endif()
endforeach()

if(WITH_PNGS)
  file(READ ${share}/icons/hicolor/48x48/apps/asn1ber-gui.png png HEX LIMIT 24)
  # PNG signature, then the IHDR chunk's width and height: 48 = 0x30.
  if(NOT png MATCHES "^89504e470d0a1a0a0000000d49484452000000300000")
    message(FATAL_ERROR "the 48x48 icon is not a 48-pixel-wide PNG: ${png}")
  endif()
endif()

find_program(update_mime update-mime-database)
if(update_mime)
  execute_process(COMMAND ${update_mime} ${share}/mime RESULT_VARIABLE result
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR errors MATCHES "rror|arning")
    message(FATAL_ERROR "update-mime-database: ${result} ${errors}")
  endif()
  file(READ ${share}/mime/globs2 globs)
  foreach(glob "application/x-asn1-ber:\\*\\.ber" "application/x-pem-file:\\*\\.pem")
    if(NOT globs MATCHES "${glob}")
      message(FATAL_ERROR "no glob ${glob} in the registered types")
    endif()
  endforeach()
endif()
