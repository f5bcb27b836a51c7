# A Debian package of what `cmake --install` puts under the prefix (scripts/package.sh).
set(VORNCSV_MAINTAINER "VornCsv developers <developers@vorncsv.org>" CACHE STRING
  "The package's maintainer, as \"Name <address>\"")
# Made here from the project's own source: a native package, whose version is the
# program's and whose changelog is changelog.gz.
set(VORNCSV_DEB_VERSION ${PROJECT_VERSION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorncsv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VornCsv")
set(CPACK_PACKAGE_CONTACT "${VORNCSV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORNCSV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vorncsv.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VORNCSV_SUMMARY}")
# Below the summary line, in lines of at most 80 columns: dpkg shows them as they are.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "VornCsv shows CSV, TSV and other line-oriented text files as a table, with a\n\
Japanese user interface. It detects Shift_JIS, JIS, EUC-JP, UTF-7, UTF-8\n\
and UTF-16, searches and highlights, and never writes to the file it shows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# The libraries come from the binary itself (dpkg-shlibdeps); the X11 platform plugin
# ships in libqt6gui6, which that already names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese glyphs, emoji as glyphs and not boxes, Qt's own Japanese texts, and Qt's
# Wayland platform for a session without XWayland: the window is usable without, not right.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-noto-cjk, fonts-noto-color-emoji, qt6-translations-l10n, qt6-wayland")
include(CPack)
