# Run by CPack after it has staged the installed files and before it packs them: adds the Debian changelog and
# lintian's overrides, which belong to the package alone (a `make install` has no Debian revision to log), and
# strips the program as Debian's own tools do. What it adds is 0644 in 0755 folders whatever the source files'
# modes and the umask: configure_file and file(COPY_FILE) would keep the modes of a tree unpacked from a
# tarball (0664), and a new folder takes the umask's.
# scripts/package.sh stops before CPack when no maintainer was given; this is the same check for a direct
# `cpack` or `cmake --build --target package`.
if(CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL "")
  message(FATAL_ERROR "The package needs a maintainer: set DEBFULLNAME and DEBEMAIL (as for dch) before configuring, "
                      "or configure with -DBANKQUEUE_MAINTAINER=\"Name <address>\"")
endif()

set(Usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(FileMode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(FolderMode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(Doc ${Usr}/share/doc/bankqueue)
configure_file(${CPACK_BANKQUEUE_PACKAGING_DIR}/changelog.Debian.in ${Doc}/changelog.Debian @ONLY)
# Debian wants it compressed at the highest level and without a time stamp, so that rebuilds are identical.
execute_process(COMMAND gzip -9nf ${Doc}/changelog.Debian RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${Doc}/changelog.Debian")
endif()
file(CHMOD ${Doc}/changelog.Debian.gz PERMISSIONS ${FileMode})

set(Lintian ${Usr}/share/lintian)
file(MAKE_DIRECTORY ${Lintian}/overrides)
file(CHMOD ${Lintian} ${Lintian}/overrides PERMISSIONS ${FolderMode})
file(COPY_FILE ${CPACK_BANKQUEUE_PACKAGING_DIR}/lintian-overrides ${Lintian}/overrides/bankqueue)
file(CHMOD ${Lintian}/overrides/bankqueue PERMISSIONS ${FileMode})

# As dh_strip strips a program: every symbol, and the sections that only say which compiler made it.
execute_process(COMMAND ${CPACK_BANKQUEUE_STRIP} --remove-section=.comment --remove-section=.note ${Usr}/bin/bankqueue
                RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "${CPACK_BANKQUEUE_STRIP} failed on ${Usr}/bin/bankqueue")
endif()
