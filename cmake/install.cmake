# The installed layout, `make uninstall` and the Debian package (`make package`).
#
# The layout under the prefix is fixed, because the program finds its manual from its own path
# (bin/../share/folianta/FO.DOC):
#
#   bin/folianta                    the program
#   share/folianta/FO.DOC           the manual behind Shift+F1
#   share/man/man1/folianta.1       the manual page (compressed in the package)
#   share/doc/folianta/README.md
#
# Three components: `program` (the program, the manual and the README) and `man` (the page as
# written) are what `cmake --install` installs; `deb` (the page compressed with gzip -9n, as
# Debian wants it) is left out of a plain install and taken by the package instead of `man`.

install(TARGETS folianta RUNTIME DESTINATION bin COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/docs/FO.DOC DESTINATION share/folianta COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/folianta COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/docs/folianta.1 DESTINATION share/man/man1 COMPONENT man)

# -n leaves the name and time out of the gzip header, so the same page gives the same bytes.
set(folianta_man_gz ${PROJECT_BINARY_DIR}/man/folianta.1.gz)
add_custom_command(
  OUTPUT ${folianta_man_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/folianta.1
          ${PROJECT_BINARY_DIR}/man/folianta.1
  COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/man/folianta.1
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/folianta.1
  VERBATIM)
add_custom_target(folianta_man_gz ALL DEPENDS ${folianta_man_gz})
install(FILES ${folianta_man_gz} DESTINATION share/man/man1 COMPONENT deb EXCLUDE_FROM_ALL)

# Removes exactly the files the last install of this build tree listed in install_manifest.txt.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)

# The Debian package: the same files under /usr, the program stripped, the manual page compressed,
# in one package folianta_<version>_<arch>.deb; dpkg-shlibdeps (from dpkg-dev) names the libraries
# the program needs as its dependencies.
set(FOLIANTA_MAINTAINER "Folianta II maintainers <maintainers@folianta.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folianta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FOLIANTA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven catalogue of one person's books")
set(CPACK_PACKAGE_DESCRIPTION
    "Folianta II keeps the books one owns, the books lent, a want list and contacts\n"
    "in dBASE III tables, in an 80 x 25 text screen inside any terminal, with five\n"
    "orders, find, limit, search, reports and exports, and companions for the shell:\n"
    "CSV export and import and a check of the tables and index files.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program deb)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FOLIANTA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
