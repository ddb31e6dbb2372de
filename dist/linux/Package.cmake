# make package: a Debian package of what dist/linux installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quivermark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bookmark launcher with a Japanese user interface")
set(CPACK_PACKAGE_DESCRIPTION
    "QUIVERMARK keeps bookmarks, each a title and an address, in a plain text list.
Pick a title or type it, and the page opens in the browser; typing completes
titles and addresses. Bookmarks are added, changed, reordered and deleted in
dialogs, and the browser and the list file are chosen in the settings.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The QUIVERMARK developers <maintainers@quivermark.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quivermark.org/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries it links, from dpkg-shlibdeps, and what Qt and the program load only while
# running: the Japanese fonts, the platform plugins, the SVG plugin (the sites' icons), Qt's
# Japanese texts, gio, which opens addresses with the desktop's default browser, and
# C/Migemo's tables, with which the search reads romaji as kana. The dictionary that reads it as words too is made from skkdic's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n, libglib2.0-bin, cmigemo-common")
# What a desktop of today brings out: the Wayland plugin, GNOME's colours and file
# chooser for Qt, and colour emoji in titles; and skkdic, from which C/Migemo's dictionary is made.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, qt6-gtk-platformtheme, fonts-noto-color-emoji, skkdic")
include(CPack)
