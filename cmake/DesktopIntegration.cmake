# Desktop integration of asn1ber-gui: its menu entry, its icon and the file types it opens,
# installed by `cmake --install` (component "desktop").
include(GNUInstallDirs)

set(ASN1BER_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/app/desktop)
set(ASN1BER_ICON_SIZES 16 22 24 32 48 64 128 256)

install(FILES ${ASN1BER_DESKTOP_DIR}/asn1ber-gui.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
install(FILES ${ASN1BER_DESKTOP_DIR}/asn1ber-gui-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME asn1ber-gui.xml
        COMPONENT desktop)
install(FILES ${ASN1BER_DESKTOP_DIR}/asn1ber-gui.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT desktop)

# Bitmap icons in the usual sizes, rendered from the SVG when rsvg-convert is at hand;
# without it the scalable icon serves every size.
find_program(ASN1BER_RSVG_CONVERT rsvg-convert)
if(ASN1BER_RSVG_CONVERT)
  set(pngs)
  foreach(size ${ASN1BER_ICON_SIZES})
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/asn1ber-gui.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${ASN1BER_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
              ${ASN1BER_DESKTOP_DIR}/asn1ber-gui.svg
      DEPENDS ${ASN1BER_DESKTOP_DIR}/asn1ber-gui.svg
      COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT desktop)
  endforeach()
  add_custom_target(asn1ber_icons ALL DEPENDS ${pngs})
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed")
endif()

# Refreshes the file type and menu caches of a real installation; a staged one (DESTDIR)
# leaves that to its package.
install(CODE [[
  if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    if(update_mime)
      execute_process(COMMAND ${update_mime} "${CMAKE_INSTALL_PREFIX}/share/mime"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(update_desktop)
      execute_process(COMMAND ${update_desktop} "${CMAKE_INSTALL_PREFIX}/share/applications"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
]] COMPONENT desktop)

if(ASN1BER_TESTS)
  find_program(ASN1BER_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(ASN1BER_DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop_entry_valid
             COMMAND ${ASN1BER_DESKTOP_FILE_VALIDATE} ${ASN1BER_DESKTOP_DIR}/asn1ber-gui.desktop)
    # desktop-file-validate answers 0 for hints and warnings too: any output fails the test.
    set_tests_properties(desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION ".")
  endif()
  add_test(NAME desktop_install
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                   -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/desktop-install-test
                   "-DICON_SIZES=${ASN1BER_ICON_SIZES}"
                   -DWITH_PNGS=$<BOOL:${ASN1BER_RSVG_CONVERT}>
                   -P ${PROJECT_SOURCE_DIR}/tests/desktop/CheckDesktopInstall.cmake)
endif()
