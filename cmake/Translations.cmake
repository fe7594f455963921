# Message catalogues: locale/<domain>/<language>.po becomes
# <bin>/locale/<language>/LC_MESSAGES/<domain>.mo beside the programs, and
# share/zentrel/locale/... when installed.

set(ZENTREL_LOCALE_BUILD_DIR "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/locale")

function(zentrel_add_catalogues target)
  file(GLOB po_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/locale/*/*.po")
  set(outputs "")
  foreach(po IN LISTS po_files)
    get_filename_component(language "${po}" NAME_WE)
    get_filename_component(domain_dir "${po}" DIRECTORY)
    get_filename_component(domain "${domain_dir}" NAME)
    set(mo "${ZENTREL_LOCALE_BUILD_DIR}/${language}/LC_MESSAGES/${domain}.mo")
    add_custom_command(OUTPUT "${mo}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${ZENTREL_LOCALE_BUILD_DIR}/${language}/LC_MESSAGES"
      COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o "${mo}" "${po}"
      DEPENDS "${po}"
      COMMENT "Compiling ${domain} catalogue for ${language}")
    install(FILES "${mo}" DESTINATION "share/zentrel/locale/${language}/LC_MESSAGES")
    list(APPEND outputs "${mo}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
