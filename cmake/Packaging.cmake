# Installation and packages. `scripts/package.sh` runs CPack in the win64, win32 and linux build
# folders: a zip for each Windows program (the program, its README, the default star and the
# credit, unpacked and double-clicked as it is), and for Linux a .deb and a .tar.gz of one and the
# same install tree (GNUInstallDirs). The version is the project version everywhere.

set(LUMICURVE_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

set(CPACK_PACKAGE_VENDOR "Lumicurve")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the light curve of a variable star")
# Installed programs carry no debug information (the build folders keep it).
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)

if(WIN32)
  get_target_property(LUMICURVE_WINDOWS_NAME lumicurve_windows OUTPUT_NAME)
  set(LUMICURVE_WINDOWS_PROGRAM ${LUMICURVE_WINDOWS_NAME}.exe)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(LUMICURVE_WINDOWS_BAND_NOTE [=[- Without a band this 32-bit program reverses the first file, so an export that runs from early
  to late is shown backwards and zoom and sweep find almost nothing: give a band
  (Filter=V STAR), or use the 64-bit Lumicurve.exe, which reverses a file only when it runs from
  late to early. The default star is stored newest first, so it shows right either way.
]=])
    set(LUMICURVE_WINDOWS_PLATFORM win32)
  else()
    set(LUMICURVE_WINDOWS_BAND_NOTE "")
    set(LUMICURVE_WINDOWS_PLATFORM win64)
  endif()
  # Windows users read plain text in Notepad: CRLF line ends, also in the lines substituted.
  function(lumicurve_windows_text template output)
    file(READ ${template} text)
    string(CONFIGURE "${text}" text @ONLY)
    string(REPLACE "\n" "\r\n" text "${text}")
    set(old "")
    if(EXISTS ${output})
      file(READ ${output} old)
    endif()
    if(NOT old STREQUAL text)  # rewritten only when it changes, so the package is not rebuilt
      file(WRITE ${output} "${text}")
    endif()
  endfunction()
  lumicurve_windows_text(${LUMICURVE_PACKAGING}/windows/README.txt.in ${CMAKE_BINARY_DIR}/packaging/README.txt)
  lumicurve_windows_text(${LUMICURVE_PACKAGING}/credit.txt ${CMAKE_BINARY_DIR}/packaging/CREDIT.txt)

  # Everything beside the program: a double-click starts it in its own folder, where it finds the
  # default star.
  install(TARGETS lumicurve_windows RUNTIME DESTINATION .)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt ${CMAKE_BINARY_DIR}/packaging/CREDIT.txt
                ${CMAKE_SOURCE_DIR}/examples/Quillstar88_1
          DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Lumicurve)
  set(CPACK_PACKAGE_FILE_NAME Lumicurve-${PROJECT_VERSION}-${LUMICURVE_WINDOWS_PLATFORM})
else()
  include(GNUInstallDirs)
  set(LUMICURVE_EXAMPLES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/lumicurve/examples)
  set(LUMICURVE_DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
    # The packages install under /usr; the manual pages name the folders a package user has.
    set(LUMICURVE_EXAMPLES_DIR /usr/${CMAKE_INSTALL_DATADIR}/lumicurve/examples)
    set(LUMICURVE_DOC_DIR /usr/${CMAKE_INSTALL_DOCDIR})
  endif()

  # Manual pages and the Debian changelog are installed compressed, without a time stamp, so that
  # two builds of one version give the same bytes.
  set(compressed "")
  function(lumicurve_gzip source output)
    add_custom_command(OUTPUT ${output}
      COMMAND gzip -9nc ${source} > ${output}
      DEPENDS ${source} VERBATIM)
  endfunction()
  foreach(page lumicurve lumicurve-snapshot lumicurve-prepare)
    configure_file(${LUMICURVE_PACKAGING}/man/${page}.1.in ${CMAKE_BINARY_DIR}/packaging/man/${page}.1 @ONLY)
    lumicurve_gzip(${CMAKE_BINARY_DIR}/packaging/man/${page}.1 ${CMAKE_BINARY_DIR}/packaging/man/${page}.1.gz)
    list(APPEND compressed ${CMAKE_BINARY_DIR}/packaging/man/${page}.1.gz)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  # The release's time, said once: the Debian changelog and the AppStream metadata date it.
  set(environment_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} 1797933600)  # Tuesday 22 December 2026, 10:00 UTC
  string(TIMESTAMP LUMICURVE_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP LUMICURVE_RELEASE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${environment_epoch}")
  configure_file(${LUMICURVE_PACKAGING}/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  lumicurve_gzip(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_target(lumicurve_packaging_files ALL DEPENDS ${compressed})
  file(READ ${LUMICURVE_PACKAGING}/credit.txt LUMICURVE_CREDIT)
  configure_file(${LUMICURVE_PACKAGING}/debian/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)

  install(TARGETS lumicurve lumicurve-snapshot lumicurve-prepare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/packaging/copyright
                ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/examples/README.md ${CMAKE_SOURCE_DIR}/examples/Quillstar88_1
                ${CMAKE_SOURCE_DIR}/examples/T_UMi_1 ${CMAKE_SOURCE_DIR}/examples/T_UMi_2
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lumicurve/examples)

  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_PACKAGE_NAME lumicurve)
  set(CPACK_PACKAGE_FILE_NAME lumicurve-${PROJECT_VERSION}-linux-x86_64)
  set(CPACK_PACKAGE_CONTACT "Lumicurve developers <lumicurve@example.org>")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the extended description.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumicurve plots magnitude against Universal Time for one variable star, from
the comma-separated exports of the AAVSO International Database, in an OpenGL
window with date labels, pan, click-zoom, keyboard zoom and an animated sweep.
lumicurve-snapshot writes the viewer's first picture as a PNG file without a
display, and lumicurve-prepare splits an export into one file per band.
Sample stars are in /usr/share/lumicurve/examples.")

  # The desktop: the menu entry, the icon in the hicolor theme (the PNG sizes that
  # packaging/draw-icon.sh draws, and the drawing itself as the scalable one) and the AppStream
  # metadata, all named by the one application identifier. The entry starts the viewer in the
  # examples folder, so that a start from the menu with no file shows the default star.
  set(LUMICURVE_APP_ID org.example.lumicurve)
  string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
  string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(LUMICURVE_SUMMARY "${first}${rest}")
  configure_file(${LUMICURVE_PACKAGING}/desktop/lumicurve.desktop.in
                 ${CMAKE_BINARY_DIR}/packaging/${LUMICURVE_APP_ID}.desktop @ONLY)
  configure_file(${LUMICURVE_PACKAGING}/desktop/lumicurve.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/packaging/${LUMICURVE_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${LUMICURVE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${LUMICURVE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  file(GLOB icon_pictures CONFIGURE_DEPENDS ${LUMICURVE_PACKAGING}/icon/lumicurve-*.png)
  foreach(picture IN LISTS icon_pictures)
    string(REGEX REPLACE ".*-([0-9]+)[.]png$" "\\1" size "${picture}")
    install(FILES ${picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${LUMICURVE_APP_ID}.png)
  endforeach()
  install(FILES ${LUMICURVE_PACKAGING}/icon/lumicurve.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${LUMICURVE_APP_ID}.svg)
  # Directories as a package owns them: rwxr-xr-x whatever the umask of the build.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

include(CPack)
