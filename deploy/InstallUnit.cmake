# Runs at install time: the unit starts the monitor where this install puts
# it. The prefix is known only now (cmake --install --prefix, /usr for the
# package), so the unit cannot be configured when the build is.
set(unit zentrel-monitor@.service)
set(destination ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
file(READ ${CMAKE_CURRENT_LIST_DIR}/systemd/${unit} text)
string(REPLACE "@BINDIR@" "${CMAKE_INSTALL_PREFIX}/bin" text "${text}")
message(STATUS "Installing: $ENV{DESTDIR}${destination}/${unit}")
file(WRITE $ENV{DESTDIR}${destination}/${unit} "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${destination}/${unit})
