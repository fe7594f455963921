# Makes the Debian package of the build and checks that it holds what an
# operator installs and depends on the libraries the programs use.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB -B ${WORK} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(deb ${WORK}/zentrel_${VERSION}_amd64.deb)
if(NOT result EQUAL 0 OR NOT EXISTS ${deb})
  message(FATAL_ERROR "cpack made no ${deb} (${result}):\n${output}")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${deb} OUTPUT_VARIABLE contents RESULT_VARIABLE result)
set(missing "")
foreach(path
    ./usr/bin/ZentrelPC ./usr/bin/ZentrelPAC ./usr/bin/zentrel-agent ./usr/bin/zentrel-datfile ./usr/bin/zentrel-mkdownload
    ./usr/share/applications/zentrelpc.desktop ./usr/share/applications/zentrelpac.desktop
    ./usr/share/icons/hicolor/scalable/apps/zentrelpc.svg ./usr/share/icons/hicolor/scalable/apps/zentrelpac.svg
    ./usr/share/zentrel/locale/de/LC_MESSAGES/ ./usr/share/zentrel/help/monitor/index.html
    ./usr/share/zentrel/help/configurator/
    ./usr/lib/systemd/system/zentrel-monitor@.service ./usr/lib/sysusers.d/zentrel.conf
    ./usr/share/zentrel/prometheus/zentrel-rules.yml ./usr/share/zentrel/prometheus/web-config.yml
    ./usr/share/zentrel/prometheus/alertmanager.yml ./usr/share/mime/packages/zentrel-datafile.xml)
  string(FIND "${contents}" " ${path}" found)
  if(found EQUAL -1)
    list(APPEND missing ${path})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the package lacks ${missing}:\n${contents}")
endif()

# The unit starts the program where the package puts it.
execute_process(COMMAND ${DPKG_DEB} --extract ${deb} ${WORK}/root RESULT_VARIABLE result)
file(READ ${WORK}/root/usr/lib/systemd/system/zentrel-monitor@.service unit)
if(NOT result EQUAL 0 OR NOT unit MATCHES "\nExecStart=/usr/bin/ZentrelPC ")
  message(FATAL_ERROR "the package's unit does not start /usr/bin/ZentrelPC (${result}):\n${unit}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${deb} Depends OUTPUT_VARIABLE depends)
foreach(library libqt6widgets6 libqt6network6 libqt6serialport6 libqt6svg6 libyaml-cpp0.7 libqcustomplot2.1-qt6 libc6)
  if(NOT depends MATCHES "${library}")
    message(FATAL_ERROR "the package does not depend on ${library}: ${depends}")
  endif()
endforeach()
