# Installs a build into an empty prefix and checks what an operator's menu
# and the installed programs need: every program with its menu entry and
# icon, the data file type, the catalogues and the help books (the monitor's with its German
# pages), and that each program starts from there. Run by CTest with
# -DBUILD_DIR, -DPREFIX, -DPROGRAMS and -DBOOKS.

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install into ${PREFIX} failed")
endif()

set(failures "")
function(expect_installed file)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND failures "${file} is not installed")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

expect_installed(share/zentrel/locale/de/LC_MESSAGES/default.mo)
foreach(book IN LISTS BOOKS)
  expect_installed(share/zentrel/help/${book}/index.html)
endforeach()
list(FIND BOOKS monitor monitor_book)
if(monitor_book GREATER -1)
  expect_installed(share/zentrel/help/monitor/de/index.html)
endif()

# The monitor's data files are a type of their own, opened by the monitor.
list(FIND PROGRAMS ZentrelPC monitor_program)
if(monitor_program GREATER -1)
  expect_installed(share/mime/packages/zentrel-datafile.xml)
  file(STRINGS "${PREFIX}/share/applications/zentrelpc.desktop" types REGEX "^MimeType=")
  if(NOT types MATCHES "^MimeType=(.*[;=])?application/x-zentrel-data")
    list(APPEND failures "zentrelpc.desktop does not open data files: ${types}")
  endif()
endif()

foreach(program IN LISTS PROGRAMS)
  string(TOLOWER "${program}" name)
  expect_installed(share/icons/hicolor/scalable/apps/${name}.svg)
  file(STRINGS "${PREFIX}/share/applications/${name}.desktop" entry REGEX "^(Exec|Icon)=")
  # Arguments after the program, such as the files a file manager hands on, are its own.
  if(NOT entry MATCHES "^Exec=${program}( [^;]*)?;Icon=${name}$")
    list(APPEND failures "${name}.desktop does not start ${program} with its icon: ${entry}")
  endif()
  execute_process(COMMAND "${PREFIX}/bin/${program}" --version OUTPUT_VARIABLE version RESULT_VARIABLE failed)
  if(failed OR NOT version MATCHES "^${program} [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\n$")
    list(APPEND failures "installed ${program} --version gave ${failed}: ${version}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
