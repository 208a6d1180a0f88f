# The installed layout and `make uninstall`.
#
# The layout under the prefix is fixed, because the program finds its manual from its own path
# (bin/../share/folianta/FO.DOC):
#
#   bin/folianta                    the program
#   share/folianta/FO.DOC           the manual behind Shift+F1
#   share/man/man1/folianta.1       the manual page
#   share/doc/folianta/README.md
#
# Two components: `program` (the program, the manual and the README) and `man` (the page).

install(TARGETS folianta RUNTIME DESTINATION bin COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/docs/FO.DOC DESTINATION share/folianta COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/folianta COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/docs/folianta.1 DESTINATION share/man/man1 COMPONENT man)

# Removes exactly the files the last install of this build tree listed in install_manifest.txt.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)
