# Installation rules and the Debian packages that scripts/package builds with CPack:
#   lixora          lixora and lixora-cli, the installation's data (/usr/share/lixora), the
#                   menu entry, icons, AppStream metainfo and man pages
#   libtonalix1     libtonalix.so.1 alone, for any program that calls the library
#   libtonalix-dev  tonalix.h and the link-time name libtonalix.so
# The library has packages of its own because nothing in Lixora links it: it is for other
# programs, and Debian names a shared library's package after its SONAME so that a later
# incompatible libtonalix.so.2 can be installed beside it. The header and the bare .so
# name are only for building against it, hence the -dev package.
include(GNUInstallDirs)

option(LIXORA_PACKAGE "Also build what only the packages need: man pages, PNG icons, changelog" OFF)
set(LIXORA_PACKAGE_MAINTAINER "Lixora developers <lixora@lixora.invalid>" CACHE STRING
    "Maintainer field of the Debian packages")

set(LIXORA_APP_ID ru.lixora.Lixora)
set(LIXORA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(LIXORA_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

foreach(program lixora lixora-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
  endif()
endforeach()
# The print helper of lixora-cli and the face finder's module are private to the program.
if(TARGET lixora-cli-print)
  install(TARGETS lixora-cli-print RUNTIME DESTINATION lib/lixora COMPONENT app)
endif()
if(TARGET lixora-face)
  install(TARGETS lixora-face LIBRARY DESTINATION lib/lixora COMPONENT app)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lixora COMPONENT app)
install(FILES ${LIXORA_PACKAGING_DIR}/${LIXORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
install(FILES ${LIXORA_PACKAGING_DIR}/${LIXORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT app)
install(FILES ${LIXORA_PACKAGING_DIR}/${LIXORA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT app)
if(TARGET tonalix)
  install(TARGETS tonalix
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev
          PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
endif()

if(LIXORA_PACKAGE)
  find_program(LIXORA_HELP2MAN help2man REQUIRED)
  find_program(LIXORA_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(LIXORA_GZIP gzip REQUIRED)
  set(package_files)

  # The changelog's latest entry must be this version.
  file(STRINGS ${LIXORA_PACKAGING_DIR}/changelog changelog_top LIMIT_COUNT 1)
  if(NOT changelog_top MATCHES "^lixora \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog starts with \"${changelog_top}\": add an entry for ${PROJECT_VERSION}")
  endif()
  add_custom_command(OUTPUT ${LIXORA_PACKAGING_OUT}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LIXORA_PACKAGING_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy ${LIXORA_PACKAGING_DIR}/changelog ${LIXORA_PACKAGING_OUT}/changelog
    COMMAND ${LIXORA_GZIP} -9nf ${LIXORA_PACKAGING_OUT}/changelog
    DEPENDS ${LIXORA_PACKAGING_DIR}/changelog VERBATIM)
  list(APPEND package_files ${LIXORA_PACKAGING_OUT}/changelog.gz)
  foreach(component_package app:lixora lib:libtonalix1 dev:libtonalix-dev)
    string(REPLACE ":" ";" pair ${component_package})
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES ${LIXORA_PACKAGING_DIR}/copyright ${LIXORA_PACKAGING_OUT}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    # What lintian reports and is accepted, each with its reason.
    if(EXISTS ${LIXORA_PACKAGING_DIR}/lintian/${package})
      install(FILES ${LIXORA_PACKAGING_DIR}/lintian/${package}
              DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
    endif()
  endforeach()

  # PNG icons for desktops and menus that do not draw SVG.
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${LIXORA_PACKAGING_OUT}/icons/${size}x${size}/${LIXORA_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${LIXORA_PACKAGING_OUT}/icons/${size}x${size}
      COMMAND ${LIXORA_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${LIXORA_PACKAGING_DIR}/${LIXORA_APP_ID}.svg
      DEPENDS ${LIXORA_PACKAGING_DIR}/${LIXORA_APP_ID}.svg VERBATIM)
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT app)
    list(APPEND package_files ${png})
  endforeach()

  # Man pages from the programs' own --help and --version.
  set(lixora_whatis "turn a portrait into a print-ready identity-document photo")
  set(lixora-cli_whatis "batch tool of Lixora: render, adjust, print and keep the journal of document photos")
  foreach(program lixora lixora-cli)
    if(TARGET ${program})
      set(page ${LIXORA_PACKAGING_OUT}/man/${program}.1)
      add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${LIXORA_PACKAGING_OUT}/man
        COMMAND ${LIXORA_HELP2MAN} --locale=C.UTF-8 --no-info --section=1 --name=${${program}_whatis}
                --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${LIXORA_GZIP} -9nf ${page}
        DEPENDS ${program} VERBATIM)
      install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT app)
      list(APPEND package_files ${page}.gz)
    endif()
  endforeach()
  add_custom_target(package_files ALL DEPENDS ${package_files})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME lixora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${LIXORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/debs)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL app)
if(TARGET tonalix)
  list(APPEND CPACK_COMPONENTS_ALL lib dev)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_APP_PACKAGE_NAME lixora)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION graphics)
# Loaded at run time, so not found among the linked libraries: the platform plugins that
# show the window, libxlsxwriter of the journal's export (the package that holds the
# library the build opens by its SONAME), the Russian texts of Qt's own dialogs, the face
# model of "Авто".
get_filename_component(LIXORA_XLSXWRITER_FILE ${LIXORA_XLSXWRITER_LIBRARY} REALPATH)
execute_process(COMMAND dpkg-query -S ${LIXORA_XLSXWRITER_FILE} OUTPUT_VARIABLE LIXORA_XLSXWRITER_OWNER
                ERROR_QUIET RESULT_VARIABLE LIXORA_XLSXWRITER_QUERY)
string(REGEX MATCH "^[^:]+" LIXORA_XLSXWRITER_PACKAGE "${LIXORA_XLSXWRITER_OWNER}")
if(NOT LIXORA_XLSXWRITER_QUERY EQUAL 0 OR NOT LIXORA_XLSXWRITER_PACKAGE)
  set(LIXORA_XLSXWRITER_PACKAGE libxlsxwriter4)
endif()
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "qt6-qpa-plugins, ${LIXORA_XLSXWRITER_PACKAGE}")
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "qt6-translations-l10n, libdlib-data")
set(CPACK_COMPONENT_APP_DESCRIPTION
"identity-document photos from portrait snapshots
Lixora (\"Ликсора Профи\") turns a portrait snapshot into a print-ready
identity-document photo. Open a photo, pick a document format, click the
pupils, the chin and the head top: the program levels the eyes and cuts the
format's frame out of the full-resolution photo at exactly 300 dpi. Tone and
colour correction, retouch and background brushes, costume overlays, saving,
and printing several copies on a sheet at true size follow, all recorded in
an action journal.
.
The package holds the program, the batch tool lixora-cli and the formats,
papers, presets and costumes. Every user gets a program folder of their own
in ~/.local/share/Lixora, filled from the installation on the first start.")

set(CPACK_DEBIAN_LIB_PACKAGE_NAME libtonalix1)
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA
    ${LIXORA_PACKAGING_DIR}/tonalix/symbols ${LIXORA_PACKAGING_DIR}/tonalix/triggers)
set(CPACK_COMPONENT_LIB_DESCRIPTION
"shadow/highlight correction and Gaussian blur library
Tonalix corrects shadows and highlights and blurs 32-bit pixel buffers
through a C interface of two functions, callable from C, C++ or Python's
ctypes.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtonalix-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libtonalix1 (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEV_DESCRIPTION
"shadow/highlight correction and Gaussian blur library - development files
Tonalix corrects shadows and highlights and blurs 32-bit pixel buffers
through a C interface of two functions, callable from C, C++ or Python's
ctypes.
.
This package holds the header and the name to link against.")
include(CPack)
