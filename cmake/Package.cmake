# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Rungsmith developers
# The .deb: `cpack` in the build folder (or `./dev.sh package`) writes it there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rungsmith)
set(CPACK_PACKAGE_VENDOR "The Rungsmith developers")
set(CPACK_PACKAGE_CONTACT "The Rungsmith developers <rungsmith@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the shared libraries cannot tell: the X11 platform plugin is loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hardinfo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for a gaming league's ladder")
set(CPACK_PACKAGE_DESCRIPTION "Rungsmith signs you in to an online gaming league's ladder once,\n\
and then opens every league page (report a loss, find a player, daily\n\
results, standings, challenges, the hall of fame, tourneys) from one menu\n\
command in a single window.")
include(CPack)
