# The Debian package, built by CPack from what `cmake --install` installs (data/CMakeLists.txt):
#   cmake --build BUILD --target package      or      make package
set(BANKQUEUE_MAINTAINER "Bankqueue developers <bankqueue@example.org>"
    CACHE STRING "Maintainer field of the Debian package: a name and an e-mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bankqueue)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BANKQUEUE_MAINTAINER}")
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
# The packaged binary is the one the build made, which may carry debug info.
set(CPACK_STRIP_FILES ON)
# Everything goes below /usr, whatever prefix the build tree was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_NAME bankqueue)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BANKQUEUE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps. The window is laid out in fixed pixel positions for the Tahoma
# metrics, and takes Tahoma from fonts-wine when the system has none: without it captions may be clipped,
# so it is a dependency rather than a recommendation.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wine)

# Debian wants the licence of every package in /usr/share/doc/<package>/copyright; `make install` gets it too.
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bankqueue)

include(CPack)
