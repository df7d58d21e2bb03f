# Run by CPack after it has staged the installed files and before it packs them: adds the Debian changelog and
# lintian's overrides, which belong to the package alone (a `make install` has no Debian revision to log), and
# stops with a plain message when no maintainer was given.
if(CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL "")
  message(FATAL_ERROR "The package needs a maintainer: set DEBFULLNAME and DEBEMAIL (as for dch) before configuring, "
                      "or configure with -DBANKQUEUE_MAINTAINER=\"Name <address>\"")
endif()

set(Doc ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/bankqueue)
configure_file(${CPACK_BANKQUEUE_PACKAGING_DIR}/changelog.Debian.in ${Doc}/changelog.Debian @ONLY)
# Debian wants it compressed at the highest level and without a time stamp, so that rebuilds are identical.
execute_process(COMMAND gzip -9nf ${Doc}/changelog.Debian RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${Doc}/changelog.Debian")
endif()

set(Overrides ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${Overrides})
file(COPY_FILE ${CPACK_BANKQUEUE_PACKAGING_DIR}/lintian-overrides ${Overrides}/bankqueue)
