# The programs' version, what `cmake --install` puts where, and the Debian
# package (`make package`).

# Both programs answer --version from the one project version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/asciiconv_version.h @ONLY)
set(ASCIICONV_PROGRAMS asciiconv)
if(TARGET asciiconv-batch)
  list(APPEND ASCIICONV_PROGRAMS asciiconv-batch)
endif()
foreach(program ${ASCIICONV_PROGRAMS})
  target_include_directories(${program} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endforeach()
if(TARGET asciiconv_batch)
  target_include_directories(asciiconv_batch PRIVATE ${CMAKE_BINARY_DIR}/generated)
endif()

include(GNUInstallDirs)
install(TARGETS ${ASCIICONV_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages go in compressed, as Debian keeps them; -n leaves the time out so
# the package is the same on every build.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages "")
foreach(program ${ASCIICONV_PROGRAMS})
  set(page ${CMAKE_SOURCE_DIR}/man/${program}.1)
  set(packed ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${page} > ${packed}
    DEPENDS ${page} VERBATIM)
  list(APPEND man_pages ${packed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

file(GLOB example_files ${CMAKE_SOURCE_DIR}/examples/*)
install(FILES ${example_files} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(ASCIICONV_MAINTAINER "asciiconv developers <asciiconv@localhost>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME asciiconv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ASCIICONV_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert ASCII mailing lists into the Kelvanmoore import layout")
# The summary comes first in the control file; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"asciiconv is the full-screen, keyboard-driven program that the Kelvanmoore
mailing-list product starts to import a delimited or columnar ASCII file:
the user describes the file, matches its fields to the product's 43
database fields, splits names, city/state/ZIP, phones and dates, and gets
the import file. Setups are kept as named templates. Spreadsheet workbooks
(.xlsx, .ods, .xls) are read directly, one sheet converted as a delimited
file.")
if(TARGET asciiconv-batch)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "

asciiconv-batch applies a saved template to a file without a terminal,
for scripts, cron and many files at once.")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ASCIICONV_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
