# The Debian package: cpack -G DEB in a release build makes
# zentrel_<version>_amd64.deb with everything "cmake --install" puts in /usr.
set(CPACK_PACKAGE_NAME zentrel)
set(CPACK_PACKAGE_VENDOR "Zentrel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Monitor and configurator for free-space optical links")
set(CPACK_PACKAGE_DESCRIPTION
    "ZentrelPC finds link heads on serial lines, dial-up modems or a demonstration head, shows them live with
alarms and a power chart, logs their readings and serves them to Prometheus; it runs as a service per site with
the zentrel-monitor@ unit. ZentrelPAC and zentrel-agent configure proxy agents and download software into them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zentrel developers <dev@zentrel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The serial ports' group and the service user.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "systemd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
