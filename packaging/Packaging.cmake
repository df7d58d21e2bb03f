# The Debian package, built by CPack from what `cmake --install` installs (data/CMakeLists.txt), in a build tree
# of its own made with Debian's build flags (DebianBuildFlags.cmake):
#   make package      or      scripts/package.sh
# The package's Maintainer field names whoever builds it: -DBANKQUEUE_MAINTAINER, or else DEBFULLNAME and DEBEMAIL
# from the environment at configure time, the variables Debian's own tools read. There is no made-up default;
# without one the package build stops (DebianExtras.cmake).
set(BANKQUEUE_MAINTAINER "" CACHE STRING
    "Maintainer field of the Debian package, 'Name <address>'; empty: \"$DEBFULLNAME <$DEBEMAIL>\"")
if(NOT BANKQUEUE_MAINTAINER STREQUAL "")
  set(Maintainer "${BANKQUEUE_MAINTAINER}")
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(Maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(Maintainer "")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bankqueue)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${Maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "model of the queue at a bank's cash desks")
# CPack indents these lines under the summary as the extended description; Debian wants them under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop tool with one window and two calculators side by side.

The probabilistic model simulates a number of minutes with a random number
of arriving customers and a random service time, and reports the share of
minutes in which the expected wait exceeds the acceptable one.

The deterministic model tells how many cash desks are needed when a fixed
number of customers arrives every minute and every service takes a fixed
time.

The window's captions are in Russian.")
# The packaged binary is the one the build made, with debug info (dpkg-buildflags asks for -g): DebianExtras.cmake
# strips it as Debian's tools do, which CPack's own stripping does not (it keeps .comment and .note).
set(CPACK_STRIP_FILES OFF)
set(CPACK_BANKQUEUE_STRIP ${CMAKE_STRIP})
# The folders of the package are 0755 whatever the umask of whoever builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# Everything goes below /usr, whatever prefix the build tree was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_NAME bankqueue)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${Maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps. The window is laid out in fixed pixel positions for the Tahoma
# metrics, and takes Tahoma from fonts-wine when the system has none: without it captions may be clipped,
# so it is a dependency rather than a recommendation.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wine)
set(CPACK_BANKQUEUE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianExtras.cmake)

# Debian wants the licence of every package in /usr/share/doc/<package>/copyright; `make install` gets it too.
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bankqueue)

include(CPack)
