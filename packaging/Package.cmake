# `cpack -G DEB` in the build folder makes tessaro_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR "The Tessaro developers")
set(CPACK_PACKAGE_CONTACT "${TESSARO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns a picture into text art")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TESSARO_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSARO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The summary above is the first line; CPack indents these and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tessaro sets a picture in text: every 7 x 14 pixel cell becomes one character
of a fixed-pitch font, chosen so that its ink covers as much of the cell as
the cell is dark. Set in that font, the text lies over the picture.

The package holds the window program, tessaro, and the command-line
companion, tessaro-cli, which does the same conversion in scripts.")
# The libraries come from dpkg-shlibdeps; the font is the one the text is measured in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# Qt reads PNG itself; TIFF, WebP and the other kinds the help names come from its plugins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Two packages of the same commit are the same bytes (PackageTime.cmake dates their files).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/PackageTime.cmake)
set(CPACK_TESSARO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_TESSARO_RELEASE_EPOCH ${TESSARO_RELEASE_EPOCH})

include(CPack)
